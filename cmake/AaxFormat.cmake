# The AAX library: the framework's wrapper, switched on again where Debian's package switches it
# off, and, without Avid's kit, linked with our stand-in of the kit's library.

# Debian's JUCE turns the AAX format off in juce_CheckSettingMacros.h, which every wrapper
# includes: there the AAX library is compiled from a copy of the wrapper beside a corrected copy
# of that header (Source/FrameworkGuards/EntryGuards/AaxFormatSwitchedOn.correction.cpp); the
# library's other wrapper sources, which compile to nothing there, are left out. A framework
# without Debian's lines (the upstream package, with Avid's kit) builds the wrapper as it is;
# should Debian's lines change, the AAX library's wrapper sources stop the build, finding no
# format on.
function(tandrel_enable_aax_wrapper target)
    if(NOT TARGET ${target}_AAX)
        return()
    endif()
    set(checks "${TANDREL_PLUGIN_CLIENT_DIR}/utility/juce_CheckSettingMacros.h")
    file(READ "${checks}" text)
    string(FIND "${text}" "JUCE/Debian disabled AAX support" debian)
    if(debian EQUAL -1)
        return()
    endif()
    set(wrapper "${TANDREL_PLUGIN_CLIENT_DIR}/AAX/juce_AAX_Wrapper.cpp")
    tandrel_expect_framework_text("${wrapper}" "#include \"../utility/juce_CheckSettingMacros.h\""
        "The AAX wrapper's copy finds the corrected settings check beside it.")
    set(copies "${PROJECT_BINARY_DIR}/framework-fixes/juce_audio_plugin_client")
    tandrel_apply_correction(text "${checks}" "${TANDREL_GUARDS_DIR}/EntryGuards/AaxFormatSwitchedOn.correction.cpp")
    tandrel_write_framework_copy("${copies}/utility/juce_CheckSettingMacros.h" "${text}")
    file(READ "${wrapper}" text)
    tandrel_write_framework_copy("${copies}/AAX/juce_AAX_Wrapper.cpp" "${text}")

    set_property(TARGET juce_audio_plugin_client_AAX PROPERTY INTERFACE_SOURCES "${copies}/AAX/juce_AAX_Wrapper.cpp")
    set_source_files_properties("${copies}/AAX/juce_AAX_Wrapper.cpp" DIRECTORY "${PROJECT_SOURCE_DIR}" PROPERTIES COMPILE_OPTIONS "-w")
    # The copy's other includes ("../utility/...", its own folder's) are found beside the original.
    target_include_directories(${target}_AAX PRIVATE "${TANDREL_PLUGIN_CLIENT_DIR}/AAX")
endfunction()

# The stand-in kit's library, linked where Avid's would be (the framework's wrapper names that
# one only to Visual Studio's linker).
function(tandrel_link_aax_standin target)
    if(NOT TANDREL_AAX_STANDIN OR NOT TARGET ${target}_AAX)
        return()
    endif()
    set(kit "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/aax-standin")
    add_library(tandrel_aax_standin STATIC
        "${kit}/Library/Descriptions.cpp"
        "${kit}/Library/EffectParameters.cpp"
        "${kit}/Library/EffectGUI.cpp"
        "${kit}/Library/Entry.cpp")
    target_include_directories(tandrel_aax_standin PUBLIC "${kit}/Interfaces" PRIVATE "${kit}/Library")
    target_link_libraries(tandrel_aax_standin PRIVATE juce::juce_recommended_config_flags juce::juce_recommended_warning_flags)
    target_link_libraries(${target}_AAX PRIVATE tandrel_aax_standin)
endfunction()
