# Run after JUCE has written the LV2 bundle's dsp.ttl: JUCE puts the sidechain ports in a
# port group named "Sidechain" but does not mark them as side-chain inputs, so hosts would
# take them for two more main inputs. Also names the plug-in's class (a mixer).
#   cmake -DDESCRIPTION=<bundle>/dsp.ttl -DPLUGIN_URI=<uri> -P FixLv2Description.cmake

file(READ "${DESCRIPTION}" ttl)

if(NOT ttl MATCHES "lv2:isSideChain")
    # The sidechain bus is JUCE's second input group.
    string(REPLACE "pg:group plug:input_group_2 ;"
                   "pg:group plug:input_group_2 ;\n\t\tlv2:portProperty lv2:isSideChain ;"
                   ttl "${ttl}")
    string(REPLACE "lv2:name \"Sidechain\" ;"
                   "lv2:name \"Sidechain\" ;\n\tpg:sideChainOf plug:input_group_1 ;"
                   ttl "${ttl}")
    string(REPLACE "<${PLUGIN_URI}>\n\tui:ui <${PLUGIN_URI}:UI> ;\n\ta lv2:Plugin ;"
                   "<${PLUGIN_URI}>\n\tui:ui <${PLUGIN_URI}:UI> ;\n\ta lv2:Plugin , lv2:MixerPlugin ;"
                   ttl "${ttl}")
    file(WRITE "${DESCRIPTION}" "${ttl}")
endif()

foreach(expected "lv2:portProperty lv2:isSideChain" "pg:sideChainOf" "lv2:MixerPlugin")
    string(FIND "${ttl}" "${expected}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "${DESCRIPTION}: JUCE's LV2 description has changed shape; could not add ${expected}")
    endif()
endforeach()
