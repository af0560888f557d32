# Every framework guard that can be taken out of the build, to see whether the fault it
# answers is still in the framework (Source/FrameworkGuards/README.md): its switch, the files
# the switch reaches, and the tests that show the fault once the guard is out. Configuring
# with -DTANDREL_WITHOUT_GUARD=<switch> compiles that guard's files with
# TANDREL_WITHOUT_<SWITCH_IN_UPPER_SNAKE_CASE>=1 (only those files rebuild), or, for a
# build-time correction of the framework's text (cmake/FrameworkFixes.cmake), compiles the
# framework's text as it is. tools/check-framework-guards.sh takes each out in turn; it reads
# this list from framework-guards.txt in the build folder.

set(TANDREL_WITHOUT_GUARD "" CACHE STRING "The one framework guard left out of the build (its switch, from cmake/FrameworkGuardSwitches.cmake); empty: none")

set(TANDREL_FRAMEWORK_GUARDS "")
set(tandrel_guard_list_text "")

# tandrel_framework_guard(<switch> FILES <source>... | CORRECTION
#                         TESTS <test program> <gtest filter> [<test program> <gtest filter>]...
#                         [TIMEOUT <seconds each program may run, 600 unless given>]
#                         [ENVIRONMENT <variable=value>...])
macro(tandrel_framework_guard name)
    cmake_parse_arguments(guard "CORRECTION" "TIMEOUT" "FILES;TESTS;ENVIRONMENT" ${ARGN})
    list(LENGTH guard_TESTS guard_test_words)
    math(EXPR guard_odd "${guard_test_words} % 2")
    if(guard_test_words EQUAL 0 OR guard_odd EQUAL 1 OR (NOT guard_CORRECTION AND NOT guard_FILES))
        message(FATAL_ERROR "Framework guard ${name}: FILES or CORRECTION, and TESTS in pairs of program and filter")
    endif()
    list(APPEND TANDREL_FRAMEWORK_GUARDS ${name})
    while(guard_TESTS)
        list(POP_FRONT guard_TESTS guard_program guard_filter)
        list(JOIN guard_ENVIRONMENT " " guard_environment)
        if(NOT guard_TIMEOUT)
            set(guard_TIMEOUT 600)
        endif()
        string(APPEND tandrel_guard_list_text "${name}\t${guard_program}\t${guard_filter}\t${guard_TIMEOUT}\t${guard_environment}\n")
    endwhile()
    if(TANDREL_WITHOUT_GUARD STREQUAL "${name}" AND guard_FILES)
        string(REGEX REPLACE "([a-z0-9])([A-Z])" "\\1_\\2" guard_macro "${name}")
        string(TOUPPER "TANDREL_WITHOUT_${guard_macro}" guard_macro)
        foreach(guard_file IN LISTS guard_FILES)
            set_property(SOURCE "${PROJECT_SOURCE_DIR}/${guard_file}" DIRECTORY "${PROJECT_SOURCE_DIR}"
                APPEND PROPERTY COMPILE_DEFINITIONS "${guard_macro}=1")
        endforeach()
    endif()
endmacro()

# Whether the build-time correction `name` is left out: the framework's text compiled as it is.
function(tandrel_guard_taken_out name result)
    if(NOT name IN_LIST TANDREL_FRAMEWORK_GUARDS)
        message(FATAL_ERROR "${name} is no framework guard of cmake/FrameworkGuardSwitches.cmake")
    endif()
    if(TANDREL_WITHOUT_GUARD STREQUAL name)
        set(${result} TRUE PARENT_SCOPE)
    else()
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()

set(tandrel_hosts tandrel_host_tests)
set(tandrel_scale tandrel_desktop_scale_tests)

tandrel_framework_guard(XmlReading FILES Source/text/XmlReading.cpp
    TESTS tandrel_tests "SavedState.RejectedBlocksChangeNothing:SavedState.BlocksMadeToCrashOrFreezeTheHostAreRefused")
tandrel_framework_guard(NumberReading FILES Source/text/NumberReading.cpp
    TESTS tandrel_tests "SavedState.NumbersReadAndWriteTheSameInEveryHostLocale:SavedState.EveryUnicodeSpaceBeforeANumberIsSteppedOverInEveryHostLocale")
tandrel_framework_guard(StrictUtf8 FILES Source/text/StrictUtf8.cpp
    TESTS tandrel_tests "SavedState.RejectedBlocksChangeNothing:NoticeFeedDocument.AFeedTheXmlReaderCannotTakeIsAFailedOne")
