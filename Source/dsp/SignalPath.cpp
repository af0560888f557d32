#include "dsp/SignalPath.h"

#include "dsp/GainLaw.h"
#include "dsp/MixKernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

SignalPath::SignalPath (std::atomic<double>& left, std::atomic<double>& right) : meterLeft (left), meterRight (right) {}

float SignalPath::gainFactorForValue (float value)
{
    // The order and precision of each step is part of the sound: ln 10 enters in single
    // precision, so a value of 0 gives the float just below 0.1 and 1 gives exactly 10.
    const float decibels = GainLaw::decibelsForValue (GainLaw::valueInUse (value));
    const float ln10 = std::log (10.0f);
    return static_cast<float> (std::exp ((static_cast<double> (decibels) / 20.0) * static_cast<double> (ln10)));
}

namespace
{
constexpr auto& bandLowerBounds = SignalPath::bandLowerBounds;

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

double SignalPath::meterStepForLevel (float level)
{
    // Levels that are not normal numbers read as -160 dB: step 1.
    if (! std::isnormal (level))
        return 1.0;

    // Counted in an integer: a chain of fourteen double additions costs more than the
    // whole mix of a short block.
    int step = 1;
    for (const float threshold : bandThresholds)
        step += level >= threshold ? 1 : 0;

    return static_cast<double> (step);
}

// Both precisions share one body, so the single-precision entry point needs no temporary
// double buffer on the audio thread and still gives the double result rounded.
template <typename SampleType>
void SignalPath::process (juce::AudioBuffer<SampleType>& buffer, const Channels& channels, bool enabled,
                          const juce::AudioParameterFloat& gainParameter) noexcept
{
    const int numSamples = buffer.getNumSamples();

    // The buffer holds the main bus's channels first and the sidechain's right after them:
    // the same channels getBusBuffer's views refer to, without building two views a block.
    const int firstSidechainChannel = channels.main;

    for (int channel = channels.totalInputs; channel < channels.totalOutputs; ++channel)
        buffer.clear (channel, 0, numSamples);

    SampleType* left = channels.main > 0 ? buffer.getWritePointer (0) : nullptr;
    SampleType* right = left;
    const bool stereo = channels.main >= 2 && channels.totalOutputs >= 2;
    if (stereo)
        right = buffer.getWritePointer (1);

    meterLeft.store (0.0, std::memory_order_relaxed);
    meterRight.store (0.0, std::memory_order_relaxed);

    if (! enabled)
        return;

    const SampleType* sidechainLeft = nullptr;
    const SampleType* sidechainRight = nullptr;
    if (channels.sidechain >= 1)
    {
        sidechainLeft = buffer.getReadPointer (firstSidechainChannel);
        sidechainRight = channels.sidechain >= 2 ? buffer.getReadPointer (firstSidechainChannel + 1) : sidechainLeft;
    }

    const double gain = gainFactorFor (gainParameter.get());

    if (left == nullptr || right == nullptr || sidechainLeft == nullptr || sidechainRight == nullptr)
        return;

    // In a mono block only channel 0 is written, and both meters show it.
    const double leftStep = meterStepForLevel (static_cast<float> (tandrel::mix::mixChannel (left, sidechainLeft, numSamples, gain)));
    meterLeft.store (leftStep, std::memory_order_relaxed);
    meterRight.store (leftStep, std::memory_order_relaxed);

    if (stereo)
        meterRight.store (meterStepForLevel (static_cast<float> (tandrel::mix::mixChannel (right, sidechainRight, numSamples, gain))),
                          std::memory_order_relaxed);
}

template void SignalPath::process (juce::AudioBuffer<float>&, const Channels&, bool, const juce::AudioParameterFloat&) noexcept;
template void SignalPath::process (juce::AudioBuffer<double>&, const Channels&, bool, const juce::AudioParameterFloat&) noexcept;

// The factor is a pure function of the parameter's value, so the last one is kept and the
// exp and log run only when the value changes. Equal values give equal factors (0 and -0
// included), and a value that is no number is kept as the default it counts as, so this is
// bit for bit what computing it every block would give. Only the audio thread touches the pair.
double SignalPath::gainFactorFor (float storedValue) noexcept
{
    const float value = GainLaw::valueInUse (storedValue);
    if (value != lastGainValue)
    {
        lastGainValue = value;
        lastGainFactor = static_cast<double> (gainFactorForValue (value));
    }
    return lastGainFactor;
}
