# Run after JUCE has written the LV2 bundle's Turtle files. Corrects what the framework
# (7.0.5) writes there, so that hosts read the plug-in right and Debian's lv2_validate finds
# no error in the bundle (tests/hosts/Lv2DescriptionTests.cpp):
#   dsp.ttl       JUCE puts the sidechain ports in a port group named "Sidechain" but does
#                 not mark them as side-chain inputs, so hosts would take them for two more
#                 main inputs; it names no class (ours is a mixer); it gives the plug-in a
#                 doap:maintainer and a doap:release, properties of a doap:Project, without
#                 typing it as one; it gives the parameters no control ports (they are
#                 properties set through an atom port, which most hosts never set: they are
#                 made the control ports dbEnable and dbMain in the atom ports' place, and the
#                 properties, with their descriptions, go); and it requires the options and
#                 the bounded block length, which many hosts lack, and the URI map, which
#                 ecasound lacks (the instance needs none of them).
#   ui.ttl        JUCE lists ui:noUserResize, a feature, as extension data (it stays where it
#                 belongs, among the UI's optional features), and opts:interface, extension
#                 data, as an optional feature (it stays in the extension data).
#   manifest.ttl  the preset's state holds a property <URI:Program> that nothing defines:
#                 it is defined and labelled beside it.
# Each correction replaces one exact piece of the framework's text. A piece already corrected
# is left alone, so that the script can run twice on the same bundle; a file that holds
# neither the framework's piece nor its correction stops the build, naming the piece: the
# framework's output has changed and the correction must be looked at again.
#   cmake -DBUNDLE=<folder>/Tandrel.lv2 -DPLUGIN_URI=<uri> -P FixLv2Description.cmake

# A build folder configured before the script took the bundle names its dsp.ttl.
if(NOT DEFINED BUNDLE AND DEFINED DESCRIPTION)
    get_filename_component(BUNDLE "${DESCRIPTION}" DIRECTORY)
endif()
if(NOT IS_DIRECTORY "${BUNDLE}" OR "${PLUGIN_URI}" STREQUAL "")
    message(FATAL_ERROR "FixLv2Description.cmake needs -DBUNDLE=<the LV2 bundle's folder> and -DPLUGIN_URI=<the plug-in's URI>")
endif()

set(tandrel_lv2_files dsp.ttl manifest.ttl ui.ttl)

file(GLOB found RELATIVE "${BUNDLE}" "${BUNDLE}/*.ttl")
list(SORT found)
if(NOT found STREQUAL "${tandrel_lv2_files}")
    message(FATAL_ERROR "${BUNDLE}: JUCE's LV2 bundle has changed shape: it holds the Turtle files "
                        "\"${found}\", not \"${tandrel_lv2_files}\"")
endif()

# How many times `piece` occurs in `text`, without overlaps.
function(tandrel_lv2_count text piece out)
    string(LENGTH "${text}" whole)
    string(REPLACE "${piece}" "" rest "${text}")
    string(LENGTH "${rest}" left)
    string(LENGTH "${piece}" size)
    math(EXPR occurrences "(${whole} - ${left}) / ${size}")
    set(${out} ${occurrences} PARENT_SCOPE)
endfunction()

# In the text of the bundle's file `name` (the variable `text_${name}`): replaces the
# framework's piece `from`, expected `times` times, by `to`; `what` names the correction.
function(tandrel_lv2_correct name what times from to)
    set(text "${text_${name}}")
    string(FIND "${from}" "${to}" inside)
    if(NOT inside EQUAL -1)
        message(FATAL_ERROR "FixLv2Description.cmake: the correction \"${what}\" would not show that it was made")
    endif()
    tandrel_lv2_count("${text}" "${to}" corrected)
    tandrel_lv2_count("${text}" "${from}" original)
    if(corrected EQUAL times)
        return()
    endif()
    if(NOT corrected EQUAL 0 OR NOT original EQUAL times)
        message(FATAL_ERROR "${BUNDLE}/${name}: JUCE's LV2 description has changed shape; could not ${what}: "
                            "expected ${times} of this text, found ${original} (and ${corrected} corrected):\n${from}")
    endif()
    string(REPLACE "${from}" "${to}" text "${text}")
    set(text_${name} "${text}" PARENT_SCOPE)
