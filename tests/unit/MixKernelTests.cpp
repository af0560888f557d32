// Every variant of the mix loop against a plain reference, sample for sample and bit for
// bit, at block lengths around each vector width and with material that rounds awkwardly.

#include "MixVariantParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
using tandrel::mix::Variant;

template <typename SampleType>
struct Reference
{
    std::vector<SampleType> mixed;
    SampleType peak = 0;
};

// The definition, one sample at a time: widen, add, scale, round; the peak ignores NaN.
template <typename SampleType>
Reference<SampleType> referenceMix (const std::vector<SampleType>& main, const std::vector<SampleType>& sidechain, double gain)
{
    Reference<SampleType> result;
    for (size_t i = 0; i < main.size(); ++i)
    {
        volatile double sum = static_cast<double> (sidechain[i]) + static_cast<double> (main[i]);
        volatile double scaled = sum * gain;
        const auto sample = static_cast<SampleType> (scaled);
        result.mixed.push_back (sample);
        if (std::abs (sample) > result.peak)
            result.peak = std::abs (sample);
    }
    return result;
}

template <typename SampleType>
bool sameBits (SampleType a, SampleType b)
{
    return std::memcmp (&a, &b, sizeof (SampleType)) == 0;
}

// Material whose sum or product rounds in every way a float or double can: far-apart
// exponents, values at the edge of the range, subnormals, signed zeros, and non-finite
// samples.
template <typename SampleType>
std::vector<SampleType> awkwardSignal (int numSamples, unsigned seed)
{
    using Limits = std::numeric_limits<SampleType>;
    const SampleType specials[] = { SampleType (0), -SampleType (0), Limits::denorm_min(), -Limits::min(),
                                    Limits::max(), -Limits::max(), SampleType (1e-30), SampleType (3e30),
                                    SampleType (1), SampleType (-0.1), Limits::epsilon(), SampleType (16777217) };
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> mantissa (-1.0, 1.0);
    std::uniform_int_distribution<int> exponent (-40, 40);
    std::uniform_int_distribution<int> pick (0, 15);

    std::vector<SampleType> samples;
    for (int i = 0; i < numSamples; ++i)
    {
        const int choice = pick (generator);
        if (choice < static_cast<int> (std::size (specials)))
            samples.push_back (specials[choice]);
        else
            samples.push_back (static_cast<SampleType> (std::ldexp (mantissa (generator), exponent (generator))));
    }
    return samples;
}

class MixKernel : public ::testing::TestWithParam<Variant>
{
protected:
    // Mixes inside a larger buffer and checks that nothing outside the block moved.
    template <typename SampleType>
    void expectMatchesReference (const std::vector<SampleType>& main, const std::vector<SampleType>& sidechain, double gain)
    {
        constexpr int guard = 32;
        const auto numSamples = static_cast<int> (main.size());
        const SampleType marker = SampleType (12345.678);
        std::vector<SampleType> mainArea (main.size() + 2 * guard, marker);
        std::vector<SampleType> sidechainArea (mainArea);
        std::copy (main.begin(), main.end(), mainArea.begin() + guard);
        std::copy (sidechain.begin(), sidechain.end(), sidechainArea.begin() + guard);
        const auto sidechainBefore = sidechainArea;

        const auto expected = referenceMix (main, sidechain, gain);
        const SampleType peak = tandrel::mix::mixChannel (mainArea.data() + guard, sidechainArea.data() + guard, numSamples, gain);

        for (int i = 0; i < numSamples; ++i)
            ASSERT_TRUE (sameBits (mainArea[(size_t) (guard + i)], expected.mixed[(size_t) i]))
                << "sample " << i << " of " << numSamples << ": " << mainArea[(size_t) (guard + i)] << " instead of "
                << expected.mixed[(size_t) i] << " (main " << main[(size_t) i] << ", sidechain " << sidechain[(size_t) i] << ")";
        EXPECT_TRUE (sameBits (peak, expected.peak)) << "peak " << peak << " instead of " << expected.peak << " over " << numSamples;

        for (int i = 0; i < guard; ++i)
        {
            ASSERT_EQ (mainArea[(size_t) i], marker) << "wrote before the block";
            ASSERT_EQ (mainArea[(size_t) (guard + numSamples + i)], marker) << "wrote past the block of " << numSamples;
        }
        EXPECT_EQ (sidechainArea, sidechainBefore);
    }

    template <typename SampleType>
    void checkEveryLength()
    {
        const double gains[] = { 1.0, static_cast<double> (0.099999994f), 10.0, static_cast<double> (1.2589254f) };
        unsigned seed = 0;
        for (const int numSamples : { 0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 64, 257, 512 })
            for (const double gain : gains)
            {
                const auto main = awkwardSignal<SampleType> (numSamples, ++seed);
                const auto sidechain = awkwardSignal<SampleType> (numSamples, ++seed);
                expectMatchesReference (main, sidechain, gain);
                if (HasFatalFailure())
                    return;
            }
    }
};
} // namespace

TEST_P (MixKernel, SinglePrecisionMatchesTheDefinitionBitForBit)
{
    TANDREL_USE_MIX_VARIANT (GetParam());
    checkEveryLength<float>();
}

TEST_P (MixKernel, DoublePrecisionMatchesTheDefinitionBitForBit)
{
    TANDREL_USE_MIX_VARIANT (GetParam());
    checkEveryLength<double>();
}

// A NaN sample leaves the peak at the largest other magnitude; an infinite one makes it
// infinite. The meters read both as step 1, but every variant must agree on the value.
TEST_P (MixKernel, NonFiniteSamplesGiveTheSamePeakInEveryVariant)
{
    TANDREL_USE_MIX_VARIANT (GetParam());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    for (const int position : { 0, 5, 15, 16, 20 })
        for (const float special : { nan, infinity, -infinity })
        {
            std::vector<float> main (21, 0.25f), sidechain (21, -0.5f);
            main[(size_t) position] = special;
            expectMatchesReference (main, sidechain, 2.0);
        }
}

TEST (MixKernelChoice, TheLibraryChoosesTheWidestVariantTheProcessorRuns)
{
    const auto chosen = tandrel::mix::fastestSupportedVariant();
    EXPECT_TRUE (tandrel::mix::isSupported (chosen));
    EXPECT_TRUE (tandrel::mix::isSupported (Variant::plain));
    for (const auto wider : { Variant::avx2, Variant::avx512 })
    {
        if (static_cast<int> (wider) > static_cast<int> (chosen))
        {
            EXPECT_FALSE (tandrel::mix::isSupported (wider)) << tandrel::mix::nameOf (wider);
        }
    }

   #if defined(__x86_64__)
    EXPECT_EQ (tandrel::mix::isSupported (Variant::avx512), __builtin_cpu_supports ("avx512f") != 0);
    EXPECT_EQ (tandrel::mix::isSupported (Variant::avx2), __builtin_cpu_supports ("avx2") != 0);
   #else
    // Elsewhere the x86 loops are not compiled: the plain loop, vectorised by the compiler,
    // is the only one.
    EXPECT_EQ (chosen, Variant::plain);
    EXPECT_FALSE (tandrel::mix::useVariant (Variant::avx2));
    EXPECT_FALSE (tandrel::mix::useVariant (Variant::avx512));
   #endif
    EXPECT_EQ (tandrel::mix::activeVariant(), chosen) << "a test left another variant switched on";
}

INSTANTIATE_TEST_SUITE_P (Variants, MixKernel, allMixVariants, mixVariantName);
