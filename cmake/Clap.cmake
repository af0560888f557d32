# The CLAP build: a client of our own (Source/ClapClient/), since the framework has none, on
# the CLAP 1.1.1 interface headers Debian ships in dpf-source, with what that copy lacks in
# cmake/clap-shim. The client sees the framework, the platform and text layers and its own
# folder: nothing of the processor or the editor, which it reaches only through the
# framework's AudioProcessor made by the plug-in's factory function.

find_path(TANDREL_CLAP_HEADERS clap/entry.h
    PATHS /usr/share/dpf/distrho/src
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT TANDREL_CLAP_HEADERS)
    message(FATAL_ERROR "The CLAP interface headers are missing: install Debian's dpf-source (tools/setup.sh)")
endif()
file(STRINGS "${TANDREL_CLAP_HEADERS}/clap/version.h" clap_minor REGEX "define CLAP_VERSION_MINOR")
if(NOT clap_minor MATCHES "\\(\\(uint32_t\\)1\\)")
    message(FATAL_ERROR "${TANDREL_CLAP_HEADERS}/clap is not CLAP 1.1: cmake/clap-shim declares what 1.1.1 lacks")
endif()

# The CLAP interface headers for a target of ours (the client, the tests' raw host).
function(tandrel_use_clap_headers target)
    target_include_directories(${target} SYSTEM PRIVATE "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/clap-shim" "${TANDREL_CLAP_HEADERS}")
endfunction()

# Tandrel_CLAP: Tandrel.clap in the artefacts' CLAP folder, exporting clap_entry alone.
function(tandrel_add_clap_client target)
    set(client "${PROJECT_SOURCE_DIR}/Source/ClapClient")
    file(GLOB client_files "${client}/*")
    tandrel_refuse_climbing_includes(${client_files})

    add_library(${target}_CLAP MODULE
        "${client}/ClapEntry.cpp"
        "${client}/ClapPlugin.cpp"
        "${client}/ClapParameters.cpp"
        "${client}/ClapState.cpp"
        "${client}/ClapEditor.cpp"
        "${client}/ClapEventLoop.cpp")
    set(root "${PROJECT_BINARY_DIR}/layers/ClapClient")
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${client}" "${root}/ClapClient" SYMBOLIC)
    tandrel_layer_include_root(platform platform_root)
    tandrel_layer_include_root(text text_root)
    target_include_directories(${target}_CLAP PRIVATE "${root}" "${platform_root}" "${text_root}")
    tandrel_use_clap_headers(${target}_CLAP)
    # The framework's message thread for plug-ins names the window system's class.
    target_compile_definitions(${target}_CLAP PRIVATE TANDREL_CLAP_ID="${TANDREL_CLAP_ID}" JUCE_GUI_BASICS_INCLUDE_XHEADERS=1)
    target_link_libraries(${target}_CLAP PRIVATE tandrel_framework_settings ${target}
        juce::juce_recommended_config_flags juce::juce_recommended_warning_flags)
    if(NOT TANDREL_WINDOWS_CROSS)
        target_link_options(${target}_CLAP PRIVATE "-Wl,--no-undefined")
    endif()
    set_target_properties(${target}_CLAP PROPERTIES
        OUTPUT_NAME "${TANDREL_PRODUCT_NAME}"
        PREFIX ""
        SUFFIX ".clap"
        LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/${target}_artefacts/$<CONFIG>/CLAP"
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    add_dependencies(${target}_All ${target}_CLAP)
    if(TANDREL_WINDOWS_CROSS)
        tandrel_configure_windows_library(${target}_CLAP)
    endif()
endfunction()