endfunction()

foreach(name IN LISTS tandrel_lv2_files)
    file(READ "${BUNDLE}/${name}" text_${name})
    set(before_${name} "${text_${name}}")
endforeach()

# The sidechain bus is JUCE's second input group.
tandrel_lv2_correct(dsp.ttl "mark the sidechain ports as side-chain inputs" 2
    "\t\tpg:group plug:input_group_2 ;\n"
    "\t\tpg:group plug:input_group_2 ;\n\t\tlv2:portProperty lv2:isSideChain ;\n")
tandrel_lv2_correct(dsp.ttl "make the sidechain group the main input's side chain" 1
    "plug:input_group_2\n\ta pg:InputGroup ;\n\tlv2:name \"Sidechain\" ;\n"
    "plug:input_group_2\n\ta pg:InputGroup ;\n\tlv2:name \"Sidechain\" ;\n\tpg:sideChainOf plug:input_group_1 ;\n")
# Hosts take the plug-in's class from its one type that is a plug-in class: lv2:MixerPlugin.
tandrel_lv2_correct(dsp.ttl "type the plug-in as a mixer and as the doap:Project that has a maintainer and a release" 1
    "<${PLUGIN_URI}>\n\tui:ui <${PLUGIN_URI}:UI> ;\n\ta lv2:Plugin ;\n"
    "<${PLUGIN_URI}>\n\tui:ui <${PLUGIN_URI}:UI> ;\n\ta lv2:Plugin , lv2:MixerPlugin , doap:Project ;\n")
# The parameters are the plug-in's input control ports dbEnable and dbMain (below), which every
# host drives: the properties that only hosts speaking patch messages on an atom port could set
# go, with the atom ports (Source/FrameworkGuards/EntryGuards/Lv2Instance.h).
tandrel_lv2_correct(dsp.ttl "take out the descriptions of the parameters as properties" 1
    "plug:dbEnable\n\ta lv2:Parameter ;\n\trdfs:label \"Enable\" ;\n\trdfs:range atom:Float ;\n\tlv2:default 1 ;\n\tlv2:minimum 0 ;\n\tlv2:maximum 1\t ;\n\tlv2:portProperty lv2:enumeration , lv2:toggled ;\n\tlv2:scalePoint [\n\t\trdfs:label \"Off\" ;\n\t\trdf:value 0 ;\n\t], [\n\t\trdfs:label \"On\" ;\n\t\trdf:value 1 ;\n\t] .\n\nplug:dbMain\n\ta lv2:Parameter ;\n\trdfs:label \"Gain\" ;\n\trdfs:range atom:Float ;\n\tlv2:default 0.5 ;\n\tlv2:minimum 0 ;\n\tlv2:maximum 1 .\n\n"
    "# The parameters Enable and Gain are the plug-in's control ports dbEnable and dbMain.\n\n")
tandrel_lv2_correct(dsp.ttl "take out the parameters' properties" 1
    "\tpatch:writable\n\t\tplug:dbEnable ,\n\t\tplug:dbMain ;\n\tpatch:readable\n\t\tplug:dbEnable ,\n\t\tplug:dbMain ;\n"
    "\t# No properties: the parameters are control ports.\n")
