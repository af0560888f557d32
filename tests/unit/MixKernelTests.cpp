// Every variant of the mix loop against a plain reference, sample for sample and bit for
// bit, in mono and stereo blocks, at block lengths around each vector width and with material
// that rounds awkwardly.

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

template <typename SampleType>
bool sameBits (const std::vector<SampleType>& a, const std::vector<SampleType>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (SampleType)) == 0;
}

// One channel inside a larger buffer, to show that nothing outside the block moves.
template <typename SampleType>
struct GuardedChannel
{
    static constexpr int guard = 32;
    static constexpr SampleType marker = SampleType (12345.678);

    explicit GuardedChannel (const std::vector<SampleType>& samples) : area (samples.size() + 2 * guard, marker)
    {
        std::copy (samples.begin(), samples.end(), area.begin() + guard);
    }

    SampleType* block() { return area.data() + guard; }

    void expectUntouchedAround (int numSamples) const
    {
        for (int i = 0; i < guard; ++i)
        {
            ASSERT_EQ (area[(size_t) i], marker) << "wrote before the block";
            ASSERT_EQ (area[(size_t) (guard + numSamples + i)], marker) << "wrote past the block of " << numSamples;
        }
    }

    std::vector<SampleType> area;
};

class MixKernel : public ::testing::TestWithParam<Variant>
{
protected:
    // Mixes the material into the left channel of a mono block and of a stereo one, whose
    // right channel mixes the same material backwards, and checks each written channel and
    // its peak against the definition.
    template <typename SampleType>
    void expectMatchesReference (const std::vector<SampleType>& main, const std::vector<SampleType>& sidechain, double gain)
    {
        const auto numSamples = static_cast<int> (main.size());
        const std::vector<SampleType> backwardsMain (main.rbegin(), main.rend()), backwardsSidechain (sidechain.rbegin(), sidechain.rend());
        const auto expectedLeft = referenceMix (main, sidechain, gain);
        const auto expectedRight = referenceMix (backwardsMain, backwardsSidechain, gain);

        for (const bool stereo : { false, true })
        {
            GuardedChannel<SampleType> left (main), right (backwardsMain), sidechainLeft (sidechain), sidechainRight (backwardsSidechain);
            const auto sidechainsBefore = sidechainLeft.area, backwardsBefore = sidechainRight.area;
            const auto rightBefore = right.area;

            const auto peaks = tandrel::mix::mixChannels (left.block(), stereo ? right.block() : nullptr, sidechainLeft.block(),
                                                          sidechainRight.block(), numSamples, gain);
            const char* const layout = stereo ? "stereo" : "mono";

            for (int i = 0; i < numSamples; ++i)
                ASSERT_TRUE (sameBits (left.block()[i], expectedLeft.mixed[(size_t) i]))
                    << layout << ", left sample " << i << " of " << numSamples << ": " << left.block()[i] << " instead of "
                    << expectedLeft.mixed[(size_t) i] << " (main " << main[(size_t) i] << ", sidechain " << sidechain[(size_t) i] << ")";
            EXPECT_TRUE (sameBits (peaks.left, expectedLeft.peak)) << layout << ": peak " << peaks.left << " instead of " << expectedLeft.peak << " over " << numSamples;
            left.expectUntouchedAround (numSamples);

            if (stereo)
            {
                for (int i = 0; i < numSamples; ++i)
                    ASSERT_TRUE (sameBits (right.block()[i], expectedRight.mixed[(size_t) i]))
                        << "right sample " << i << " of " << numSamples << ": " << right.block()[i] << " instead of " << expectedRight.mixed[(size_t) i];
                EXPECT_TRUE (sameBits (peaks.right, expectedRight.peak)) << "right peak " << peaks.right << " instead of " << expectedRight.peak;
                right.expectUntouchedAround (numSamples);
            }
            else
            {
                EXPECT_TRUE (sameBits (right.area, rightBefore)) << "a mono block wrote the right channel";
                EXPECT_EQ (peaks.right, SampleType (0));
            }

            EXPECT_TRUE (sameBits (sidechainLeft.area, sidechainsBefore)) << layout;
            EXPECT_TRUE (sameBits (sidechainRight.area, backwardsBefore)) << layout;
        }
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
