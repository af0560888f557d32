#pragma once

// Four channels of material for the LV2 plug-in (main input, then sidechain) and what the
// plug-in makes of them under its two control ports: while Enable is on, each output sample is
// (sidechain + main) times the gain, in double precision, rounded to single; the gain is the
// port's value as the parameter holds it (snapped to steps of 0.001), taken from -20..+20 dB
// with ln 10 in single precision. While it is off, the main input passes unchanged.

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace Lv2Mix
{
using Channels4 = std::array<std::vector<float>, 4>;
using Channels2 = std::array<std::vector<float>, 2>;

// Each channel its own tone, from `start` samples into it, none of them reaching full scale:
// at a `level` of 0.04 a main channel and its sidechain stay below full scale at +20 dB.
inline Channels4 material (std::size_t length, std::size_t start = 0, double level = 0.45)
{
    Channels4 channels;
    for (std::size_t channel = 0; channel < 4; ++channel)
    {
        channels[channel].resize (length);
        for (std::size_t i = 0; i < length; ++i)
            channels[channel][i] = (float) (level * (std::sin ((double) (start + i) * 0.011 * (double) (channel + 1)) + 0.04 * (double) channel));
    }
    return channels;
}

inline float gainFactor (float gainPort)
{
    const float value = juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f).snapToLegalValue (gainPort);
    const float decibels = value * 40.0f - 20.0f;
    return (float) std::exp ((double) decibels / 20.0 * (double) std::log (10.0f));
}

inline Channels2 expected (const Channels4& in, bool enabled, float gainPort)
{
    Channels2 out { in[0], in[1] };
    if (! enabled)
        return out;
    const double gain = gainFactor (gainPort);
    for (std::size_t channel = 0; channel < 2; ++channel)
        for (std::size_t i = 0; i < out[channel].size(); ++i)
            out[channel][i] = (float) (((double) in[channel + 2][i] + (double) in[channel][i]) * gain);
    return out;
}

// Empty when `actual` is `wanted` sample for sample; otherwise where they first differ.
inline std::string firstDifference (const Channels2& actual, const Channels2& wanted)
{
    for (std::size_t channel = 0; channel < 2; ++channel)
    {
        if (actual[channel].size() != wanted[channel].size())
            return "channel " + std::to_string (channel) + " has " + std::to_string (actual[channel].size()) + " samples, not "
                 + std::to_string (wanted[channel].size());
        for (std::size_t i = 0; i < wanted[channel].size(); ++i)
            if (actual[channel][i] != wanted[channel][i])
                return "channel " + std::to_string (channel) + ", sample " + std::to_string (i) + ": " + std::to_string (actual[channel][i]) + ", not "
                     + std::to_string (wanted[channel][i]);
    }
    return {};
}
} // namespace Lv2Mix
