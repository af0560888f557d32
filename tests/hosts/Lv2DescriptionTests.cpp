// The LV2 bundle as lilv, the library most LV2 hosts are built on, reads it.

#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace
{
juce::String lv2info()
{
    juce::ChildProcess process;
    const auto bundleFolder = builtLv2().searchFolder.getFullPathName();
    juce::StringArray command { "env", "LV2_PATH=" + bundleFolder, "lv2info", TANDREL_LV2_URI };

    if (! process.start (command))
        return {};

    return process.readAllProcessOutput();
}
} // namespace

TEST (Lv2Description, LilvFindsThePlugInUnderItsUri)
{
    const auto info = lv2info();

    ASSERT_TRUE (info.startsWith (TANDREL_LV2_URI)) << info;
    EXPECT_TRUE (info.contains ("Name:              Tandrel")) << info;
    EXPECT_TRUE (info.contains ("Author:            QUILLFEN-AUDIO")) << info;
    EXPECT_TRUE (info.contains ("Binary:") && info.contains ("Tandrel.lv2/libTandrel.so")) << info;
}

TEST (Lv2Description, DeclaresFourAudioInputsAndTwoOutputs)
{
    const auto info = lv2info();

    int audioInputs = 0, audioOutputs = 0;
    // lv2info prints one "Port N:" section per port.
    auto rest = info.fromFirstOccurrenceOf ("\tPort ", false, false);
    while (rest.isNotEmpty())
    {
        const auto port = rest.upToFirstOccurrenceOf ("\tPort ", false, false);
        rest = rest.fromFirstOccurrenceOf ("\tPort ", false, false);

        if (! port.contains ("lv2core#AudioPort"))
            continue;
        audioInputs += port.contains ("lv2core#InputPort") ? 1 : 0;
        audioOutputs += port.contains ("lv2core#OutputPort") ? 1 : 0;
    }

    EXPECT_EQ (audioInputs, 4) << info;
    EXPECT_EQ (audioOutputs, 2) << info;
}
