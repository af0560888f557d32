#pragma once

#include <cmath>

// The gain parameter's law, for the engine, the editor's read-out and the renderer: its
// value 0..1 is -20..+20 dB in a straight line. Each caller keeps its own precision (the
// engine works in single precision, the read-out in double), so the law is written once
// for any floating-point type.
namespace GainLaw
{
inline constexpr double minDecibels = -20.0;
inline constexpr double maxDecibels = 20.0;

// The parameter's default: 0 dB.
inline constexpr double defaultValue = 0.5;

// The value the sound and the read-out follow. A host may store what is no number at all (the
// framework's parameter keeps a NaN): that counts as the default, where it would otherwise
// turn every sample into NaN.
template <typename Number>
inline Number valueInUse (Number value) noexcept
{
    return std::isfinite (value) ? value : Number (defaultValue);
}

template <typename Number>
constexpr Number decibelsForValue (Number value) noexcept
{
    return value * Number (maxDecibels - minDecibels) + Number (minDecibels);
}

template <typename Number>
constexpr Number valueForDecibels (Number decibels) noexcept
{
    return (decibels - Number (minDecibels)) / Number (maxDecibels - minDecibels);
}
} // namespace GainLaw
