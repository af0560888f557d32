/*
 * Checks the plug-in processor as a host meets it: its fixed answers, buses, parameters, editor
 * and factory, and the audio that processBlock leaves behind. Each test builds its own processor,
 * so no parameter value carries over between tests. The audio tests pass one sample per channel to
 * makeBlock, run processBlock and read the same block back, because the mix replaces the main
 * input in place. Unless a test stores another gain, it stays at the default 0.5, which is a
 * factor of 1, so the expected output is the plain sum of main and sidechain.
 */
#include "BlockBuilder.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <limits>

TEST (Processor, AnswersTheFrameworksFixedQuestions)
{
    TandrelAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Tandrel");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    // An index beyond the single program also gets an empty name.
    EXPECT_EQ (processor.getProgramName (7), "");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_TRUE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getLatencySamples(), 0);

    // Both calls must be accepted without effect: the name stays empty after the renaming.
    processor.setCurrentProgram (0);
    processor.changeProgramName (0, "renamed");
    EXPECT_EQ (processor.getProgramName (0), "");
}

TEST (Processor, DeclaresThreeStereoBusesInOrder)
{
    TandrelAudioProcessor processor;

    // The counts are asserted, not just expected, because the lines below dereference what getBus
    // returns for these indices.
    ASSERT_EQ (processor.getBusCount (true), 2);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 1)->getName(), "Sidechain");

    for (auto* bus : { processor.getBus (true, 0), processor.getBus (false, 0), processor.getBus (true, 1) })
    {
        EXPECT_EQ (bus->getCurrentLayout(), juce::AudioChannelSet::stereo()) << bus->getName();
        EXPECT_TRUE (bus->isEnabled()) << bus->getName();
    }

    // Two main channels plus two sidechain channels make four inputs; the sidechain has no output
    // of its own.
    EXPECT_EQ (processor.getTotalNumInputChannels(), 4);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST (Processor, DeclaresTheTwoParametersWithTheirDefaults)
{
    TandrelAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // The order matters as well as the count: index 0 must be the switch and index 1 the gain, and
    // the saved-state tests rely on the same indices.
    ASSERT_EQ (parameters.size(), 2);

    auto* enable = dynamic_cast<juce::AudioParameterBool*> (parameters[0]);
    auto* gain = dynamic_cast<juce::AudioParameterFloat*> (parameters[1]);
    ASSERT_NE (enable, nullptr);
    ASSERT_NE (gain, nullptr);
    // The public members must point to the very objects the framework has registered, so a change
    // through either is seen by both.
    EXPECT_EQ (enable, processor.dbEnable);
    EXPECT_EQ (gain, processor.dbMain);

    EXPECT_EQ (enable->getParameterID(), "dbEnable");
    EXPECT_EQ (enable->getName (100), "Enable");
    EXPECT_EQ (processor.enableValue(), 1.0f);
    EXPECT_EQ (parameters[0]->getDefaultValue(), 1.0f);
    // 0 is the hint JUCE gives a parameter ID that was made without a version.
    EXPECT_EQ (enable->getVersionHint(), 0);

    EXPECT_EQ (gain->getParameterID(), "dbMain");
    EXPECT_EQ (gain->getName (100), "Gain");
    EXPECT_EQ (gain->get(), 0.5f);
    EXPECT_EQ (parameters[1]->getDefaultValue(), 0.5f);
    EXPECT_EQ (gain->getVersionHint(), 0);
    EXPECT_EQ (gain->getLabel(), "");
    EXPECT_TRUE (gain->isAutomatable());
    EXPECT_FALSE (gain->isMetaParameter());
    EXPECT_EQ (gain->getNormalisableRange().start, 0.0f);
    EXPECT_EQ (gain->getNormalisableRange().end, 1.0f);
    // Steps of 0.001 from 0 to 1 give 1001 possible gains, and a skew of 1 spaces them evenly.
    EXPECT_EQ (gain->getNormalisableRange().interval, 0.001f);
    EXPECT_EQ (gain->getNormalisableRange().skew, 1.0f);
}

