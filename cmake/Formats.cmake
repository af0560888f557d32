# Which plug-in formats this machine can build, and the framework settings they share.

# VST2 builds against the free FST headers through our shim.
juce_set_vst2_sdk_path("${CMAKE_CURRENT_LIST_DIR}/vst2-shim")

# The Windows cross-build (MinGW-w64 on Linux) makes the VST2 DLL and the VST3 bundle.
if(CMAKE_SYSTEM_NAME STREQUAL "Windows" AND CMAKE_CROSSCOMPILING)
    set(TANDREL_WINDOWS_CROSS ON)
    set(TANDREL_FORMATS VST VST3)
else()
    set(TANDREL_WINDOWS_CROSS OFF)
    set(TANDREL_FORMATS VST VST3 LV2 Standalone)
endif()

# AAX: against Avid's kit where a build machine has it (a compiler the kit supports), else, in
# the Windows cross-build, against our stand-in of it (cmake/aax-standin/README.md).
set(TANDREL_AAX_SDK_PATH "" CACHE PATH "Path to Avid's AAX SDK; empty: the Windows cross-build uses the stand-in kit")
set(TANDREL_AAX_STANDIN OFF)
if(TANDREL_AAX_SDK_PATH)
    juce_set_aax_sdk_path("${TANDREL_AAX_SDK_PATH}")
    list(APPEND TANDREL_FORMATS AAX)
elseif(TANDREL_WINDOWS_CROSS)
    set(TANDREL_AAX_STANDIN ON)
    juce_set_aax_sdk_path("${CMAKE_CURRENT_LIST_DIR}/aax-standin")
    # The framework marks a bundle's folder with the kit's icon through Windows' attrib, which a
    # cross-build does not have; the stand-in has no icon.
    set_target_properties(juce_aax_sdk PROPERTIES INTERFACE_JUCE_AAX_DEFAULT_ICON "")
    list(APPEND TANDREL_FORMATS AAX)
endif()

if(NOT TANDREL_WINDOWS_CROSS)
    find_package(PkgConfig REQUIRED)
    # Debian's JUCE reads FLAC and Ogg Vorbis through the system libraries.
    pkg_check_modules(TANDREL_CODECS REQUIRED IMPORTED_TARGET flac vorbisenc vorbisfile vorbis ogg)
endif()

# The vendor's server. The default never resolves (a reserved .example name): packagers
# set the real address here.
set(TANDREL_VENDOR_URL "https://quillfen-audio.example" CACHE STRING "Base URL of the vendor's web server")

function(tandrel_configure_shared_code target)
    target_compile_definitions(${target} PRIVATE TANDREL_VENDOR_URL="${TANDREL_VENDOR_URL}")

    target_compile_definitions(${target}
        PUBLIC
            JUCE_WEB_BROWSER=$<BOOL:${TANDREL_WINDOWS_CROSS}>
            JUCE_USE_CURL=1
            JUCE_VST3_CAN_REPLACE_VST2=0
            JUCE_DISPLAY_SPLASH_SCREEN=0
            JUCE_REPORT_APP_USAGE=0
            # Lets the test suite run the message loop; the product starts no modal loop.
            JUCE_MODAL_LOOPS_PERMITTED=1
            # Debian's JUCE would otherwise name the LV2 plug-in by its bare product name.
            JucePlugin_LV2URI="${TANDREL_LV2_URI}")

    target_link_libraries(${target}
        PRIVATE
            juce::juce_audio_utils
        PUBLIC
            juce::juce_recommended_config_flags
            juce::juce_recommended_warning_flags)

    if(TANDREL_WINDOWS_CROSS)
        tandrel_configure_windows_cross(${target})
    else()
        target_link_libraries(${target} PRIVATE PkgConfig::TANDREL_CODECS)
    endif()
endfunction()

# The MinGW build: the framework's image code reads the static libpng and libjpeg the setup
# builds, the plug-in reads no audio files, and the DLL carries its C and C++ runtimes.
function(tandrel_configure_windows_cross target)
    find_library(TANDREL_MINGW_PNG NAMES png16 png REQUIRED)
    find_library(TANDREL_MINGW_JPEG NAMES jpeg REQUIRED)
    find_library(TANDREL_MINGW_ZLIB NAMES z zlib REQUIRED)
    target_include_directories(${target} SYSTEM PUBLIC
        "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/windows/include"
        "${TANDREL_MINGW_PREFIX}/include")
    target_compile_definitions(${target} PUBLIC JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0 JUCE_USE_WINDOWS_MEDIA_FORMAT=0)
    target_link_libraries(${target} PUBLIC ${TANDREL_MINGW_PNG} ${TANDREL_MINGW_JPEG} ${TANDREL_MINGW_ZLIB})

    # Version block and manifest: file version 1.1.1.0 from the version string.
    string(REPLACE "." "," TANDREL_FILE_VERSION_COMMAS "${TANDREL_VERSION},0")
    set(TANDREL_MANIFEST_PATH "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/windows/Tandrel.manifest")
    configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/windows/Resources.rc.in"
                   "${PROJECT_BINARY_DIR}/TandrelResources.rc" @ONLY)
    foreach(format VST VST3 AAX)
        if(TARGET ${target}_${format})
            tandrel_configure_windows_library(${target}_${format})
        endif()
    endforeach()
    if(TARGET ${target}_VST)
        # Where the build leaves the deliverable: build-windows/Tandrel.dll.
        add_custom_command(TARGET ${target}_VST POST_BUILD
            COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:${target}_VST>" "${PROJECT_BINARY_DIR}/Tandrel.dll"
            VERBATIM)
    endif()
