// The LV2 bundle as lilv, the library most LV2 hosts are built on, reads it.

#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace
{
juce::String lv2info()
{
    juce::ChildProcess process;
    const auto bundleFolder = builtLv2().searchFolder.getFullPathName();
    // The build's bundle, and the LV2 specifications that name the plug-in classes (the
    // installed package's bundle lies among them; a folder named twice makes lilv warn).
    const juce::String systemFolder ("/usr/lib/lv2");
    const auto searchPath = bundleFolder == systemFolder ? systemFolder : bundleFolder + ":" + systemFolder;
    juce::StringArray command { "env", "LV2_PATH=" + searchPath, "lv2info", TANDREL_LV2_URI };

    if (! process.start (command))
        return {};

    const auto output = process.readAllProcessOutput();
    // Reaps it: the framework leaves an ended child to its parent.
    EXPECT_TRUE (process.waitForProcessToFinish (60000)) << "lv2info did not end";
    return output;
}
} // namespace

TEST (Lv2Description, LilvFindsThePlugInUnderItsUri)
{
    const auto info = lv2info();

    ASSERT_TRUE (info.startsWith (TANDREL_LV2_URI)) << info;
    EXPECT_TRUE (info.contains ("Name:              Tandrel")) << info;
    EXPECT_TRUE (info.contains ("Author:            QUILLFEN-AUDIO")) << info;
    EXPECT_TRUE (info.contains ("Class:             Mixer Plugin")) << info;
    EXPECT_TRUE (info.contains ("Binary:") && info.contains ("Tandrel.lv2/libTandrel.so")) << info;
}

TEST (Lv2Description, MarksTheSidechainPortsAsSideChainInputs)
{
    const auto info = lv2info();

    // lv2info prints one "Port N:" section per port.
    juce::StringArray mainInputs, sidechainInputs, outputs;
    auto rest = info.fromFirstOccurrenceOf ("\tPort ", false, false);
    while (rest.isNotEmpty())
    {
        const auto port = rest.upToFirstOccurrenceOf ("\tPort ", false, false);
        rest = rest.fromFirstOccurrenceOf ("\tPort ", false, false);

        if (! port.contains ("lv2core#AudioPort"))
            continue;

        const auto symbol = port.fromFirstOccurrenceOf ("Symbol:", false, false).upToFirstOccurrenceOf ("\n", false, false).trim();
        if (port.contains ("lv2core#OutputPort"))
            outputs.add (symbol);
        else if (port.contains ("lv2core#isSideChain"))
            sidechainInputs.add (symbol);
        else
            mainInputs.add (symbol);
    }

    EXPECT_EQ (mainInputs, juce::StringArray ({ "audio_in_1", "audio_in_2" })) << info;
    EXPECT_EQ (sidechainInputs, juce::StringArray ({ "audio_in_3", "audio_in_4" })) << info;
    EXPECT_EQ (outputs.size(), 2) << info;
}
