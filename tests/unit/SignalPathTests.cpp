// The signal path on its own, driven as the processor drives it: a block with the main
// channels first and the sidechain's after them, the switch's state and the gain parameter.

#include "BlockBuilder.h"
#include "MixVariantParam.h"
#include "dsp/SignalPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Signal = std::vector<double>;

// A path with its meters, its gain parameter and the layout of the blocks it is given.
struct PathUnderTest
{
    // Declared before path, which is constructed with them: members are initialised in the order
    // they are declared. The tests read the result of metering from these two atomics.
    std::atomic<double> meterLeft { 0.0 }, meterRight { 0.0 };
    SignalPath path { meterLeft, meterRight };
    // The range runs from 0 to 1, so a normalised value and a plain one are the same number, and
    // setGain can hand its argument straight to setValueNotifyingHost. The default of 0.5 is 0 dB,
    // a factor of exactly 1, which the tests that never set a gain rely on.
    juce::AudioParameterFloat gain { { "dbMain", 0 }, "Gain", juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f), 0.5f };
    bool enabled = true;
    SignalPath::Channels channels { 2, 2, 4, 2 };

    // Main input and output share one channel count; 0 sidechain channels is a disabled bus.
    void setLayout (int main, int sidechain) { channels = { main, sidechain, main + sidechain, main }; }
    void setGain (float value) { gain.setValueNotifyingHost (value); }

    template <typename SampleType>
    juce::AudioBuffer<SampleType> process (const std::vector<std::vector<SampleType>>& main, const std::vector<std::vector<SampleType>>& sidechain)
    {
        // The path works in place: this one buffer carries the inputs in and is returned holding
        // the outputs, with the sidechain's channels still behind the main ones.
        auto block = makeBlock (channels.totalInputs, main, sidechain);
        path.process (block, channels, enabled, gain);
        return block;
    }
};

// Every test runs once for each mix-loop variant the processor has.
class SignalPathBlocks : public ::testing::TestWithParam<tandrel::mix::Variant>
{
protected:
    void SetUp() override
    {
        // The members are built before SetUp runs, so the variant has already been requested here;
        // one that is not active skips the test instead of measuring another loop under its name.
        if (! variant.active())
            GTEST_SKIP() << tandrel::mix::nameOf (GetParam()) << " is not available on this processor";
    }

    // Declared before subject, so that it is built before the path and destroyed only after it.
    ScopedMixVariant variant { GetParam() };
    juce::AudioBuffer<double> process (const std::vector<Signal>& main, const std::vector<Signal>& sidechain) { return subject.process (main, sidechain); }
    void setGain (float value) { subject.setGain (value); }

    // Leaves non-zero meters behind, to show that a later block resets them.
    void primeMeters()
    {
        // The caller's layout is put back afterwards, but the switch must already be on: with it
        // off the meters stay at 0 and the assertion below fails. At 0 dB the block peaks at 0.5 +
        // 0.5 = 1.0.
        const auto layout = subject.channels;
        subject.setLayout (2, 2);
        process ({ Signal (8, 0.5), Signal (8, 0.5) }, { Signal (8, 0.5), Signal (8, 0.5) });
        subject.channels = layout;
        ASSERT_GT (subject.meterLeft.load(), 0.0);
    }

    PathUnderTest subject;
    // Aliases into subject, so they have to stay below it in the class.
    std::atomic<double>& meterLeft = subject.meterLeft;
    std::atomic<double>& meterRight = subject.meterRight;
    const Signal mainLeft = randomSignal (64, 1, 0.4), mainRight = randomSignal (64, 2, 0.4);
    const Signal sideLeft = randomSignal (64, 3, 0.4), sideRight = randomSignal (64, 4, 0.4);
};

// The factor comes from the code under test, so the tests that use it check where and how exactly
// it is applied. The value at 0.5 is checked without it, by the test just below.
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
    // Both ends of the range are included. The comparison is exact, so the expected value scales
    // the finished sum: main * gain + side * gain may round differently.
    for (const float value : { 0.0f, 0.123f, 0.75f, 1.0f })
    {
        setGain (value);
        const auto block = process ({ mainLeft, mainRight }, { sideLeft, sideRight });

        for (int i = 0; i < 64; ++i)
        {
            const double gain = gainAt (subject.gain.get());
            ASSERT_EQ (block.getSample (0, i), (sideLeft[(size_t) i] + mainLeft[(size_t) i]) * gain) << value;
            ASSERT_EQ (block.getSample (1, i), (sideRight[(size_t) i] + mainRight[(size_t) i]) * gain) << value;
        }
    }
}

