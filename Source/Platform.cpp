/*
 * Finds the user's two-letter country code, from the Windows locale settings or elsewhere from the
 * locale environment variables, and falls back to "US" when that yields none.
 */
#include "Platform.h"

#if JUCE_WINDOWS
 #include <windows.h>
#endif

namespace Platform
{
namespace
{
// The Windows branch of countryCode() does not call this, so the attribute keeps that build free
// of an unused-function warning.
[[maybe_unused]] juce::String effectiveLocaleName (std::initializer_list<const char*> variables)
{
    // POSIX: the first of these that is set and not empty decides.
    for (const auto* variable : variables)
    {
        const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});
        if (value.isNotEmpty())
            return value;
    }
    return {};
}
} // namespace

// "de_at.UTF-8@euro" is cut to "de_at" and gives "AT"; "C" has no underscore and gives an empty
// string.
juce::String territoryOfLocaleName (const juce::String& localeName)
{
    // language[_territory][.codeset][@modifier]
    const auto withoutModifier = localeName.upToFirstOccurrenceOf ("@", false, false);
    const auto withoutCodeset = withoutModifier.upToFirstOccurrenceOf (".", false, false);

    if (! withoutCodeset.containsChar ('_'))
        return {};

    const auto language = withoutCodeset.upToFirstOccurrenceOf ("_", false, false);
    const auto territory = withoutCodeset.fromFirstOccurrenceOf ("_", false, false);

    // Numeric regions such as "es_419" fail the length test.
    if (language.isEmpty() || territory.length() != 2 || ! territory.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"))
        return {};

    return territory.toUpperCase();
}

juce::String countryCode()
{
   #if JUCE_WINDOWS
    wchar_t buffer[16] = {};
    if (GetLocaleInfoW (LOCALE_USER_DEFAULT, LOCALE_SISO3166CTRYNAME, buffer, 16) > 0)
        return juce::String (buffer);
    return "US";
   #else
    // One variable decides alone: LC_ALL=C with LANG=de_DE gives "US", not "DE".
    const auto territory = territoryOfLocaleName (effectiveLocaleName ({ "LC_ALL", "LC_MESSAGES", "LANG" }));
    return territory.isNotEmpty() ? territory : juce::String ("US");
   #endif
}
} // namespace Platform
