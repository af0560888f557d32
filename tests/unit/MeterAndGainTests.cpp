#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <limits>

namespace
{
float decibelsInSinglePrecision (float level)
{
    return static_cast<float> (20.0 * std::log10 (static_cast<double> (level)));
}

// The smallest level whose dB value, rounded to single precision, reaches `bound`.
float lowestLevelAt (float bound)
{
    float level = static_cast<float> (std::pow (10.0, bound / 20.0));
    while (decibelsInSinglePrecision (level) < bound)
        level = std::nextafter (level, 1.0e9f);
    while (decibelsInSinglePrecision (std::nextafter (level, 0.0f)) >= bound)
        level = std::nextafter (level, 0.0f);
    return level;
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
    const float bounds[] = { -48.0f, -36.0f, -24.0f, -18.0f, -12.0f, -9.0f, -6.0f, -3.0f, 0.0f, 3.0f, 6.0f, 9.0f, 12.0f, 18.0f };

    double expectedStep = 2.0;
    for (const float bound : bounds)
    {
        const float level = lowestLevelAt (bound);
        EXPECT_EQ (SignalPath::meterStepForLevel (level), expectedStep) << bound << " dB";
        EXPECT_EQ (SignalPath::meterStepForLevel (std::nextafter (level, 0.0f)), expectedStep - 1.0) << bound << " dB";
        expectedStep += 1.0;
    }
}

TEST (MeterStep, AgreesWithTheDecibelRuleAcrossTheWholeRange)
{
    // The rule: the dB value, computed in double and rounded to single precision, compared
    // against each band's lower bound in single precision.
    const auto stepByDecibels = [] (float level)
    {
        const float decibels = std::isnormal (level) ? static_cast<float> (20.0 * std::log10 (static_cast<double> (level))) : -160.0f;
        double step = 1.0;
        for (const float bound : { -48.0f, -36.0f, -24.0f, -18.0f, -12.0f, -9.0f, -6.0f, -3.0f, 0.0f, 3.0f, 6.0f, 9.0f, 12.0f, 18.0f })
            if (decibels >= bound)
                step += 1.0;
        return step;
    };

    // Dense around every band edge...
    for (const float bound : { -48.0f, -36.0f, -24.0f, -18.0f, -12.0f, -9.0f, -6.0f, -3.0f, 0.0f, 3.0f, 6.0f, 9.0f, 12.0f, 18.0f })
    {
        float level = lowestLevelAt (bound);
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