// The factor is kept from block to block; a gain that moves, returns to an earlier value or
// stays must still give each block exactly its own factor, in both precisions. A host may
// store NaN (the framework's parameter keeps it, where it takes infinities to the ends of the
// range): that mixes at 0 dB.
TEST_P (SignalPathBlocks, EveryBlockUsesTheGainOfItsOwnStart)
{
    const float noNumber = std::numeric_limits<float>::quiet_NaN();
    PathUnderTest forFloat;
    // Takes in each kind of change: 0.4 twice is a gain that stays, 0.4 after the NaNs one that
    // returns. NaN compares unequal even to itself, so two in a row check a value that looks
    // changed at every block; 0.6 just before them leaves a factor other than 1 to be replaced.
    for (const float value : { 0.5f, 0.4f, 0.4f, noNumber, 0.6f, noNumber, noNumber, 0.4f, 0.0f, 0.0f, 1.0f, 0.5f, 0.25f })
    {
        setGain (value);
        forFloat.setGain (value);
        const double gain = std::isnan (value) ? 1.0 : gainAt (subject.gain.get());

        const auto block = process ({ mainLeft, mainRight }, { sideLeft, sideRight });
        juce::AudioBuffer<float> floatBlock;
        floatBlock.makeCopyOf (makeBlock (4, std::vector<Signal> { mainLeft, mainRight }, std::vector<Signal> { sideLeft, sideRight }));
        forFloat.path.process (floatBlock, forFloat.channels, true, forFloat.gain);

        for (int i = 0; i < 64; ++i)
        {
            ASSERT_EQ (block.getSample (0, i), (sideLeft[(size_t) i] + mainLeft[(size_t) i]) * gain) << value;
            ASSERT_EQ (block.getSample (1, i), (sideRight[(size_t) i] + mainRight[(size_t) i]) * gain) << value;
            // The inputs are rounded to single precision before the path sees them, so the
            // expected sum starts from the rounded samples, is formed and scaled in double and is
            // rounded once at the end.
            const double floatSum = static_cast<double> (static_cast<float> (sideLeft[(size_t) i])) + static_cast<double> (static_cast<float> (mainLeft[(size_t) i]));
            ASSERT_EQ (floatBlock.getSample (0, i), static_cast<float> (floatSum * gain)) << value;
        }
    }
}

TEST_P (SignalPathBlocks, MonoSidechainFeedsBothMainChannels)
{
    subject.setLayout (2, 1);
    const auto block = process ({ mainLeft, mainRight }, { sideLeft });

    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ (block.getSample (0, i), mainLeft[(size_t) i] + sideLeft[(size_t) i]);
        EXPECT_EQ (block.getSample (1, i), mainRight[(size_t) i] + sideLeft[(size_t) i]);
    }
}

TEST_P (SignalPathBlocks, MonoMainTakesTheLeftSidechainAndMetersBothFromIt)
{
    subject.setLayout (1, 2);
    const Signal loudRight (64, 4.0); // would light more lamps if it were measured
    const auto block = process ({ mainLeft }, { sideLeft, loudRight });

    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (block.getSample (0, i), mainLeft[(size_t) i] + sideLeft[(size_t) i]);

    EXPECT_EQ (channelOf (block, 1), sideLeft);
    EXPECT_EQ (channelOf (block, 2), loudRight);

    // Taken from the finished channel 0, so it holds whatever the random peak is; a meter fed from
    // loudRight would be driven by a peak of 4.0.
    const auto expectedStep = SignalPath::meterStepForLevel (static_cast<float> (block.getMagnitude (0, 0, 64)));
    EXPECT_EQ (meterLeft.load(), expectedStep);
    EXPECT_EQ (meterRight.load(), expectedStep);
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
        // primeMeters needs the switch on, so it is turned on before each case whatever the last
        // one left; the case's own layout and switch are applied only after the priming.
        subject.enabled = true;
        primeMeters();

        subject.setLayout (2, passCase.sidechainEnabled ? 2 : 0);
        subject.enabled = passCase.switchOn;
        setGain (0.9f); // a gain that would show if it were applied

        const auto block = passCase.sidechainEnabled ? process ({ mainLeft, mainRight }, { sideLeft, sideRight })
                                                     : process ({ mainLeft, mainRight }, {});

        EXPECT_EQ (channelOf (block, 0), mainLeft) << passCase.description;
        EXPECT_EQ (channelOf (block, 1), mainRight) << passCase.description;
        EXPECT_EQ (meterLeft.load(), 0.0) << passCase.description;
        EXPECT_EQ (meterRight.load(), 0.0) << passCase.description;
        setGain (0.5f);
    }
}

