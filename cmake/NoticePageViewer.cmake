# tandrel-notice-page: the program that shows the notice page on Linux (GTK 3, WebKit2GTK).
# The plug-in looks for it beside its own library, so every format carries a copy: inside the
# VST3 and LV2 bundles, beside the VST2 library and beside the Standalone.

if(CMAKE_CROSSCOMPILING)
    # Debian's WebKitGTK development package cannot be installed beside the build machine's
    # (it is not multiarch): a cross-build takes the headers, the same on every architecture,
    # from the build machine's and links the target's library by its file name.
    pkg_check_modules(TANDREL_WEBKIT REQUIRED IMPORTED_TARGET gtk+-3.0 libsoup-2.4 javascriptcoregtk-4.0)
    find_path(TANDREL_WEBKIT_INCLUDE_DIR webkit2/webkit2.h PATHS /usr/include/webkitgtk-4.0 NO_DEFAULT_PATH REQUIRED)
    find_library(TANDREL_WEBKIT_LIBRARY NAMES libwebkit2gtk-4.0.so.37 REQUIRED)
    target_include_directories(PkgConfig::TANDREL_WEBKIT SYSTEM INTERFACE "${TANDREL_WEBKIT_INCLUDE_DIR}")
    target_link_libraries(PkgConfig::TANDREL_WEBKIT INTERFACE "${TANDREL_WEBKIT_LIBRARY}")
else()
    pkg_check_modules(TANDREL_WEBKIT REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.0)
endif()

add_executable(tandrel-notice-page
    "${CMAKE_CURRENT_LIST_DIR}/../Source/noticepage/NoticePageViewer.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/../Source/noticepage/NoticePageProtocol.cpp")
target_link_libraries(tandrel-notice-page PRIVATE PkgConfig::TANDREL_WEBKIT)
tandrel_layer_include_root(noticepage noticepage_root)
target_include_directories(tandrel-notice-page PRIVATE "${noticepage_root}")
# Never instrumented: the sanitizers check the host's side; WebKit in an instrumented process
# would be a test of WebKit.
set_target_properties(tandrel-notice-page PROPERTIES COMPILE_OPTIONS "" LINK_OPTIONS ""
    RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/notice-page")

# Each build of the viewer copies it beside the file of each format, and beside the programs
# of ours that show notice pages (the tests, the screenshot tool and the benchmarks).
function(tandrel_ship_notice_page_viewer target)
    set(destinations "${PROJECT_BINARY_DIR}/tests" "${PROJECT_BINARY_DIR}/tools" "${PROJECT_BINARY_DIR}/benchmarks")
    foreach(format IN ITEMS VST VST3 LV2 CLAP Standalone)
        if(TARGET ${target}_${format})
            add_dependencies(${target}_${format} tandrel-notice-page)
            # The folder by its settings, not by the built file: that would make the viewer
            # wait for the plug-in that waits for it.
            if(format STREQUAL "Standalone")
                get_target_property(folder ${target}_${format} RUNTIME_OUTPUT_DIRECTORY)
            else()
                get_target_property(folder ${target}_${format} LIBRARY_OUTPUT_DIRECTORY)
            endif()
            list(APPEND destinations "${folder}")
        endif()
    endforeach()
    foreach(destination IN LISTS destinations)
        add_custom_command(TARGET tandrel-notice-page POST_BUILD
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${destination}"
            COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:tandrel-notice-page>" "${destination}/"
            VERBATIM)
    endforeach()
endfunction()
