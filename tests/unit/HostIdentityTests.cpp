// What the framework's format wrappers are told about the plug-in: the build's identity
// settings and the processor's answers to their questions.

#include "BlockBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

// Two steps are needed because # quotes its argument unexpanded. The outer macro expands the
// setting first; with one step the text would be the setting's own name, such as
// "JucePlugin_VSTCategory".
#define TANDREL_TEXT_OF(token) TANDREL_TEXT_OF_EXPANDED (token)
#define TANDREL_TEXT_OF_EXPANDED(token) #token

TEST (HostIdentity, BuildSettingsCarryThePlugInsIdentity)
{
    EXPECT_STREQ (JucePlugin_Name, "Tandrel");
    EXPECT_STREQ (JucePlugin_Desc, "Tandrel");
    EXPECT_STREQ (JucePlugin_Manufacturer, "QUILLFEN-AUDIO");
    // Hosts recognise a plug-in by its codes and saved sessions refer to them, so a changed code
    // makes it look like a different plug-in.
    EXPECT_EQ (JucePlugin_ManufacturerCode, 0x4D616E75);
    EXPECT_EQ (JucePlugin_PluginCode, 0x58736A63);
    EXPECT_STREQ (JucePlugin_VersionString, "1.1.1");
    // One byte for each part of the version: 1.1.1 becomes 0x010101. It has to move together with
    // the string above.
    EXPECT_EQ (JucePlugin_VersionCode, 0x010101);
    EXPECT_EQ (JucePlugin_IsSynth, 0);
    EXPECT_EQ (JucePlugin_WantsMidiInput, 0);
    EXPECT_EQ (JucePlugin_ProducesMidiOutput, 0);
    EXPECT_EQ (JucePlugin_IsMidiEffect, 0);
    EXPECT_EQ (JucePlugin_VSTUniqueID, JucePlugin_PluginCode);
    EXPECT_STREQ (TANDREL_TEXT_OF (JucePlugin_VSTCategory), "kPlugCategEffect");
    EXPECT_STREQ (JucePlugin_Vst3Category, "Fx");
}

TEST (HostIdentity, AaxSettingsNeedNoSdkToCheck)
{
    EXPECT_STREQ (TANDREL_TEXT_OF (JucePlugin_AAXIdentifier), "com.quillfen-audio.Tandrel");
    // The category is an enumerator from the AAX SDK. Turned into text it is never looked up, so
    // the test builds without the SDK's headers.
    EXPECT_STREQ (TANDREL_TEXT_OF (JucePlugin_AAXCategory), "AAX_ePlugInCategory_Dynamics");
    EXPECT_EQ (JucePlugin_AAXManufacturerCode, 0x4D616E75);
    EXPECT_EQ (JucePlugin_AAXProductId, 0x58736A63);
    EXPECT_EQ (JucePlugin_AAXDisableBypass, 0);
    EXPECT_EQ (JucePlugin_AAXDisableMultiMono, 0);
}

TEST (HostIdentity, ProcessorLeavesTheRestToTheFramework)
{
    TandrelAudioProcessor processor;

    // With no bypass parameter of its own, the processor leaves bypass to the wrappers, which call
    // processBlockBypassed. The last test covers that path.
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_FALSE (processor.supportsMPE());
    EXPECT_EQ (processor.getAlternateDisplayNames(), juce::StringArray ("Tandrel"));
    // Zero latency also means bypassed audio needs no delay to stay in line with processed audio.
    EXPECT_EQ (processor.getLatencySamples(), 0);
}

// The AAX registration offers every pair of the framework's AAX stem formats for the main
// buses, each with a mono sidechain, and keeps the pairs the processor accepts.
TEST (HostIdentity, OnlyMonoAndStereoPairsQualifyForAax)
{
    using Set = juce::AudioChannelSet;
    const std::pair<const char*, Set> stemFormats[] = {
        { "None", Set::disabled() },
        { "Mono", Set::mono() },
        { "Stereo", Set::stereo() },
        { "LCR", Set::createLCR() },
        { "LCRS", Set::createLCRS() },
        { "Quad", Set::quadraphonic() },
        { "5.0", Set::create5point0() },
        { "5.1", Set::create5point1() },
        { "6.0", Set::create6point0() },
        { "6.1", Set::create6point1() },
        { "7.0 SDDS", Set::create7point0SDDS() },
        { "7.1 SDDS", Set::create7point1SDDS() },
        { "7.0 DTS", Set::create7point0() },
        { "7.1 DTS", Set::create7point1() },
        { "7.0.2", Set::create7point0point2() },
        { "7.1.2", Set::create7point1point2() },
        { "Ambisonics 1st order", Set::ambisonic (1) },
        { "Ambisonics 2nd order", Set::ambisonic (2) },
        { "Ambisonics 3rd order", Set::ambisonic (3) },
    };

    TandrelAudioProcessor processor;
    std::vector<std::string> qualifying;

    // All 19 formats are tried against each other, 361 pairs in all, including those with unequal
    // sides.
    for (const auto& [inputName, input] : stemFormats)
    {
        for (const auto& [outputName, output] : stemFormats)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (input);
            layout.inputBuses.add (Set::mono());
            layout.outputBuses.add (output);

            if (processor.checkBusesLayoutSupported (layout))
                qualifying.push_back (std::string (inputName) + "/" + outputName);
        }
    }

    // The order counts as well: pairs are collected in table order, so mono comes before stereo.
    EXPECT_EQ (qualifying, (std::vector<std::string> { "Mono/Mono", "Stereo/Stereo" }));
}

TEST (HostIdentity, HostBypassPassesTheMainInputUnchanged)
{
    TandrelAudioProcessor processor;
    // Four different signals, so that swapped channels or sidechain audio leaking into the main
    // output would show.
    const auto main = std::vector<std::vector<double>> { randomSignal (64, 1), randomSignal (64, 2) };
    const auto sidechain = std::vector<std::vector<double>> { randomSignal (64, 3), randomSignal (64, 4) };

    auto doubleBlock = makeBlock (processor, main, sidechain);
    juce::MidiBuffer midi;
    processor.processBlockBypassed (doubleBlock, midi);
    EXPECT_EQ (channelOf (doubleBlock, 0), main[0]);
    EXPECT_EQ (channelOf (doubleBlock, 1), main[1]);

    juce::AudioBuffer<float> floatBlock;
    // Narrowing to float rounds the samples, so the result is compared with a copy taken after the
    // conversion and not with the double signals.
    floatBlock.makeCopyOf (makeBlock (processor, main, sidechain));
    juce::AudioBuffer<float> original;
    original.makeCopyOf (floatBlock);
    processor.processBlockBypassed (floatBlock, midi);
    // Channels 0 and 1 are the main pair. Comparing bytes demands the very same bits, where ==
    // would let 0.0 and -0.0 pass as equal.
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (std::memcmp (floatBlock.getReadPointer (channel), original.getReadPointer (channel), 64 * sizeof (float)), 0);
}
