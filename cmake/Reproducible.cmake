# Byte-identical binaries from the same source, in any folder, on any day.
#
# The framework stamps __DATE__ and __TIME__ into every plug-in. GCC takes both from
# SOURCE_DATE_EPOCH when it is set, as Debian's builds do: here it is the time of the last
# commit, or the package changelog's date outside a clone, unless the caller sets it. The
# compiler sees it through the launcher's environment (see CompilerCache.cmake). Release
# builds record no folder names (no debug information, no __FILE__), so a build in another
# folder gives the same bytes; tools/test-package.sh compares two.

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(TANDREL_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
    find_package(Git QUIET)
    if(GIT_FOUND AND EXISTS "${CMAKE_SOURCE_DIR}/.git")
        execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
                        WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
                        OUTPUT_VARIABLE TANDREL_SOURCE_DATE_EPOCH
                        OUTPUT_STRIP_TRAILING_WHITESPACE
                        ERROR_QUIET)
    endif()
    if(NOT TANDREL_SOURCE_DATE_EPOCH)
        # The trailer of the newest entry: " -- Name <address>  Mon, 14 Dec 2026 06:17:21 +0000"
        file(STRINGS "${CMAKE_SOURCE_DIR}/packaging/debian/changelog" tandrel_trailers REGEX "^ -- ")
        list(GET tandrel_trailers 0 tandrel_trailer)
        string(REGEX REPLACE ".*>  " "" tandrel_changelog_date "${tandrel_trailer}")
        execute_process(COMMAND date -u -d "${tandrel_changelog_date}" +%s
                        OUTPUT_VARIABLE TANDREL_SOURCE_DATE_EPOCH
                        OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
endif()

# Kept in the cache, so that a second build can be given the same value (tools/test-package.sh).
set(TANDREL_SOURCE_DATE_EPOCH "${TANDREL_SOURCE_DATE_EPOCH}" CACHE INTERNAL "The time the compiler gives __DATE__ and __TIME__")
