# Which plug-in formats this machine can build, and the framework settings they share.

# VST2 builds against the free FST headers through our shim.
juce_set_vst2_sdk_path("${CMAKE_CURRENT_LIST_DIR}/vst2-shim")

set(TANDREL_FORMATS VST VST3 LV2 Standalone)

# AAX needs Avid's SDK, which only some build machines have.
set(TANDREL_AAX_SDK_PATH "" CACHE PATH "Path to Avid's AAX SDK; the AAX format is built only when set")
if(TANDREL_AAX_SDK_PATH)
    juce_set_aax_sdk_path("${TANDREL_AAX_SDK_PATH}")
    list(APPEND TANDREL_FORMATS AAX)
endif()

find_package(PkgConfig REQUIRED)
# Debian's JUCE reads FLAC and Ogg Vorbis through the system libraries.
pkg_check_modules(TANDREL_CODECS REQUIRED IMPORTED_TARGET flac vorbisenc vorbisfile vorbis ogg)

# The vendor's server. The default never resolves (a reserved .example name): packagers
# set the real address here.
set(TANDREL_VENDOR_URL "https://quillfen-audio.example" CACHE STRING "Base URL of the vendor's web server")

function(tandrel_configure_shared_code target)
    target_compile_definitions(${target} PRIVATE TANDREL_VENDOR_URL="${TANDREL_VENDOR_URL}")

    target_compile_definitions(${target}
        PUBLIC
            JUCE_WEB_BROWSER=1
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
            PkgConfig::TANDREL_CODECS
        PUBLIC
            juce::juce_recommended_config_flags
            juce::juce_recommended_warning_flags)
endfunction()

# Lets the compiler vectorise the signal path's peak search (no OpenMP runtime involved).
set_source_files_properties("${CMAKE_CURRENT_LIST_DIR}/../Source/SignalPath.cpp" PROPERTIES
    COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU,Clang>:-fopenmp-simd>")

# VST2 hosts on Linux list a plug-in by its file name: Tandrel.so, not libTandrel.so.
function(tandrel_name_vst2_library target)
    if(TARGET ${target}_VST)
        set_target_properties(${target}_VST PROPERTIES PREFIX "")
    endif()
endfunction()

function(tandrel_fix_lv2_description target)
    if(TARGET ${target}_LV2)
        add_custom_command(TARGET ${target}_LV2 POST_BUILD
            COMMAND "${CMAKE_COMMAND}"
                    "-DDESCRIPTION=$<TARGET_FILE_DIR:${target}_LV2>/dsp.ttl"
                    "-DPLUGIN_URI=${TANDREL_LV2_URI}"
                    -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/FixLv2Description.cmake"
            VERBATIM)
    endif()
endfunction()
