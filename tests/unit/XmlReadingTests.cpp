// The guard in front of the framework's XML reader: the texts it refuses make the reader
// loop for ever or read past their end; the texts it accepts are read to the end.

#include "HangWatchdog.h"
#include "text/XmlReading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST (XmlReading, RefusesTheTextsTheReaderCannotTake)
{
    struct Case
    {
        const char* description;
        std::string text;
        bool readable;
    };

    const Case cases[] = {
        { "an element", "<A b=\"1\"/>", true },
        { "declaration and element", "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <A b=\"1\"/>", true },
        { "instructions and comments before the element", "<?xml version=\"1.0\"?><?style x?><!-- c --><?y?><A/>", true },
        { "a document type without entities", "<!DOCTYPE A><A>b</A>", true },
        { "a character reference for '<'", "<A>&#60;?x?>b</A>", true },
        { "Japanese text", "<A t=\"\xe3\x81\x8a\xe7\x9f\xa5\xe3\x82\x89\xe3\x81\x9b\"/>", true },
        { "a zero byte hides what follows", std::string ("<A/>") + '\0' + "<B><?x?>c</B>", true },
        { "empty", "", true },
        { "instruction inside the element", "<A><?x?>b</A>", false },
        { "instruction deeper inside", "<A><B> <?x?>b</B></A>", false },
        { "instruction with a gap after '<'", "< A><?x?>b</A>", false },
        { "instruction inside the element, nothing after it", "<A><?x?></A>", false },
        // Harmless to the reader, but the guard does not follow where the element ends.
        { "instruction after the element", "<A/><?x?>", false },
        { "an entity that brings one in", "<!DOCTYPE A [<!ENTITY e \"&lt;B>&lt;?x?>c&lt;/B>\">]><A>&e;</A>", false },
        { "an entity in upper case", "<!DOCTYPE A [<!entity e \"x\">]><A>&e;</A>", false },
        { "a hexadecimal reference cut off by the end", "<A>&#x4", false },
        { "a hexadecimal reference cut off with no digits", "<A b=\"&#X", false },
        { "a hexadecimal reference completed", "<A>&#x41;</A>", true },
        { "markup as an entity name, cut at a reference", "<A>&<B>&#x;</A>", false },
        { "an ampersand at the end", "<A>&", true },
        { "a decimal reference cut off by the end", "<A>&#65", true },
        { "a sequence cut short", "<A b=\"\xe3\"/>", false },
        { "an overlong '<' after '&'", "<A>&\xc0\xbc" "B>&#x;</A>", false },
        { "an overlong '?' after '<'", "<A><\xc0\xbfx?>b</A>", false },
        { "a surrogate", "<A>\xed\xa0\x80</A>", false },
        { "beyond U+10FFFF", "<A>\xf4\x90\x80\x80</A>", false },
        { "the largest character", "<A>\xf4\x8f\xbf\xbf</A>", true },
        { "a byte that is never UTF-8", "<A/>\xff", false },
        { "a hexadecimal reference cut off after eight digits", "<A>&#x12345678", false },
        { "the largest character as a reference", "<A b=\"&#x10FFFF;\"/>", true },
        { "the characters either side of the surrogates", "<A>&#xD7FF;&#57344;</A>", true },
        { "a reference with no ';' whose value is a character", "<A b=\"&#x41\"/>", true },
        { "a decimal reference cut off by the end of the text", "<A b=\"&#0", true },
    };

    for (const auto& xmlCase : cases)
        EXPECT_EQ (XmlReading::canReadSafely (xmlCase.text.data(), (int) xmlCase.text.size()), xmlCase.readable) << xmlCase.description;

    EXPECT_TRUE (XmlReading::canReadSafely (nullptr, 0));
}

TEST (XmlReading, TheReaderFinishesEveryAcceptedText)
{
    // The guard is only worth something if the framework then gets to the end.
    const HangWatchdog watchdog ("reading accepted XML", std::chrono::seconds (20));
    for (const auto* text : { "<?xml version=\"1.0\"?><?style x?><!-- c --><?y?><A><B/>t</A>", "<!DOCTYPE A><A>&#60;?x?>b</A>", "<A>&", "<A>&#65" })
    {
        ASSERT_TRUE (XmlReading::canReadSafely (text, (int) std::strlen (text))) << text;
        juce::parseXML (juce::String::fromUTF8 (text));
    }

    const auto document = juce::parseXML ("<?xml version=\"1.0\"?><?style x?><!-- c --><?y?><A><B/>t</A>");
    ASSERT_NE (document, nullptr);
    EXPECT_TRUE (document->hasTagName ("A") && document->getChildByName ("B") != nullptr);
}

// The reader stores a reference to anything that is no character as bytes that are not UTF-8,
// and every later copy of the text sizes them wrongly: such a reference is refused wherever
// it stands, with its ';' or without. (Without one, a decimal reference takes the next twelve
// characters, whatever they are, as digits; one that the end of the text cuts off first gives
// nothing, and is read safely: see the table above.)
TEST (XmlReading, RefusesReferencesToWhatIsNoCharacter)
{
    struct Reference
    {
        std::string text;
        bool decimal;
    };
    const Reference references[] = { { "&#0", true }, { "&#x0", false }, { "&#xD800", false }, { "&#55296", true },
                                     { "&#xDFFF", false }, { "&#x110000", false }, { "&#1114112", true }, { "&#xD000000", false },
                                     { "&#xFFFFFFFF", false }, { "&#4294967296", true }, { "&#x", false }, { "&#1\"", true },
                                     // a character (112) over eight characters, none (1 120 000) over twelve
                                     { "&#000001120000", true } };
    for (const auto& reference : references)
    {
        for (const auto& ending : { std::string (";"), std::string() })
        {
            const auto fullReference = reference.text + ending;
            std::vector<std::string> texts { "<A b=\"" + fullReference + "\" c=\"0000000000\"/>" };
            if (! (reference.decimal && ending.empty()))
                texts.insert (texts.end(), { "<A b=\"" + fullReference + "\"/>", "<A>" + fullReference + "</A>" });

            for (const auto& text : texts)
                EXPECT_FALSE (XmlReading::canReadSafely (text.data(), (int) text.size())) << text;
        }
    }
}