TEST (Processor, GainShowsTwoDecimalsButSnapsToThousandths)
{
    TandrelAudioProcessor processor;

    EXPECT_EQ (processor.dbMain->getCurrentValueAsText(), "0.50");
    // getText takes a normalised value; with a range of 0 to 1 that is the gain itself, so 0.25
    // reads "0.25".
    EXPECT_EQ (processor.getParameters()[1]->getText (0.25f, 100), "0.25");

    // 0.1234 lies nearest to step 123, so 0.123 is stored while the text rounds further to "0.12".
    // Likewise 0.9996 lies nearest to step 1000 and becomes exactly 1.
    processor.dbMain->setValueNotifyingHost (0.1234f);
    EXPECT_FLOAT_EQ (processor.dbMain->get(), 0.123f);
    EXPECT_EQ (processor.dbMain->getCurrentValueAsText(), "0.12");

    processor.dbMain->setValueNotifyingHost (0.9996f);
    EXPECT_EQ (processor.dbMain->get(), 1.0f);
}

TEST (Processor, CreatesAnEditorThatTheCallerOwns)
{
    TandrelAudioProcessor processor;
    // Declared after the processor, the editor is destroyed before it, which is the order JUCE
    // requires.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getAudioProcessor(), &processor);
}

TEST (Processor, FactoryMakesAFreshProcessor)
{
    // The factory hands over a raw pointer; the unique_ptr takes ownership, and the cast proves
    // the concrete type.
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    ASSERT_NE (dynamic_cast<TandrelAudioProcessor*> (processor.get()), nullptr);
}

// The processor hands the path its block with the layout the host set: the main bus's
// channels first, the sidechain's after them, a disabled sidechain as none.
TEST (Processor, HandsEachBusLayoutToTheSignalPath)
{
    using Set = juce::AudioChannelSet;
    // A mono sidechain feeds both main channels: 0.5 + 0.25 on the right. A mono main takes just
    // the first sidechain channel, 0.125 + 0.25, and not an average of the two.
    struct Case
    {
        const char* description;
        Set main, sidechain;
        std::vector<double> expected; // each main channel's first sample
    };

    const Case cases[] = {
        { "stereo with stereo sidechain", Set::stereo(), Set::stereo(), { 0.125 + 0.25, 0.5 + 1.0 } },
        { "stereo with mono sidechain", Set::stereo(), Set::mono(), { 0.125 + 0.25, 0.5 + 0.25 } },
        { "mono with stereo sidechain", Set::mono(), Set::stereo(), { 0.125 + 0.25 } },
        { "stereo with the sidechain disabled", Set::stereo(), Set::disabled(), { 0.125, 0.5 } },
    };

    for (const auto& layoutCase : cases)
    {
        TandrelAudioProcessor processor;
        ASSERT_TRUE (applyLayout (processor, layoutCase.main, layoutCase.sidechain)) << layoutCase.description;

        std::vector<std::vector<double>> main { { 0.125 }, { 0.5 } }, sidechain { { 0.25 }, { 1.0 } };
        // Cuts the samples down to the layout: mono keeps the first channel, and a disabled bus
        // has size 0, which leaves no channels at all.
        main.resize ((size_t) layoutCase.main.size());
        sidechain.resize ((size_t) layoutCase.sidechain.size());
        auto block = makeBlock (processor, main, sidechain);
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);

        // Goes by the expected main channels, as the block may also carry sidechain channels whose
        // content after processing is not checked here.
        for (size_t channel = 0; channel < layoutCase.expected.size(); ++channel)
            EXPECT_EQ (block.getSample ((int) channel, 0), layoutCase.expected[channel]) << layoutCase.description << ", channel " << channel;
    }
}

