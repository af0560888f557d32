#include "BlockBuilder.h"
#include "MixVariantParam.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;
using Signal = std::vector<double>;

// Every test runs once for each mix-loop variant the processor has.
class SignalPathBlocks : public ::testing::TestWithParam<tandrel::mix::Variant>
{
protected:
    void SetUp() override
    {
        if (! variant.active())
            GTEST_SKIP() << tandrel::mix::nameOf (GetParam()) << " is not available on this processor";
    }

    ScopedMixVariant variant { GetParam() };
    juce::AudioBuffer<double> process (const std::vector<Signal>& main, const std::vector<Signal>& sidechain)
    {
        auto block = makeBlock (processor, main, sidechain);
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
        return block;
    }

    void setGain (float value) { processor.dbMain->setValueNotifyingHost (value); }

    // Leaves non-zero meters behind, to show that a later block resets them.
    void primeMeters()
    {
        process ({ Signal (8, 0.5), Signal (8, 0.5) }, { Signal (8, 0.5), Signal (8, 0.5) });
        ASSERT_GT (processor.meterLeft.load(), 0.0);
    }

    TandrelAudioProcessor processor;
    const Signal mainLeft = randomSignal (64, 1, 0.4), mainRight = randomSignal (64, 2, 0.4);
    const Signal sideLeft = randomSignal (64, 3, 0.4), sideRight = randomSignal (64, 4, 0.4);
};

double gainAt (float value) { return static_cast<double> (SignalPath::gainFactorForValue (value)); }
} // namespace

TEST_P (SignalPathBlocks, StereoSidechainAddsUnscaledAtZeroDecibels)
{
    const auto block = process ({ mainLeft, mainRight }, { sideLeft, sideRight });

    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ (block.getSample (0, i), mainLeft[(size_t) i] + sideLeft[(size_t) i]);
        EXPECT_EQ (block.getSample (1, i), mainRight[(size_t) i] + sideRight[(size_t) i]);
    }

    EXPECT_EQ (channelOf (block, 2), sideLeft) << "the sidechain comes back unchanged";
    EXPECT_EQ (channelOf (block, 3), sideRight);
}

TEST_P (SignalPathBlocks, GainScalesTheSumAcrossTheRange)
{
    for (const float value : { 0.0f, 0.123f, 0.75f, 1.0f })
    {
        setGain (value);
        const auto block = process ({ mainLeft, mainRight }, { sideLeft, sideRight });

        for (int i = 0; i < 64; ++i)
        {
            const double gain = gainAt (processor.dbMain->get());
            ASSERT_EQ (block.getSample (0, i), (sideLeft[(size_t) i] + mainLeft[(size_t) i]) * gain) << value;
            ASSERT_EQ (block.getSample (1, i), (sideRight[(size_t) i] + mainRight[(size_t) i]) * gain) << value;
        }
    }
}

// The factor is kept from block to block; a gain that moves, returns to an earlier value or
// stays must still give each block exactly its own factor, in both precisions.
TEST_P (SignalPathBlocks, EveryBlockUsesTheGainOfItsOwnStart)
{
    TandrelAudioProcessor forFloat;
    for (const float value : { 0.5f, 0.4f, 0.4f, 0.6f, 0.4f, 0.0f, 0.0f, 1.0f, 0.5f, 0.25f })
    {
        setGain (value);
        forFloat.dbMain->setValueNotifyingHost (value);
        const double gain = gainAt (processor.dbMain->get());

        const auto block = process ({ mainLeft, mainRight }, { sideLeft, sideRight });
        juce::AudioBuffer<float> floatBlock;
        floatBlock.makeCopyOf (makeBlock (processor, std::vector<Signal> { mainLeft, mainRight }, std::vector<Signal> { sideLeft, sideRight }));
        juce::MidiBuffer midi;
        forFloat.processBlock (floatBlock, midi);

        for (int i = 0; i < 64; ++i)
        {
            ASSERT_EQ (block.getSample (0, i), (sideLeft[(size_t) i] + mainLeft[(size_t) i]) * gain) << value;
            ASSERT_EQ (block.getSample (1, i), (sideRight[(size_t) i] + mainRight[(size_t) i]) * gain) << value;
            const double floatSum = static_cast<double> (static_cast<float> (sideLeft[(size_t) i])) + static_cast<double> (static_cast<float> (mainLeft[(size_t) i]));
            ASSERT_EQ (floatBlock.getSample (0, i), static_cast<float> (floatSum * gain)) << value;
        }
    }
}

