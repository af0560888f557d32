# The product's code, one folder a layer (docs/ARCHITECTURE.md). Each layer is an object
# library that sees its own headers and those of the layers it names, included with the
# folder ("network/NoticeFeed.h"), and nothing else: a file that includes a layer its own
# may not use does not compile. A layer sees the layers its named layers use, as their
# headers include them.
#
# Every layer compiles with the shared code's settings (the framework's headers, definitions
# and warnings) and its objects go into the shared code, which the format wrappers, the tests
# and the tools link.

add_library(tandrel_framework_settings INTERFACE)
target_include_directories(tandrel_framework_settings SYSTEM INTERFACE $<TARGET_PROPERTY:Tandrel,INCLUDE_DIRECTORIES>)
target_compile_definitions(tandrel_framework_settings INTERFACE $<TARGET_PROPERTY:Tandrel,COMPILE_DEFINITIONS>)
target_compile_options(tandrel_framework_settings INTERFACE $<TARGET_PROPERTY:Tandrel,COMPILE_OPTIONS>)

# The folder a layer's files include it through: the build tree holds, for each layer, a
# folder with only that layer in it.
function(tandrel_layer_include_root layer result)
    set(${result} "${PROJECT_BINARY_DIR}/layers/${layer}" PARENT_SCOPE)
endfunction()

# Stops the configuration at a file that includes through a parent folder ("../gui/Texts.h"):
# such an include would get past the walls.
function(tandrel_refuse_climbing_includes)
    foreach(file IN LISTS ARGN)
        file(STRINGS "${file}" climbing REGEX "^[ \t]*#[ \t]*include[ \t]*\"\\.\\./")
        if(climbing)
            message(FATAL_ERROR "${file} includes through a parent folder: include with its folder instead (${climbing})")
        endif()
    endforeach()
endfunction()

# tandrel_layer(<name> [USES <layer>...] SOURCES <file>...)
# <name> is the folder under Source/; the top layer (the processor and the editor) is
# "plugin" and sees Source/ whole.
function(tandrel_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "USES;SOURCES")
    if(name STREQUAL "plugin")
        set(root "${PROJECT_SOURCE_DIR}/Source")
    else()
        tandrel_layer_include_root(${name} root)
        file(MAKE_DIRECTORY "${root}")
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/Source/${name}" "${root}/${name}" SYMBOLIC)
    endif()

    file(GLOB_RECURSE layer_files "${PROJECT_SOURCE_DIR}/Source/${name}/*.h" "${PROJECT_SOURCE_DIR}/Source/${name}/*.cpp")
    if(name STREQUAL "plugin")
        file(GLOB layer_files "${PROJECT_SOURCE_DIR}/Source/*.h" "${PROJECT_SOURCE_DIR}/Source/*.cpp" "${PROJECT_SOURCE_DIR}/Source/editor/*")
    endif()
    tandrel_refuse_climbing_includes(${layer_files})

    add_library(tandrel_${name} OBJECT ${layer_SOURCES})
    target_include_directories(tandrel_${name} PUBLIC "${root}")
    target_link_libraries(tandrel_${name} PUBLIC tandrel_framework_settings)
    foreach(used IN LISTS layer_USES)
        target_link_libraries(tandrel_${name} PUBLIC tandrel_${used})
    endforeach()
    # The pictures' generated header comes first.
    add_dependencies(tandrel_${name} TandrelImages)
    target_sources(Tandrel PRIVATE $<TARGET_OBJECTS:tandrel_${name}>)
endfunction()
