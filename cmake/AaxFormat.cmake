# The AAX library: the framework's wrapper, switched on again where Debian's package switches it
# off, and, without Avid's kit, linked with our stand-in of the kit's library.

# Debian's JUCE 7.0.5 turns the AAX format off in juce_CheckSettingMacros.h, which every
# wrapper includes: the AAX wrapper then compiles to nothing, and each other wrapper in the AAX
# library stops the build, finding no format on. The AAX library is compiled from a copy of the
# wrapper beside a copy of that header without Debian's lines; the library's other wrapper
# sources, which compile to nothing there, are left out (tests/windows/WindowsAaxHostTests.cpp
# proves what the copy builds).
function(tandrel_enable_aax_wrapper target)
    if(NOT TARGET ${target}_AAX)
        return()
    endif()
    set(client "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
    set(checks "${client}/utility/juce_CheckSettingMacros.h")
    set(debianOff "#if JucePlugin_Build_AAX\n# warning JUCE/Debian disabled AAX support\n# undef JucePlugin_Build_AAX\n# define JucePlugin_Build_AAX 0\n#endif\n")
    tandrel_expect_framework_text("${checks}" "${debianOff}"
        "Debian's package switched the AAX wrapper off here; the AAX library is built from copies without these lines.")
    tandrel_expect_framework_text("${client}/AAX/juce_AAX_Wrapper.cpp" "#include \"../utility/juce_CheckSettingMacros.h\""
        "The AAX wrapper's copy finds the corrected settings check beside it.")
    file(READ "${checks}" text)
    string(REPLACE "${debianOff}" "" text "${text}")
    set(copies "${PROJECT_BINARY_DIR}/framework-fixes/juce_audio_plugin_client")
    tandrel_write_framework_copy("${copies}/utility/juce_CheckSettingMacros.h" "${text}")
    file(READ "${client}/AAX/juce_AAX_Wrapper.cpp" text)
    tandrel_write_framework_copy("${copies}/AAX/juce_AAX_Wrapper.cpp" "${text}")

    set_property(TARGET juce_audio_plugin_client_AAX PROPERTY INTERFACE_SOURCES "${copies}/AAX/juce_AAX_Wrapper.cpp")
    set_source_files_properties("${copies}/AAX/juce_AAX_Wrapper.cpp" DIRECTORY "${PROJECT_SOURCE_DIR}" PROPERTIES COMPILE_OPTIONS "-w")
    # The copy's other includes ("../utility/...", its own folder's) are found beside the original.
    target_compile_options(${target}_AAX PRIVATE "SHELL:-iquote \"${client}/AAX\"")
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