TEST_P (SignalPathBlocks, MetersShowThePeakOfEachMixedChannel)
{
    // The right channel sums to -1.0, so its meter reads 0 dBFS only if the peak is taken from
    // absolute values.
    const auto block = process ({ Signal (32, 0.25), Signal (32, -0.5) }, { Signal (32, 0.25), Signal (32, -0.5) });

    EXPECT_EQ (block.getSample (0, 31), 0.5);
    EXPECT_EQ (meterLeft.load(), 7.0);   // 0.5 is about -6.02 dB
    EXPECT_EQ (meterRight.load(), 10.0); // a peak of exactly 1.0 is 0 dBFS
}

TEST_P (SignalPathBlocks, MetersMeasureAfterTheGain)
{
    setGain (1.0f); // +20 dB
    // Before the gain the left sum is 0.1, or -20 dB, so a meter placed ahead of the gain would
    // not reach step 10.
    process ({ Signal (16, 0.05), Signal (16, 0.0) }, { Signal (16, 0.05), Signal (16, 0.0) });

    EXPECT_EQ (meterLeft.load(), 10.0); // 0.1 x 10 = 1.0
    EXPECT_EQ (meterRight.load(), 1.0); // silence still measures: step 1
}

TEST_P (SignalPathBlocks, EmptyBlockWithSidechainShowsStepOne)
{
    primeMeters();
    // No samples, yet the path still counts as mixing: step 1 is what silence gives, where a block
    // that is passed through leaves 0.
    process ({ Signal(), Signal() }, { Signal(), Signal() });

    EXPECT_EQ (meterLeft.load(), 1.0);
    EXPECT_EQ (meterRight.load(), 1.0);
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
        int main;
        int sidechain;
        float gain;
        double amplitude;
    };

    const Case cases[] = {
        { 2, 2, 0.5f, 1.0 },  { 2, 2, 0.0f, 0.3 }, { 2, 2, 1.0f, 2.0 }, { 2, 2, 0.617f, 0.01 },
        { 2, 1, 0.83f, 1.0 }, { 1, 2, 0.21f, 1.0 }, { 2, 0, 0.7f, 1.0 },
    };

    unsigned seed = 10;
    for (const auto& precisionCase : cases)
    {
        // New paths for each case, so no factor or meter step is carried over from the case
        // before.
        PathUnderTest forDouble, forFloat;
        for (auto* subject : { &forDouble, &forFloat })
        {
            subject->setLayout (precisionCase.main, precisionCase.sidechain);
            subject->setGain (precisionCase.gain);
        }

        // 257 is 256 + 1: a loop that takes its samples in groups of 2, 4, 8 or 16 has one left
        // over to handle on its own.
        const int numSamples = 257;
        juce::AudioBuffer<float> floatBlock (forFloat.channels.totalInputs, numSamples);
        for (int channel = 0; channel < floatBlock.getNumChannels(); ++channel)
        {
            const auto samples = randomSignal (numSamples, ++seed, precisionCase.amplitude);
            for (int i = 0; i < numSamples; ++i)
                floatBlock.setSample (channel, i, static_cast<float> (samples[(size_t) i]));
        }

        juce::AudioBuffer<double> doubleBlock;
        // Copied before either block is processed, since processing overwrites its input. Every
        // float is exactly representable as a double, so both paths start from equal samples.
        doubleBlock.makeCopyOf (floatBlock);

        forDouble.path.process (doubleBlock, forDouble.channels, true, forDouble.gain);
        forFloat.path.process (floatBlock, forFloat.channels, true, forFloat.gain);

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
