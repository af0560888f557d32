#pragma once

#include <juce_core/juce_core.h>

// Everything the plug-in says to the user, in Japanese, Simplified Chinese and English,
// and the typeface each language is shown in.
namespace Texts
{
enum class Language
{
    japanese,
    chinese,
    english,
};

// The language of a display language: "ja..." Japanese, "zh..." Chinese (Simplified for
// every region), anything else English. Case-sensitive, first two characters only.
Language languageFor (const juce::String& displayLanguage);

// The typeface for a display language: "Microsoft YaHei UI" for Chinese, "Meiryo UI" for
// Japanese, none (the default stays) for every other language. Where the named typeface
// is not installed (as on Linux), an installed typeface that has the script, or none.
juce::String typefaceFor (const juce::String& displayLanguage);

struct AboutTexts
{
    juce::String title;
    juce::String message; // version, credits, copyright
};

struct UpdateTexts
{
    juce::String title;
    juce::String message;
    juce::String yes;
    juce::String no;
};

// What a screen reader says of the face. A level band reads "{low} to {high} dB", with the
// numbers put in for {low} and {high}.
struct AccessibilityTexts
{
    juce::String faceDescription;
    juce::String gain;
    juce::String enable;
    juce::String leftLevel;
    juce::String rightLevel;
    juce::String silent;       // no lamp lit
    juce::String belowBand;    // the lowest lamp: below {high}
    juce::String band;         // {low} to {high}
    juce::String aboveBand;    // every lamp: {low} and above
};

AboutTexts aboutTexts (Language);
UpdateTexts updateTexts (Language);
AccessibilityTexts accessibilityTexts (Language);

const juce::String aboutButton = "  OK  ";
} // namespace Texts
