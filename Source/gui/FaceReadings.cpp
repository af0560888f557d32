/*
 * Turns gain values and meter steps into text, and typed gain text back into a parameter value,
 * with GainLaw converting between parameter values and decibels in both directions.
 */
#include "gui/FaceReadings.h"

#include "dsp/GainLaw.h"
#include "text/NumberReading.h"
#include "dsp/SignalPath.h"

namespace FaceReadings
{
juce::String gainDigits (double decibels)
{
    return juce::String (decibels, 1);
}

juce::String gainWithUnit (double parameterValue)
{
    return gainDigits (GainLaw::decibelsForValue (GainLaw::valueInUse (parameterValue))) + " dB";
}

std::optional<double> parameterValueForGainText (const juce::String& text)
{
    // Leading plus signs go, so "+3.5" reads as "3.5"; empty text yields a null first character,
    // which the check below rejects.
    const auto number = text.trim().trimCharactersAtStart ("+");
    const auto first = number[0];
    const bool startsAsNumber = juce::CharacterFunctions::isDigit (first) || first == '-' || first == '.';
    // A lone "-" or "." passes the first-character test, so a digit is required as well.
    if (! startsAsNumber || ! number.containsAnyOf ("0123456789"))
        return std::nullopt;

    const double decibels = NumberReading::readDouble (number);
    if (! std::isfinite (decibels))
        return std::nullopt;
    // Gain beyond the range is clamped, not refused: "30" gives 1, the +20 dB end.
    return juce::jlimit (0.0, 1.0, GainLaw::valueForDecibels (decibels));
}

juce::String levelBand (double meterStep, const Texts::AccessibilityTexts& texts)
{
    const auto& bounds = SignalPath::bandLowerBounds;
    const int lastStep = static_cast<int> (bounds.size()) + 1;
    const int step = juce::jlimit (0, lastStep, juce::roundToInt (meterStep));

    // Step 1 lies below the first bound, step n (2 and up) starts at bounds[n - 2].
    const auto bound = [&bounds] (int index) { return juce::String (juce::roundToInt (bounds[static_cast<size_t> (index)])); };

    if (step == 0)
        return texts.silent;
    if (step == 1)
        return texts.belowBand.replace ("{high}", bound (0));
    if (step == lastStep)
        return texts.aboveBand.replace ("{low}", bound (step - 2));
    // Steps 2 to 14 have both bounds: step 2 reads bounds[0] and bounds[1], -48 and -36.
    return texts.band.replace ("{low}", bound (step - 2)).replace ("{high}", bound (step - 1));
}
} // namespace FaceReadings
