#pragma once

#include "gui/Texts.h"

#include <juce_core/juce_core.h>

#include <optional>

// What the face shows, as text: the LED read-out's digits, and the words a screen reader
// speaks for the fader and the meters. Numbers are written and read with a point whatever
// the host's locale says.
namespace FaceReadings
{
// The read-out: the gain in dB with one decimal ("-4.8", "0.0", "20.0").
juce::String gainDigits (double decibels);

// The fader's value as the read-out shows it, with the unit: "-4.8 dB" (what is no number
// reads as the default it is mixed with, "0.0 dB").
juce::String gainWithUnit (double parameterValue);

// A gain typed or spoken in dB ("-4.8 dB", "-4.8", "+3"), as a parameter value 0..1 (limited
// to the range); none when the text holds no number.
std::optional<double> parameterValueForGainText (const juce::String& text);

// The band of levels a meter column shows: "silent" with no lamp lit, "below -48 dB" for
// the lowest lamp, "-6 to -3 dB", up to "18 dB and above" with every lamp lit.
juce::String levelBand (double meterStep, const Texts::AccessibilityTexts&);
} // namespace FaceReadings