endfunction()

# One Windows plug-in library: static runtimes, no symbol exported but the entry points, no
# debug sections from them, the version block and manifest. No link time in the PE header
# (--no-insert-timestamp): the same source gives the same file.
function(tandrel_configure_windows_library library)
    target_link_options(${library} PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--exclude-all-symbols -Wl,--no-insert-timestamp -s)
    target_sources(${library} PRIVATE "${PROJECT_BINARY_DIR}/TandrelResources.rc")
endfunction()

# Lets the compiler vectorise the mix loop's peak search (no OpenMP runtime involved).
set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/../Source/dsp/MixKernels.cpp" PROPERTIES
    COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU,Clang>:-fopenmp-simd>")

# The VST3 and LV2 entry points run behind guards of ours (Source/FrameworkGuards/EntryGuards/): the
# framework's own are renamed, and an exception from the processor's constructor becomes the
# failure each format reports instead of reaching the host.
function(tandrel_guard_entry_points target)
    # The guards read the desktop's scale through the platform layer.
    tandrel_layer_include_root(platform platform_root)
    if(TARGET ${target}_VST3)
        target_compile_definitions(${target}_VST3 PRIVATE GetPluginFactory=juceGetPluginFactory)
        target_sources(${target}_VST3 PRIVATE "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../Source/FrameworkGuards/EntryGuards/Vst3EntryGuard.cpp")
        target_include_directories(${target}_VST3 PRIVATE "${platform_root}")
        if(TANDREL_WINDOWS_CROSS)
            # A Windows DLL exports whatever is marked dllexport: in the framework's wrapper the
            # mark is taken off, so that the library exports the guard's three entry points and
            # not the renamed ones besides.
            set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp"
                DIRECTORY "${PROJECT_SOURCE_DIR}"
                PROPERTIES COMPILE_DEFINITIONS "dllexport=used;InitDll=juceInitDll;ExitDll=juceExitDll")
        endif()
    endif()
    if(TARGET ${target}_VST AND NOT TANDREL_WINDOWS_CROSS)
        target_compile_definitions(${target}_VST PRIVATE VSTPluginMain=juceVSTPluginMain)
        target_sources(${target}_VST PRIVATE "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../Source/FrameworkGuards/EntryGuards/Vst2EntryGuard.cpp")
        target_include_directories(${target}_VST PRIVATE "${platform_root}")
    endif()
    if(TARGET ${target}_LV2)
        # The plug-in's instance is ours (Lv2Instance.cpp), with the framework's inside: the
        # framework's factory call comes to ours, which learns the processor it makes.
        target_compile_definitions(${target}_LV2 PRIVATE lv2_descriptor=juce_lv2_descriptor lv2ui_descriptor=juce_lv2ui_descriptor
            createPluginFilter=tandrelCreateLv2Processor)
        target_sources(${target}_LV2 PRIVATE
            "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../Source/FrameworkGuards/EntryGuards/Lv2EntryGuard.cpp"
            "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../Source/FrameworkGuards/EntryGuards/Lv2Instance.cpp"
            "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../Source/FrameworkGuards/EntryGuards/Lv2ControlPorts.cpp"
            "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../Source/FrameworkGuards/EntryGuards/Lv2GtkEmbedding.cpp")
        target_include_directories(${target}_LV2 PRIVATE "${platform_root}")
    endif()
endfunction()

# VST2 hosts on Linux list a plug-in by its file name: Tandrel.so, not libTandrel.so.
function(tandrel_name_vst2_library target)
    if(TARGET ${target}_VST)
        set_target_properties(${target}_VST PROPERTIES PREFIX "")
    endif()
endfunction()

# Corrects the Turtle files the framework writes into the LV2 bundle after each link
# (FixLv2Description.cmake says what and why).
function(tandrel_fix_lv2_description target)
    if(TARGET ${target}_LV2)
        set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/FixLv2Description.cmake")
        add_custom_command(TARGET ${target}_LV2 POST_BUILD
            COMMAND "${CMAKE_COMMAND}"
                    "-DBUNDLE=$<TARGET_FILE_DIR:${target}_LV2>"
                    "-DPLUGIN_URI=${TANDREL_LV2_URI}"
                    -P "${script}"
            VERBATIM)
        # Post-build steps run only when the library is linked: a changed script links it
        # again, so that the framework writes the files afresh and the script corrects them.
        set_property(TARGET ${target}_LV2 APPEND PROPERTY LINK_DEPENDS "${script}")
    endif()
endfunction()

# The framework is not ours to change: its headers count as system headers and its own
# sources compile without warnings, so that a build prints only what concerns this project.
# Our own files keep every warning.
function(tandrel_quiet_framework_warnings)
    get_property(targets DIRECTORY "${PROJECT_SOURCE_DIR}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        if(NOT target MATCHES "^juce_")
            continue()
        endif()
        get_target_property(includes ${target} INTERFACE_INCLUDE_DIRECTORIES)
        if(includes)
            set_property(TARGET ${target} APPEND PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${includes})
        endif()
        get_target_property(sources ${target} INTERFACE_SOURCES)
        if(sources)
            list(FILTER sources INCLUDE REGEX "\\.(c|cpp|mm|r)$")
            set_source_files_properties(${sources} DIRECTORY "${PROJECT_SOURCE_DIR}" PROPERTIES COMPILE_OPTIONS "-w")
        endif()
    endforeach()
endfunction()