TEST_P (SignalPathBlocks, MonoSidechainFeedsBothMainChannels)
{
    ASSERT_TRUE (applyLayout (processor, Set::stereo(), Set::mono()));
    const auto block = process ({ mainLeft, mainRight }, { sideLeft });

    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ (block.getSample (0, i), mainLeft[(size_t) i] + sideLeft[(size_t) i]);
        EXPECT_EQ (block.getSample (1, i), mainRight[(size_t) i] + sideLeft[(size_t) i]);
    }
}

TEST_P (SignalPathBlocks, MonoMainTakesTheLeftSidechainAndMetersBothFromIt)
{
    ASSERT_TRUE (applyLayout (processor, Set::mono(), Set::stereo()));
    const Signal loudRight (64, 4.0); // would light more lamps if it were measured
    const auto block = process ({ mainLeft }, { sideLeft, loudRight });

    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (block.getSample (0, i), mainLeft[(size_t) i] + sideLeft[(size_t) i]);

    EXPECT_EQ (channelOf (block, 1), sideLeft);
    EXPECT_EQ (channelOf (block, 2), loudRight);

    const auto expectedStep = SignalPath::meterStepForLevel (static_cast<float> (block.getMagnitude (0, 0, 64)));
    EXPECT_EQ (processor.meterLeft.load(), expectedStep);
    EXPECT_EQ (processor.meterRight.load(), expectedStep);
}

TEST_P (SignalPathBlocks, DisabledSidechainOrSwitchOffPassesBitExactWithMetersAtZero)
{
    struct Case
    {
        const char* description;
        bool sidechainEnabled;
        bool switchOn;
    };

    for (const Case passCase : { Case { "sidechain disabled", false, true }, Case { "switch off", true, false } })
    {
        TandrelAudioProcessor fresh;
        processor.setBusesLayout (fresh.getBusesLayout());
        processor.dbEnable->setValueNotifyingHost (1.0f);
        primeMeters();

        ASSERT_TRUE (applyLayout (processor, Set::stereo(), passCase.sidechainEnabled ? Set::stereo() : Set::disabled()));
        processor.dbEnable->setValueNotifyingHost (passCase.switchOn ? 1.0f : 0.0f);
        setGain (0.9f); // a gain that would show if it were applied

        const auto block = passCase.sidechainEnabled ? process ({ mainLeft, mainRight }, { sideLeft, sideRight })
                                                     : process ({ mainLeft, mainRight }, {});

        EXPECT_EQ (channelOf (block, 0), mainLeft) << passCase.description;
        EXPECT_EQ (channelOf (block, 1), mainRight) << passCase.description;
        EXPECT_EQ (processor.meterLeft.load(), 0.0) << passCase.description;
        EXPECT_EQ (processor.meterRight.load(), 0.0) << passCase.description;
        setGain (0.5f);
    }
}

TEST_P (SignalPathBlocks, SwitchCountsAsOnFromOneHalf)
{
    processor.dbEnable->setValueNotifyingHost (0.49f);
    process ({ mainLeft, mainRight }, { sideLeft, sideRight });
    EXPECT_EQ (processor.meterLeft.load(), 0.0);

    processor.dbEnable->setValueNotifyingHost (0.5f);
    process ({ mainLeft, mainRight }, { sideLeft, sideRight });
    EXPECT_GT (processor.meterLeft.load(), 0.0);
}

TEST_P (SignalPathBlocks, MetersShowThePeakOfEachMixedChannel)
{
    const auto block = process ({ Signal (32, 0.25), Signal (32, -0.5) }, { Signal (32, 0.25), Signal (32, -0.5) });

    EXPECT_EQ (block.getSample (0, 31), 0.5);
    EXPECT_EQ (processor.meterLeft.load(), 7.0);   // 0.5 is about -6.02 dB
    EXPECT_EQ (processor.meterRight.load(), 10.0); // a peak of exactly 1.0 is 0 dBFS
}