tandrel_framework_guard(BannerPicture FILES Source/network/BannerPicture.cpp
    TESTS tandrel_tests "BannerPicture.DamagedOrHugeBannerPicturesAreRefusedSafely:BannerPicture.APictureThatCostsMoreThanABannersWorthOfWorkIsRefused")
tandrel_framework_guard(WebTransfer FILES Source/network/transfer/WebTransfer.cpp
    TESTS tandrel_tests "VendorFaultTable/HostTorture.*/AcceptsAndNeverAnswers:VendorFaultTable/HostTorture.*/OneByteASecond")
tandrel_framework_guard(RedirectRule FILES Source/network/transfer/RedirectRule.cpp
    TESTS tandrel_tests "WebTransfer.APostGoesOnlyWhereItsRedirectMayTakeIt:WebTransfer.HttpsIsNeverLeftForHttp")
# curl's own lookup meets the stand-in resolver only where it is preloaded: into the test
# program itself. A lookup that never answers then holds the transfer past every bound.
tandrel_framework_guard(NameLookup FILES Source/network/transfer/NameLookup.cpp
    TESTS tandrel_tests "NameLookups.ATransfersDeadlineEndsALookupThatNeverAnswers"
    TIMEOUT 90
    ENVIRONMENT "LD_PRELOAD=${PROJECT_BINARY_DIR}/tests/libtandrel_stand_in_lookup.so")
tandrel_framework_guard(DefaultBrowser FILES Source/platform/DefaultBrowser.cpp
    TESTS tandrel_tests "DefaultBrowser.*")
tandrel_framework_guard(DialogHost FILES Source/gui/DialogHost.cpp
    TESTS ${tandrel_hosts} "EveryFormatAndDialog/RemovalWithDialogOpen.*")
tandrel_framework_guard(Vst3EntryGuard FILES Source/FrameworkGuards/EntryGuards/Vst3EntryGuard.cpp
    TESTS ${tandrel_hosts} "BuiltFormats/RefusedThread.*/VST3")
tandrel_framework_guard(Lv2EntryGuard FILES Source/FrameworkGuards/EntryGuards/Lv2Instance.cpp
    TESTS ${tandrel_hosts} "BuiltFormats/RefusedThread.*/LV2")
tandrel_framework_guard(Vst2DesktopScale FILES Source/FrameworkGuards/EntryGuards/Vst2EntryGuard.cpp
    TESTS ${tandrel_scale} "RawHosts/SilentHosts.*/Vst2")
tandrel_framework_guard(Lv2UiDesktopScale FILES Source/FrameworkGuards/EntryGuards/Lv2EntryGuard.cpp
    TESTS ${tandrel_scale} "DesktopScaleHosts.JalvAtAGtkScaleOfTwoShowsTheFaceFillingItsSocket")
tandrel_framework_guard(Lv2GtkEmbedding FILES Source/FrameworkGuards/EntryGuards/Lv2EntryGuard.cpp
    TESTS ${tandrel_scale} "DesktopScaleHosts.JalvAtAGtkScaleOfTwoShowsTheFaceFillingItsSocket")
tandrel_framework_guard(Vst3EditorScale CORRECTION
    TESTS ${tandrel_scale} "RawHosts/SilentHosts.*/Vst3")
tandrel_framework_guard(Vst3PrivateState CORRECTION
    TESTS ${tandrel_hosts} "Vst3State.AStateWhoseFrameworkRecordLiesIsRefused")
tandrel_framework_guard(Vst3SharedRunLoop CORRECTION
    TESTS ${tandrel_hosts} "Hosts/SeveralEditors.*/VST3_*")
tandrel_framework_guard(PluginMessageThread CORRECTION
    TESTS ${tandrel_hosts} "EveryFormat/IdleInstance.*")
# Where a host's idle calls pace the editor (VST2, LV2), the window's timer does not show.
tandrel_framework_guard(IdleWindowTimer CORRECTION
    TESTS ${tandrel_hosts} "EveryFormat/IdleEditor.*/VST3")

if(TANDREL_WITHOUT_GUARD AND NOT TANDREL_WITHOUT_GUARD IN_LIST TANDREL_FRAMEWORK_GUARDS)
    message(FATAL_ERROR "TANDREL_WITHOUT_GUARD: no framework guard is named ${TANDREL_WITHOUT_GUARD} (cmake/FrameworkGuardSwitches.cmake lists them)")
endif()
if(TANDREL_WITHOUT_GUARD)
    message(STATUS "Built without the framework guard ${TANDREL_WITHOUT_GUARD}: for tools/check-framework-guards.sh, never to ship")
endif()
# One line a test program of a guard: switch, program, filter, seconds and environment,
# separated by tabs.
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/framework-guards.txt" CONTENT "${tandrel_guard_list_text}" @ONLY)