// On from 0.5, as the framework reads a switch: the path mixes exactly when the face and the
// saved state say it is on. A host may store any number there, NaN included.
TEST (Processor, TheSwitchIsOnFromOneHalfForThePathTheFaceAndTheState)
{
    struct Case
    {
        float stored;
        bool on;
    };

    for (const auto switchCase : { Case { 0.0f, false }, Case { 0.49f, false }, Case { 0.5f, true }, Case { 0.7f, true },
                                   Case { 1.0f, true }, Case { std::numeric_limits<float>::quiet_NaN(), false } })
    {
        TandrelAudioProcessor processor;
        // The call goes through the base class, where setValue is public, and stores the number as
        // a host would, with no notification and no rounding to 0 or 1.
        static_cast<juce::AudioProcessorParameter*> (processor.dbEnable)->setValue (switchCase.stored);

        EXPECT_EQ (processor.isEnabled(), switchCase.on) << switchCase.stored;
        EXPECT_EQ (processor.dbEnable->get(), switchCase.on) << switchCase.stored << ": as the framework reads it";

        auto block = makeBlock (processor, std::vector<std::vector<double>> { { 0.25 }, { 0.25 } }, std::vector<std::vector<double>> { { 0.5 }, { 0.5 } });
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
        // With the switch on, 0.25 + 0.5 gives 0.75; off, the main sample passes unchanged. The
        // meter must rise in the first case only.
        EXPECT_EQ (block.getSample (0, 0), switchCase.on ? 0.75 : 0.25) << switchCase.stored;
        EXPECT_EQ (processor.meterLeft.load() > 0.0, switchCase.on) << switchCase.stored;

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        const auto saved = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        ASSERT_NE (saved, nullptr);
        // The default of -1 matches neither expected value, so a missing attribute fails for both
        // states.
        EXPECT_EQ (saved->getIntAttribute ("dbEnable", -1), switchCase.on ? 1 : 0) << switchCase.stored;
    }
}

// A host's stored gain reaches the path through the framework's parameter, which keeps a NaN
// as it is and takes an infinity to the end of the range it points to. The NaN mixes at 0 dB
// in both precisions, where it would make every sample NaN.
TEST (Processor, AGainStoredAsNoNumberMixesAtZeroDecibels)
{
    struct Case
    {
        float stored;
        float factor;
    };

    // Positive infinity ends at gain 1, a factor of 10, so the left sample becomes (0.25 + 0.5) *
    // 10 = 7.5. Negative infinity ends at gain 0, whose factor is asked of SignalPath instead of
    // being written out here.
    for (const auto gainCase : { Case { std::numeric_limits<float>::quiet_NaN(), 1.0f },
                                 Case { std::numeric_limits<float>::infinity(), 10.0f },
                                 Case { -std::numeric_limits<float>::infinity(), SignalPath::gainFactorForValue (0.0f) } })
    {
        TandrelAudioProcessor processor;
        static_cast<juce::AudioProcessorParameter*> (processor.dbMain)->setValue (gainCase.stored);
        const double factor = static_cast<double> (gainCase.factor);
        juce::MidiBuffer midi;

        auto block = makeBlock (processor, std::vector<std::vector<double>> { { 0.25 }, { 0.125 } }, std::vector<std::vector<double>> { { 0.5 }, { 0.5 } });
        processor.processBlock (block, midi);
        EXPECT_EQ (block.getSample (0, 0), 0.75 * factor) << gainCase.stored;
        EXPECT_EQ (block.getSample (1, 0), 0.625 * factor) << gainCase.stored;

        // The same processor now takes a float block. Its result must equal the double result
        // rounded once to float.
        auto floatBlock = makeBlock (processor, std::vector<std::vector<float>> { { 0.25f }, { 0.125f } }, std::vector<std::vector<float>> { { 0.5f }, { 0.5f } });
        processor.processBlock (floatBlock, midi);
        EXPECT_EQ (floatBlock.getSample (0, 0), static_cast<float> (0.75 * factor)) << gainCase.stored;
        EXPECT_EQ (floatBlock.getSample (1, 0), static_cast<float> (0.625 * factor)) << gainCase.stored;
    }
}

TEST (Processor, ReadsNoMidiAndLeavesItAlone)
{
    TandrelAudioProcessor processor;
    auto block = makeBlock (processor, std::vector<std::vector<double>> { { 0.1 }, { 0.1 } }, std::vector<std::vector<double>> { { 0.2 }, { 0.2 } });
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);

    processor.processBlock (block, midi);

    // Asserted first, because the next line dereferences begin(), which needs an event to be
    // there.
    ASSERT_EQ (midi.getNumEvents(), 1);
    EXPECT_TRUE ((*midi.begin()).getMessage().isNoteOn());
}
