/*
 * Picks a typeface name from the display language's prefix; outside Windows it also looks through
 * the installed typefaces.
 */
#include "Texts.h"

#include <juce_graphics/juce_graphics.h>

namespace Texts
{
namespace
{
juce::String firstInstalled (const juce::StringArray& candidates)
{
    const auto installed = juce::Font::findAllTypefaceNames();
    // The order of the candidates is the order of preference.
    for (const auto& name : candidates)
        if (installed.contains (name))
            return name;
    return {};
}
} // namespace

juce::String typefaceFor (const juce::String& displayLanguage)
{
    // Case-sensitive, first two characters only.
    const char* named = displayLanguage.startsWith ("zh") ? "Microsoft YaHei UI"
                      : displayLanguage.startsWith ("ja") ? "Meiryo UI"
                                                          : nullptr;
    if (named == nullptr)
        return {};

   #if JUCE_WINDOWS
    return named;
   #else
    const auto chinese = displayLanguage.startsWith ("zh");
    const auto found = firstInstalled ({ named, chinese ? "Noto Sans CJK SC" : "Noto Sans CJK JP", "Noto Sans CJK JP", "Droid Sans Fallback" });
    // With no candidate installed the preferred name is returned anyway, so a Chinese or Japanese
    // display language never gets an empty name.
    return found.isNotEmpty() ? found : juce::String (named);
   #endif
}
} // namespace Texts