TEST_P (SignalPathBlocks, MetersMeasureAfterTheGain)
{
    setGain (1.0f); // +20 dB
    process ({ Signal (16, 0.05), Signal (16, 0.0) }, { Signal (16, 0.05), Signal (16, 0.0) });

    EXPECT_EQ (processor.meterLeft.load(), 10.0); // 0.1 x 10 = 1.0
    EXPECT_EQ (processor.meterRight.load(), 1.0); // silence still measures: step 1
}

TEST_P (SignalPathBlocks, EmptyBlockWithSidechainShowsStepOne)
{
    primeMeters();
    process ({ Signal(), Signal() }, { Signal(), Signal() });

    EXPECT_EQ (processor.meterLeft.load(), 1.0);
    EXPECT_EQ (processor.meterRight.load(), 1.0);
}

TEST_P (SignalPathBlocks, ReadsNoMidiAndLeavesItAlone)
{
    auto block = makeBlock (processor, std::vector<Signal> { mainLeft, mainRight }, std::vector<Signal> { sideLeft, sideRight });
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 3);

    processor.processBlock (block, midi);

    ASSERT_EQ (midi.getNumEvents(), 1);
    EXPECT_TRUE ((*midi.begin()).getMessage().isNoteOn());
}

// The single-precision entry point must give the double-precision result rounded to single
// precision, sample for sample, and the same meter steps.
class SignalPathPrecision : public ::testing::TestWithParam<tandrel::mix::Variant>
{
};

TEST_P (SignalPathPrecision, FloatBlockEqualsTheRoundedDoubleBlock)
{
    TANDREL_USE_MIX_VARIANT (GetParam());

    struct Case
    {
        Set main;
        Set sidechain;
        float gain;
        double amplitude;
    };

    const Case cases[] = {
        { Set::stereo(), Set::stereo(), 0.5f, 1.0 },  { Set::stereo(), Set::stereo(), 0.0f, 0.3 },
        { Set::stereo(), Set::stereo(), 1.0f, 2.0 },  { Set::stereo(), Set::stereo(), 0.617f, 0.01 },
        { Set::stereo(), Set::mono(), 0.83f, 1.0 },   { Set::mono(), Set::stereo(), 0.21f, 1.0 },
        { Set::stereo(), Set::disabled(), 0.7f, 1.0 },
    };

    unsigned seed = 10;
    for (const auto& precisionCase : cases)
    {
        TandrelAudioProcessor forDouble, forFloat;
        for (auto* processor : { &forDouble, &forFloat })
        {
            ASSERT_TRUE (applyLayout (*processor, precisionCase.main, precisionCase.sidechain));
            processor->dbMain->setValueNotifyingHost (precisionCase.gain);
        }

        const int numSamples = 257;
        juce::AudioBuffer<float> floatBlock (forFloat.getTotalNumInputChannels(), numSamples);
        for (int channel = 0; channel < floatBlock.getNumChannels(); ++channel)
        {
            const auto samples = randomSignal (numSamples, ++seed, precisionCase.amplitude);
            for (int i = 0; i < numSamples; ++i)
                floatBlock.setSample (channel, i, static_cast<float> (samples[(size_t) i]));
        }

        juce::AudioBuffer<double> doubleBlock;
        doubleBlock.makeCopyOf (floatBlock);

        juce::MidiBuffer midi;
        forDouble.processBlock (doubleBlock, midi);
        forFloat.processBlock (floatBlock, midi);

        for (int channel = 0; channel < floatBlock.getNumChannels(); ++channel)
            for (int i = 0; i < numSamples; ++i)
                ASSERT_EQ (floatBlock.getSample (channel, i), static_cast<float> (doubleBlock.getSample (channel, i)))
                    << "gain " << precisionCase.gain << ", channel " << channel << ", sample " << i;

        EXPECT_EQ (forFloat.meterLeft.load(), forDouble.meterLeft.load()) << "gain " << precisionCase.gain;
        EXPECT_EQ (forFloat.meterRight.load(), forDouble.meterRight.load()) << "gain " << precisionCase.gain;
    }
}

INSTANTIATE_TEST_SUITE_P (Variants, SignalPathBlocks, allMixVariants, mixVariantName);
INSTANTIATE_TEST_SUITE_P (Variants, SignalPathPrecision, allMixVariants, mixVariantName);
