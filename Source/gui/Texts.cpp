#include "gui/Texts.h"

#include <juce_graphics/juce_graphics.h>

namespace Texts
{
namespace
{
const juce::String productName = JucePlugin_Name; // from the build (cmake/Identity.cmake)
// From the build (cmake/Identity.cmake), like every other place that names the version.
const juce::String version = JucePlugin_VersionString;
const juce::String copyrightLine = "Copyright (C) QUILLFEN-AUDIO. All rights reserved.";

struct LanguageTable
{
    const char* aboutTitleBefore;
    const char* aboutTitleAfter;
    const char* credits[4];
    const char* updateTitleBefore;
    const char* updateTitleAfter;
    const char* updateMessage;
    const char* yes;
    const char* no;
    // For screen readers.
    const char* faceDescription;
    const char* gain;
    const char* enable;
    const char* leftLevel;
    const char* rightLevel;
    const char* silent;
    const char* belowBand;
    const char* band;
    const char* aboveBand;
};

// Every text of every language, in one place for translators. The product name goes
// between the two parts of each title; spaces are exactly as shown.
const LanguageTable japanese {
    "", "について",
    { "サウンドデザイン : アーロ・ヴェン", "UIデザイン : オリマック", "開発 : QUILLFEN-AUDIO（クイルフェン・オーディオ）", "販売 : （株）ブレンウィック" },
    "新しいバージョンの", "がリリースされています",
    "Webサイトから新しいバージョンを入手しますか？ ",
    "はい", "いいえ",
    "サイドチェーン入力をトラックの信号に混ぜます。", "ゲイン", "有効", "左レベル", "右レベル",
    "無音", "{high} dB 未満", "{low} ～ {high} dB", "{low} dB 以上",
};

const LanguageTable chinese {
    "关于", "",
    { "声音设计 : Arlo Venn", "UI设计 : Orrimack", "发展 : QUILLFEN-AUDIO", "销售 : Brenwick Corp." },
    "新", "发布",
    "你想获得新版本吗？",
    "是的", "没有",
    "将侧链输入混入音轨的信号。", "增益", "启用", "左声道电平", "右声道电平",
    "无声", "低于 {high} dB", "{low} 至 {high} dB", "{low} dB 及以上",
};

const LanguageTable english {
    "About ", "",
    { "Sound design : Arlo Venn", "UI Design : Orrimack", "Development : QUILLFEN-AUDIO", "Distribute : Brenwick Corp." },
    "New ", " is released",
    "Do you want to get the new version ? ",
    "Yes, open the webpage", "No, check later",
    "Mixes the sidechain input into the track's signal.", "Gain", "Enable", "Left level", "Right level",
    "silent", "below {high} dB", "{low} to {high} dB", "{low} dB and above",
};

const LanguageTable& tableFor (Language language)
{
    switch (language)
    {
        case Language::japanese: return japanese;
        case Language::chinese:  return chinese;
        case Language::english:  break;
    }
    return english;
}

juce::String text (const char* utf8) { return juce::String::fromUTF8 (utf8); }

[[maybe_unused]] juce::String firstInstalled (const juce::StringArray& candidates)
{
    const auto installed = juce::Font::findAllTypefaceNames();
    for (const auto& name : candidates)
        if (installed.contains (name))
            return name;
    return {};
}
} // namespace

Language languageFor (const juce::String& displayLanguage)
{
    if (displayLanguage.startsWith ("ja"))
        return Language::japanese;
    if (displayLanguage.startsWith ("zh"))
        return Language::chinese;
    return Language::english;
}

juce::String typefaceFor (const juce::String& displayLanguage)
{
    const auto language = languageFor (displayLanguage);
    if (language == Language::english)
        return {};

    const char* named = language == Language::chinese ? "Microsoft YaHei UI" : "Meiryo UI";

   #if JUCE_WINDOWS
    return named;
   #else
    // Framework workaround. Answers: on Linux the framework reads single TrueType and OpenType
    //     files, not font collections, and draws each text in one typeface, with no fallback.
    // Found in: JUCE 7.0.5. Proved by: tests/unit/TextsTests.cpp (TypefaceOnlyForJapaneseAndChinese),
    //     the Japanese and Chinese panels in tests/editor/DialogTests.cpp.
    // So the fallback must be one such face that holds Latin letters and the script. With
    // nothing suitable installed the default stays, rather than a name that draws nothing.
    // Proportional faces first, as the Windows ones are: faces with fixed-width Latin letters
    // set the panel's Latin text like a terminal and break words early.
    if (language == Language::chinese)
        return firstInstalled ({ named, "LXGW WenKai", "AR PL SungtiL GB", "AR PL KaitiM GB" });
    return firstInstalled ({ named, "IPAPGothic", "IPAexGothic", "VL PGothic" });
   #endif
}

AboutTexts aboutTexts (Language language)
{
    const auto& table = tableFor (language);

    juce::String message = "Version:" + version + "\n\n";
    for (const auto* credit : table.credits)
        message << text (credit) << "\n";
    message << "\n" << copyrightLine;

    return { text (table.aboutTitleBefore) + productName + text (table.aboutTitleAfter), message };
}

UpdateTexts updateTexts (Language language)
{
    const auto& table = tableFor (language);
    return { text (table.updateTitleBefore) + productName + text (table.updateTitleAfter), text (table.updateMessage), text (table.yes),
             text (table.no) };
}
AccessibilityTexts accessibilityTexts (Language language)
{
    const auto& table = tableFor (language);
    return { text (table.faceDescription), text (table.gain),      text (table.enable),    text (table.leftLevel), text (table.rightLevel),
             text (table.silent),          text (table.belowBand), text (table.band),      text (table.aboveBand) };
}
} // namespace Texts
