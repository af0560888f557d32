#pragma once

#include <juce_core/juce_core.h>

// Everything the plug-in says to the user, in Japanese, Simplified Chinese and English,
// and the typeface each language is shown in.
namespace Texts
{
// The typeface for a display language: "Microsoft YaHei UI" for Chinese, "Meiryo UI" for
// Japanese, none (the default stays) for every other language. Where the named typeface
// is not installed (as on Linux), an installed typeface that has the script.
juce::String typefaceFor (const juce::String& displayLanguage);
} // namespace Texts
