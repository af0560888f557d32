#pragma once

#include <juce_core/juce_core.h>

// What the operating system says about the user, read the same way on every platform.
namespace UserLocale
{
// The user's country as a two-letter ISO 3166 code, upper case; "US" when unreadable.
juce::String countryCode();

// The user's display language as a tag such as "ja-JP" or "zh-TW"; "en" when none can be
// read. Every language decision of the plug-in goes through this.
juce::String displayLanguage();

// The language tag of a POSIX locale name ("ja_JP.UTF-8" gives "ja-JP", "de" gives "de"),
// or an empty string for "C", "POSIX", an empty or a malformed name.
juce::String languageTagOfLocaleName (const juce::String& localeName);

// The country's territory part of a POSIX locale name ("ja_JP.UTF-8" gives "JP"), or an
// empty string when the name has none ("C", "POSIX", empty or malformed).
juce::String territoryOfLocaleName (const juce::String& localeName);
} // namespace UserLocale
