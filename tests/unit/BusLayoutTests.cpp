/*
 * Checks which channel layouts the processor accepts and that a refused one changes nothing. A
 * table of main input, main output and sidechain sets goes through checkBusesLayoutSupported,
 * which should agree only when both main buses are mono or both are stereo. The last test asks a
 * processor to switch to a refused layout and compares its buses before and after.
 */
#include "PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

struct LayoutCase
{
    const char* description;
    Set mainInput;
    Set mainOutput;
    Set sidechain;
    bool accepted;
};

// The accepted rows vary the sidechain, even to 5.1 or disabled, to show that it has no say. The
// refused rows have unequal main buses, a disabled one, or equal ones with more than two channels,
// so matching alone is not enough.
const LayoutCase layoutCases[] = {
    { "stereo pair, stereo sidechain", Set::stereo(), Set::stereo(), Set::stereo(), true },
    { "stereo pair, mono sidechain", Set::stereo(), Set::stereo(), Set::mono(), true },
    { "stereo pair, disabled sidechain", Set::stereo(), Set::stereo(), Set::disabled(), true },
    { "stereo pair, 5.1 sidechain", Set::stereo(), Set::stereo(), Set::create5point1(), true },
    { "mono pair, stereo sidechain", Set::mono(), Set::mono(), Set::stereo(), true },
    { "mono pair, disabled sidechain", Set::mono(), Set::mono(), Set::disabled(), true },
    { "stereo in, mono out", Set::stereo(), Set::mono(), Set::stereo(), false },
    { "mono in, stereo out", Set::mono(), Set::stereo(), Set::stereo(), false },
    { "disabled in, stereo out", Set::disabled(), Set::stereo(), Set::stereo(), false },
    { "disabled output", Set::stereo(), Set::disabled(), Set::stereo(), false },
    { "disabled in and out", Set::disabled(), Set::disabled(), Set::stereo(), false },
    { "LCR pair", Set::createLCR(), Set::createLCR(), Set::stereo(), false },
    { "quadraphonic pair", Set::quadraphonic(), Set::quadraphonic(), Set::mono(), false },
    { "5.1 pair", Set::create5point1(), Set::create5point1(), Set::stereo(), false },
};
} // namespace

TEST (BusLayout, AcceptsExactlyMonoOrStereoPairsWithAnySidechain)
{
    TandrelAudioProcessor processor;

    for (const auto& layoutCase : layoutCases)
    {
        juce::AudioProcessor::BusesLayout layout;
        // The order of the calls decides the role: input bus 0 is the main input and input bus 1
        // the sidechain.
        layout.inputBuses.add (layoutCase.mainInput);
        layout.inputBuses.add (layoutCase.sidechain);
        layout.outputBuses.add (layoutCase.mainOutput);

        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), layoutCase.accepted) << layoutCase.description;
    }
}

TEST (BusLayout, RejectedLayoutIsNeverApplied)
{
    TandrelAudioProcessor processor;
    const auto before = processor.getBusesLayout();

    juce::AudioProcessor::BusesLayout stereoToMono;
    stereoToMono.inputBuses.add (Set::stereo());
    stereoToMono.inputBuses.add (Set::stereo());
    stereoToMono.outputBuses.add (Set::mono());

    EXPECT_FALSE (processor.setBusesLayout (stereoToMono));
    EXPECT_TRUE (processor.getBusesLayout() == before);
}
