#pragma once

// The gain parameter's law, for the engine, the editor's read-out and the renderer: its
// value 0..1 is -20..+20 dB in a straight line. Each caller keeps its own precision (the
// engine works in single precision, the read-out in double), so the law is written once
// for any floating-point type.
namespace GainLaw
{
inline constexpr double minDecibels = -20.0;
inline constexpr double maxDecibels = 20.0;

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
