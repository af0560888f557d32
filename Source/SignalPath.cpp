// The signal path: main + sidechain, times one gain, and the two meter steps.

#include "PluginProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

float TandrelAudioProcessor::gainFactorForValue (float value)
{
    // The order and precision of each step is part of the sound: ln 10 enters in single
    // precision, so a value of 0 gives the float just below 0.1 and 1 gives exactly 10.
    const float decibels = value * 40.0f - 20.0f;
    const float ln10 = std::log (10.0f);
    return static_cast<float> (std::exp ((static_cast<double> (decibels) / 20.0) * static_cast<double> (ln10)));
}

namespace
{
// Lower bound of each meter band in dB: step n + 2 starts at bandLowerBounds[n].
constexpr std::array<float, 14> bandLowerBounds { -48.0f, -36.0f, -24.0f, -18.0f, -12.0f, -9.0f, -6.0f,
                                                  -3.0f, 0.0f, 3.0f, 6.0f, 9.0f, 12.0f, 18.0f };

// The level in dB, rounded to single precision; anything that is not a normal number
// (silence included) counts as -160 dB.
float decibelsForLevel (float level)
{
    return static_cast<float> (std::isnormal (level) ? 20.0 * std::log10 (static_cast<double> (level)) : -160.0);
}

// The smallest level whose rounded dB value reaches each band's lower bound. Since the
// rounded dB value never falls as the level rises, comparing levels against these gives
// the same step as comparing dB values, without a logarithm on the audio thread.
std::array<float, 14> makeBandThresholds()
{
    std::array<float, 14> thresholds {};

    for (size_t band = 0; band < bandLowerBounds.size(); ++band)
    {
        const float bound = bandLowerBounds[band];
        float level = static_cast<float> (std::pow (10.0, static_cast<double> (bound) / 20.0));

        while (decibelsForLevel (level) < bound)
            level = std::nextafter (level, std::numeric_limits<float>::max());
        while (decibelsForLevel (std::nextafter (level, 0.0f)) >= bound)
            level = std::nextafter (level, 0.0f);

        thresholds[band] = level;
    }

    return thresholds;
}

const std::array<float, 14> bandThresholds = makeBandThresholds();
} // namespace

double TandrelAudioProcessor::meterStepForLevel (float level)
{
    // Levels that are not normal numbers read as -160 dB: step 1.
    if (! std::isnormal (level))
        return 1.0;

    double step = 1.0;
    for (const float threshold : bandThresholds)
        if (level >= threshold)
            step += 1.0;

    return step;
}

namespace
{
// Writes (sidechain + main) x gain over the main channel and returns the new peak
// magnitude. The arithmetic is always double precision, so a single-precision channel
// gets the double result rounded to single precision. Sidechain and main are always
// different channels of the block.
template <typename SampleType>
forcedinline SampleType mixChannelLoop (SampleType* mainChannel, const SampleType* sidechainChannel, int numSamples, double gain) noexcept
{
    SampleType peak = 0;

   #pragma omp simd reduction(max : peak)
    for (int i = 0; i < numSamples; ++i)
    {
        const auto mixed = static_cast<SampleType> ((static_cast<double> (sidechainChannel[i]) + static_cast<double> (mainChannel[i])) * gain);
        mainChannel[i] = mixed;
        peak = std::max (peak, std::abs (mixed));
    }

    return peak;
}

#if (defined (__GNUC__) || defined (__clang__)) && (defined (__x86_64__) || defined (__i386__))
 #define TANDREL_HAS_AVX2_PATH 1

// The same loop compiled for processors with AVX2, which handle twice the samples per
// instruction. Asked once when the library loads, never on the audio thread.
const bool processorHasAvx2 = __builtin_cpu_supports ("avx2");

template <typename SampleType>
__attribute__ ((target ("avx2"))) SampleType mixChannelAvx2 (SampleType* mainChannel, const SampleType* sidechainChannel, int numSamples, double gain) noexcept
{
    return mixChannelLoop (mainChannel, sidechainChannel, numSamples, gain);
}
#else
 #define TANDREL_HAS_AVX2_PATH 0
#endif

template <typename SampleType>
SampleType mixChannel (SampleType* mainChannel, const SampleType* sidechainChannel, int numSamples, double gain) noexcept
{
   #if TANDREL_HAS_AVX2_PATH
    if (processorHasAvx2)
        return mixChannelAvx2 (mainChannel, sidechainChannel, numSamples, gain);
   #endif
    return mixChannelLoop (mainChannel, sidechainChannel, numSamples, gain);
}
} // namespace

// Both precisions share one body, so the single-precision entry point needs no temporary
// double buffer on the audio thread and still gives the double result rounded.
template <typename SampleType>
void TandrelAudioProcessor::mixSidechain (juce::AudioBuffer<SampleType>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    auto mainBus = getBusBuffer (buffer, true, 0);
    auto sidechainBus = getBusBuffer (buffer, true, 1);

    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    SampleType* left = mainBus.getNumChannels() > 0 ? mainBus.getWritePointer (0) : nullptr;
    SampleType* right = left;
    const bool stereo = mainBus.getNumChannels() >= 2 && getTotalNumOutputChannels() >= 2;
    if (stereo)
        right = mainBus.getWritePointer (1);

    meterLeft.store (0.0, std::memory_order_relaxed);
    meterRight.store (0.0, std::memory_order_relaxed);

    if (enableValue() < 0.5f)
        return;

    const SampleType* sidechainLeft = nullptr;
    const SampleType* sidechainRight = nullptr;
    if (sidechainBus.getNumChannels() >= 1)
    {
        sidechainLeft = sidechainBus.getReadPointer (0);
        sidechainRight = sidechainBus.getNumChannels() >= 2 ? sidechainBus.getReadPointer (1) : sidechainLeft;
    }

    const double gain = gainFactorForValue (dbMain->get());

    if (left == nullptr || right == nullptr || sidechainLeft == nullptr || sidechainRight == nullptr)
        return;

    // In a mono block only channel 0 is written, and both meters show it.
    const double leftStep = meterStepForLevel (static_cast<float> (mixChannel (left, sidechainLeft, numSamples, gain)));
    meterLeft.store (leftStep, std::memory_order_relaxed);
    meterRight.store (leftStep, std::memory_order_relaxed);

    if (stereo)
        meterRight.store (meterStepForLevel (static_cast<float> (mixChannel (right, sidechainRight, numSamples, gain))),
                          std::memory_order_relaxed);
}

void TandrelAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    mixSidechain (buffer);
}

void TandrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    mixSidechain (buffer);
}