tandrel_lv2_correct(dsp.ttl "put the parameters' control ports in the atom ports' place" 1
    "\t\ta lv2:InputPort , atom:AtomPort ;\n\t\trsz:minimumSize 8336 ;\n\t\tatom:bufferType atom:Sequence ;\n\t\tatom:supports\n\t\t\tpatch:Message ,\n\t\t\ttime:Position ;\n\t\tlv2:designation lv2:control ;\n\t\tlv2:index 6 ;\n\t\tlv2:symbol \"in\" ;\n\t\tlv2:name \"In\" ;\n\t] , [\n\t\ta lv2:OutputPort , atom:AtomPort ;\n\t\trsz:minimumSize 8336 ;\n\t\tatom:bufferType atom:Sequence ;\n\t\tatom:supports\n\t\t\tpatch:Message ;\n\t\tlv2:designation lv2:control ;\n\t\tlv2:index 7 ;\n\t\tlv2:symbol \"out\" ;\n\t\tlv2:name \"Out\" ;\n\t] , [\n"
    "\t\ta lv2:InputPort , lv2:ControlPort ;\n\t\tlv2:index 6 ;\n\t\tlv2:symbol \"dbEnable\" ;\n\t\tlv2:name \"Enable\" ;\n\t\tlv2:default 1.0 ;\n\t\tlv2:minimum 0.0 ;\n\t\tlv2:maximum 1.0 ;\n\t\tlv2:portProperty lv2:toggled ;\n\t] , [\n\t\ta lv2:InputPort , lv2:ControlPort ;\n\t\tlv2:index 7 ;\n\t\tlv2:symbol \"dbMain\" ;\n\t\tlv2:name \"Gain\" ;\n\t\tlv2:default 0.5 ;\n\t\tlv2:minimum 0.0 ;\n\t\tlv2:maximum 1.0 ;\n\t] , [\n")
# The instance runs without any of them (it chooses a block length of its own and runs longer
# blocks in pieces, and maps URIs itself for a host that does not): nothing is required.
tandrel_lv2_correct(dsp.ttl "make the URI map, the options and the bounded block length optional" 1
    "\tlv2:optionalFeature\n\t\tlv2:hardRTCapable ;\n\tlv2:extensionData\n\t\tstate:interface ;\n\tlv2:requiredFeature\n\t\turid:map ,\n\t\topts:options ,\n\t\tbufs:boundedBlockLength ;\n"
    "\tlv2:optionalFeature\n\t\tlv2:hardRTCapable ,\n\t\turid:map ,\n\t\topts:options ,\n\t\tbufs:boundedBlockLength ;\n\tlv2:extensionData\n\t\tstate:interface ;\n")
# A port property of something that is not a port (ports are written one level deeper).
tandrel_lv2_count("${text_dsp.ttl}" "\n\tlv2:portProperty" misplaced)
if(NOT misplaced EQUAL 0)
    message(FATAL_ERROR "${BUNDLE}/dsp.ttl: JUCE's LV2 description has changed shape: "
                        "${misplaced} more lv2:portProperty outside a port")
endif()

tandrel_lv2_correct(ui.ttl "take ui:noUserResize out of the UI's extension data" 1
    "\tlv2:extensionData\n\t\tui:idleInterface ,\n\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;\n"
    "\tlv2:extensionData\n\t\tui:idleInterface ,\n\t\topts:interface ,\n\t\tui:resize ;\n")
# The face cannot be resized: JUCE lists ui:noUserResize here, and ui:resize for an editor that can.
tandrel_lv2_correct(ui.ttl "take opts:interface out of the UI's optional features" 1
    "\tlv2:optionalFeature\n\t\tui:noUserResize ,\n\t\topts:interface ,\n\t\topts:options ;\n"
    "\tlv2:optionalFeature\n\t\tui:noUserResize ,\n\t\topts:options ;\n")

# The framework's plug-in reads the key when a host loads the preset (it selects that program).
tandrel_lv2_correct(manifest.ttl "define the property that the preset's state holds" 1
    "\tstate:state [ <${PLUGIN_URI}:Program> \"0\"^^xsd:int ; ] .\n"
    "\tstate:state [ <${PLUGIN_URI}:Program> \"0\"^^xsd:int ; ] .\n\n<${PLUGIN_URI}:Program>\n\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;\n\trdfs:label \"Program\" ;\n\trdfs:comment \"The index of the program that a preset selects.\" .\n")

foreach(name IN LISTS tandrel_lv2_files)
    if(NOT "${text_${name}}" STREQUAL "${before_${name}}")
        file(WRITE "${BUNDLE}/${name}" "${text_${name}}")
    endif()
endforeach()
