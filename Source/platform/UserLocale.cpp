/*
 * Turns the system's locale settings into a language tag and a country code, each with a fixed
 * fallback. Windows is asked directly; elsewhere locale variables pass through one strict parser,
 * and the two LocaleName functions each take their part of its result. Nothing is kept here
 * between calls.
 */
#include "platform/UserLocale.h"

#include <optional>

#if JUCE_WINDOWS
 #include <windows.h>
#endif

namespace UserLocale
{
namespace
{
[[maybe_unused]] juce::String effectiveLocaleName (std::initializer_list<const char*> variables)
{
    // POSIX: the first of these that is set and not empty decides.
    for (const auto* variable : variables)
    {
        const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});
        // The first non-empty value wins even if it names no language: LC_ALL=C hides
        // LANG=ja_JP.UTF-8, so the callers see "C" and use their fallbacks.
        if (value.isNotEmpty())
            return value;
    }
    return {};
}

struct LocaleName
{
    juce::String language, territory;
};

// language[_territory][.codeset][@modifier], with a language of two or three letters and
// a territory of two; anything else reads as no locale at all.
std::optional<LocaleName> parseLocaleName (const juce::String& localeName)
{
    const auto name = localeName.upToFirstOccurrenceOf ("@", false, false).upToFirstOccurrenceOf (".", false, false);
    const auto language = name.upToFirstOccurrenceOf ("_", false, false);
    const auto territory = name.fromFirstOccurrenceOf ("_", false, false);
    const juce::String letters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");

    if (language.length() < 2 || language.length() > 3 || ! language.containsOnly (letters) || language == "POSIX")
        return std::nullopt;
    // An underscore demands a territory: "de" passes, but "de_" and "zh_Hant_TW" (territory
    // "Hant_TW") are rejected whole, language included.
    if (name.containsChar ('_') && (territory.length() != 2 || ! territory.containsOnly (letters)))
        return std::nullopt;

    return LocaleName { language, territory };
}
} // namespace

juce::String territoryOfLocaleName (const juce::String& localeName)
{
    const auto parsed = parseLocaleName (localeName);
    return parsed ? parsed->territory.toUpperCase() : juce::String();
}

juce::String languageTagOfLocaleName (const juce::String& localeName)
{
    const auto parsed = parseLocaleName (localeName);
    if (! parsed)
        return {};
    // Letter case stays as written: "ja_jp" gives "ja-jp" here, though territoryOfLocaleName gives
    // "JP".
    return parsed->territory.isEmpty() ? parsed->language : parsed->language + "-" + parsed->territory;
}

juce::String displayLanguage()
{
   #if JUCE_WINDOWS
    const auto language = juce::SystemStats::getDisplayLanguage();
    return language.isNotEmpty() ? language : juce::String ("en");
   #else
    // LANGUAGE lists preferences ("ja_JP:en"); the first one counts.
    const auto preferred = juce::SystemStats::getEnvironmentVariable ("LANGUAGE", {}).upToFirstOccurrenceOf (":", false, false);
    auto tag = languageTagOfLocaleName (preferred);
    // Reached when LANGUAGE is unset or its first entry does not parse: "C:de" falls through to
    // the locale variables and never tries "de".
    if (tag.isEmpty())
        tag = languageTagOfLocaleName (effectiveLocaleName ({ "LC_ALL", "LC_MESSAGES", "LANG" }));
    return tag.isNotEmpty() ? tag : juce::String ("en");
   #endif
}

juce::String countryCode()
{
   #if JUCE_WINDOWS
    wchar_t buffer[16] = {};
    if (GetLocaleInfoW (LOCALE_USER_DEFAULT, LOCALE_SISO3166CTRYNAME, buffer, 16) > 0)
        return juce::String (buffer);
    return "US";
   #else
    // LANGUAGE plays no part here, and a locale without a territory, such as "de", also ends as
    // "US".
    const auto territory = territoryOfLocaleName (effectiveLocaleName ({ "LC_ALL", "LC_MESSAGES", "LANG" }));
    return territory.isNotEmpty() ? territory : juce::String ("US");
   #endif
}
} // namespace UserLocale
