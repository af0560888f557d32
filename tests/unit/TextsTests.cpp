/*
 * Checks how a language tag such as ja-JP decides the language of the texts and their typeface,
 * and how that tag is read from the locale's environment variables. The first two tests hand tags
 * straight to Texts; the last sets one variable at a time and asks UserLocale, so its expected
 * tags have the form the others feed in.
 */
#include "platform/UserLocale.h"
#include "ScopedEnvironment.h"
#include "gui/Texts.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

TEST (Texts, LanguageIsDecidedByTheFirstTwoCharactersCaseSensitively)
{
    using Texts::Language;
    // A tag shorter than two characters, or in the wrong case, falls back to English.
    const std::pair<const char*, Language> cases[] = {
        { "ja-JP", Language::japanese }, { "ja", Language::japanese },   { "zh-CN", Language::chinese },  { "zh-TW", Language::chinese },
        { "en-GB", Language::english },  { "de-DE", Language::english }, { "ko-KR", Language::english },  { "JA-jp", Language::english },
        { "", Language::english },       { "j", Language::english },
    };

    for (const auto& [displayLanguage, language] : cases)
        EXPECT_EQ (Texts::languageFor (displayLanguage), language) << displayLanguage;
}

TEST (Texts, TypefaceOnlyForJapaneseAndChinese)
{
    EXPECT_EQ (Texts::typefaceFor ("en-US"), "");
    EXPECT_EQ (Texts::typefaceFor ("ko-KR"), "");

    // Whatever is chosen is installed, so it draws, and sets Latin letters proportionally as
    // the Windows faces do: a fixed-width face makes the panels look like a terminal.
    const auto installed = juce::Font::findAllTypefaceNames();
    for (const auto* language : { "ja-JP", "zh-TW" })
    {
        const auto typeface = Texts::typefaceFor (language);
        ASSERT_TRUE (installed.contains (typeface)) << language << ": " << typeface << " (the set-up installs one)";
        const juce::Font font (typeface, 15.0f, juce::Font::plain);
        // In a fixed-width face ten i's are as wide as ten W's, a ratio of 1.
        EXPECT_LT (font.getStringWidthFloat ("iiiiiiiiii"), 0.6f * font.getStringWidthFloat ("WWWWWWWWWW")) << language << ": " << typeface;
    }
}

TEST (DisplayLanguage, ComesFromTheLocaleEnvironmentAsATag)
{
    struct Case
    {
        const char* variable;
        const char* value;
        const char* tag;
    };

    const Case cases[] = {
        { "LANGUAGE", "ja_JP:en", "ja-JP" }, { "LANGUAGE", "zh_TW", "zh-TW" }, { "LC_ALL", "de_DE.UTF-8", "de-DE" },
        { "LC_MESSAGES", "ko_KR", "ko-KR" }, { "LANG", "ja_JP.UTF-8", "ja-JP" }, { "LANG", "C", "en" },
        { "LANG", "POSIX", "en" },           { "LANG", "C.UTF-8", "en" },        { "LANGUAGE", "JA_jp", "JA-jp" },
        { "LANG", nullptr, "en" },
    };

    for (const auto& languageCase : cases)
    {
        // Has to live until displayLanguage has been called, and ends with each round before the
        // next variable is set.
        const auto locale = scopedLocale (languageCase.variable, languageCase.value);
        // Streaming a null pointer as text is undefined, so an unset value prints as an empty
        // string.
        EXPECT_EQ (UserLocale::displayLanguage(), languageCase.tag) << languageCase.variable << "=" << (languageCase.value ? languageCase.value : "");
    }
}
