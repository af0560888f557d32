#pragma once

#include "dsp/GainLaw.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// The signal path: main + sidechain, times one gain, and the two meter steps. It holds the
// state of the mix (the gain factor kept between blocks) and is touched by the audio thread
// alone; the meter steps go out through the atomics it is given.
class SignalPath final
{
public:
    SignalPath (std::atomic<double>& meterLeft, std::atomic<double>& meterRight);

    // Where the block's channels are: the main bus's first, the sidechain's right after.
    struct Channels
    {
        int main = 0;
        int sidechain = 0;
        int totalInputs = 0;
        int totalOutputs = 0;
    };

    // One block in place, in either precision: no allocation, lock or system call.
    // With the switch off the main signal passes; the gain parameter is read only while it is on.
    template <typename SampleType>
    void process (juce::AudioBuffer<SampleType>&, Channels, bool enabled, const juce::AudioParameterFloat& gain) noexcept;

    // Reduces a peak level to a meter step: 1 (below -48 dBFS) to 15 (+18 dBFS and above).
    static double meterStepForLevel (float level);

    // Lower bound of each meter band in dB: step n + 2 starts at bandLowerBounds[n].
    static constexpr std::array<float, 14> bandLowerBounds { -48.0f, -36.0f, -24.0f, -18.0f, -12.0f, -9.0f, -6.0f,
                                                             -3.0f, 0.0f,   3.0f,   6.0f,   9.0f,   12.0f, 18.0f };

    // Linear gain for a value of the gain parameter (0..1 maps to -20..+20 dB; what is no
    // number counts as the default, 0 dB).
    static float gainFactorForValue (float value);

private:
    double gainFactorFor (float storedValue) noexcept;
    void keepGainFactorFor (float value) noexcept;

    std::atomic<double>& meterLeft;
    std::atomic<double>& meterRight;

    // The gain parameter's value of the last block and its factor.
    float lastGainValue = static_cast<float> (GainLaw::defaultValue);
    double lastGainFactor = static_cast<double> (gainFactorForValue (lastGainValue));

    JUCE_DECLARE_NON_COPYABLE (SignalPath)
};
