#include "dsp/SignalPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <limits>

namespace
{
// Each band's lower bound in dB and the smallest level it takes: the smallest float whose dB
// value, computed in double and rounded to single precision, reaches the bound (worked out
// outside the plug-in). The level just below it belongs to the band below.
struct BandEdge
{
    float decibels;
    float lowestLevel;
    double step;
};

constexpr BandEdge bandEdges[] = {
    { -48.0f, 0x1.04e74ap-8f, 2.0 },  { -36.0f, 0x1.03ab3ap-6f, 3.0 },  { -24.0f, 0x1.0270acp-4f, 4.0 },
    { -18.0f, 0x1.01d3f2p-3f, 5.0 },  { -12.0f, 0x1.013798p-2f, 6.0 },  { -9.0f, 0x1.6b5434p-2f, 7.0 },
    { -6.0f, 0x1.009b9ep-1f, 8.0 },   { -3.0f, 0x1.6a77e0p-1f, 9.0 },   { 0.0f, 0x1.000000p+0f, 10.0 },
    { 3.0f, 0x1.699c10p+0f, 11.0 },   { 6.0f, 0x1.fec982p+0f, 12.0 },   { 9.0f, 0x1.68c0c6p+1f, 13.0 },
    { 12.0f, 0x1.fd93c2p+1f, 14.0 },  { 18.0f, 0x1.fc5ebap+2f, 15.0 },
};

// The rule the meter follows: the dB value, computed in double and rounded to single
// precision, against each band's lower bound; what is no normal number reads as silence.
double stepByDecibels (float level)
{
    const float decibels = std::isnormal (level) ? static_cast<float> (20.0 * std::log10 (static_cast<double> (level))) : -160.0f;
    double step = 1.0;
    for (const auto& edge : bandEdges)
        if (decibels >= edge.decibels)
            step = edge.step;
    return step;
}

struct MeterCase
{
    const char* description;
    float level;
    double step;
};
} // namespace

TEST (MeterStep, EveryBandIncludesItsLowerBound)
{
    const MeterCase cases[] = {
        { "zero", 0.0f, 1.0 },
        { "subnormal", std::numeric_limits<float>::denorm_min(), 1.0 },
        { "smallest normal", std::numeric_limits<float>::min(), 1.0 },
        { "NaN", std::numeric_limits<float>::quiet_NaN(), 1.0 },
        { "infinity", std::numeric_limits<float>::infinity(), 1.0 },
        { "0.001 (-60 dB)", 0.001f, 1.0 },

        { "0.5 (-6.02 dB)", 0.5f, 7.0 },
        { "just below 1.0", std::nextafter (1.0f, 0.0f), 9.0 },
        { "1.0 (0 dBFS)", 1.0f, 10.0 },

        { "largest float", std::numeric_limits<float>::max(), 15.0 },
    };

    for (const auto& meterCase : cases)
        EXPECT_EQ (SignalPath::meterStepForLevel (meterCase.level), meterCase.step) << meterCase.description;
}

TEST (MeterStep, TheLevelJustBelowEachBoundStaysInTheBandBelow)
{
    ASSERT_EQ (std::size (bandEdges), SignalPath::bandLowerBounds.size());
    for (size_t band = 0; band < std::size (bandEdges); ++band)
    {
        const auto& edge = bandEdges[band];
        EXPECT_EQ (SignalPath::bandLowerBounds[band], edge.decibels) << "the bounds the screen reader names";
        EXPECT_EQ (SignalPath::meterStepForLevel (edge.lowestLevel), edge.step) << edge.decibels << " dB";
        EXPECT_EQ (SignalPath::meterStepForLevel (std::nextafter (edge.lowestLevel, 0.0f)), edge.step - 1.0) << edge.decibels << " dB";
    }
}

TEST (MeterStep, AgreesWithTheDecibelRuleAcrossTheWholeRange)
{
    // Dense around every band edge...
    for (const auto& edge : bandEdges)
    {
        float level = edge.lowestLevel;
        for (int i = 0; i < 20000; ++i)
            level = std::nextafter (level, 0.0f);
        for (int i = 0; i < 40000; ++i, level = std::nextafter (level, 1.0e9f))
            ASSERT_EQ (SignalPath::meterStepForLevel (level), stepByDecibels (level)) << level;
    }

    // ...and spread over every exponent of the float range, negative levels included.
    std::mt19937 generator (7);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 200000; ++i)
    {
        const auto pattern = bits (generator);
        float level;
        std::memcpy (&level, &pattern, sizeof level);
        ASSERT_EQ (SignalPath::meterStepForLevel (level), stepByDecibels (level)) << level;
    }
}

TEST (GainFactor, EndsAndMiddleOfTheRange)
{
    EXPECT_EQ (SignalPath::gainFactorForValue (0.0f), std::nextafter (0.1f, 0.0f));
    EXPECT_EQ (SignalPath::gainFactorForValue (0.5f), 1.0f);
    EXPECT_EQ (SignalPath::gainFactorForValue (1.0f), 10.0f);
    EXPECT_NEAR (SignalPath::gainFactorForValue (0.25f), std::sqrt (0.1f), 1.0e-6f);
    EXPECT_NEAR (SignalPath::gainFactorForValue (0.75f), std::sqrt (10.0f), 1.0e-5f);
}

// What a host stores may be no number at all: it counts as the parameter's default, 0 dB.
TEST (GainFactor, AValueThatIsNoNumberIsUnityGain)
{
    for (const float value : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity() })
        EXPECT_EQ (SignalPath::gainFactorForValue (value), 1.0f) << value;
}

TEST (GainFactor, RisesStrictlyOverEveryParameterStep)
{
    float previous = 0.0f;
    for (int step = 0; step <= 1000; ++step)
    {
        const float factor = SignalPath::gainFactorForValue (static_cast<float> (step) * 0.001f);
        EXPECT_GT (factor, previous) << "step " << step;
        EXPECT_NEAR (20.0 * std::log10 (factor), step * 0.04 - 20.0, 1.0e-4) << "step " << step;
        previous = factor;
    }
}
