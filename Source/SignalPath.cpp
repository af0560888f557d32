// The signal path: main + sidechain, times one gain, and the two meter steps.

#include "PluginProcessor.h"

#include <array>
#include <cmath>

float TandrelAudioProcessor::gainFactorForValue (float value)
{
    // The order and precision of each step is part of the sound: ln 10 enters in single
    // precision, so a value of 0 gives the float just below 0.1 and 1 gives exactly 10.
    const float decibels = value * 40.0f - 20.0f;
    const float ln10 = std::log (10.0f);
    return static_cast<float> (std::exp ((static_cast<double> (decibels) / 20.0) * static_cast<double> (ln10)));
}

double TandrelAudioProcessor::meterStepForLevel (float level)
{
    // Lower bound of each band, in dB; step n + 2 starts at lowerBounds[n].
    static constexpr std::array<float, 14> lowerBounds { -48.0f, -36.0f, -24.0f, -18.0f, -12.0f, -9.0f, -6.0f,
                                                         -3.0f, 0.0f, 3.0f, 6.0f, 9.0f, 12.0f, 18.0f };

    const double widened = level;
    const double decibels = std::isnormal (level) ? 20.0 * std::log10 (widened) : -160.0;
    const float rounded = static_cast<float> (decibels);

    double step = 1.0;
    for (const float bound : lowerBounds)
        if (rounded >= bound)
            step += 1.0;

    return step;
}

// Both precisions share one body. The arithmetic is always double precision, so the
// single-precision result is the double one rounded to single precision, without a
// temporary double buffer on the audio thread.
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

    for (int i = 0; i < numSamples; ++i)
        left[i] = static_cast<SampleType> ((static_cast<double> (sidechainLeft[i]) + static_cast<double> (left[i])) * gain);

    if (stereo)
        for (int i = 0; i < numSamples; ++i)
            right[i] = static_cast<SampleType> ((static_cast<double> (sidechainRight[i]) + static_cast<double> (right[i])) * gain);

    // Rounding to single precision is monotonic, so the peak of the rounded samples is
    // the rounded peak: both precisions land on the same step.
    const double leftStep = meterStepForLevel (static_cast<float> (buffer.getMagnitude (0, 0, numSamples)));
    meterLeft.store (leftStep, std::memory_order_relaxed);
    meterRight.store (leftStep, std::memory_order_relaxed);

    if (stereo)
        meterRight.store (meterStepForLevel (static_cast<float> (buffer.getMagnitude (1, 0, numSamples))),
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
