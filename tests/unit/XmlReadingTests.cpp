// The guard in front of the framework's XML reader: the texts it refuses make the reader
// loop for ever or read past their end; the texts it accepts are read to the end.

#include "HangWatchdog.h"
#include "NoCharacterReferences.h"
#include "XmlShapes.h"
#include "text/XmlReading.h"
#include "text/XmlWalk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using XmlShapes::depthOf;
using XmlShapes::repeated;

namespace
{
// Limits no text of the tables below comes near, for the cases that are about something else.
constexpr XmlReading::Limits anyLimits { 64, 1 << 26 };

bool readable (const std::string& text, const XmlReading::Limits& limits)
{
    return XmlReading::canReadSafely (text.data(), (int) text.size(), limits);
}
} // namespace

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
        EXPECT_EQ (XmlReading::canReadSafely (xmlCase.text.data(), (int) xmlCase.text.size(), anyLimits), xmlCase.readable) << xmlCase.description;

    EXPECT_TRUE (XmlReading::canReadSafely (nullptr, 0, anyLimits));
}

TEST (XmlReading, TheReaderFinishesEveryAcceptedText)
{
    // The guard is only worth something if the framework then gets to the end.
    const HangWatchdog watchdog ("reading accepted XML", std::chrono::seconds (20));
    for (const auto* text : { "<?xml version=\"1.0\"?><?style x?><!-- c --><?y?><A><B/>t</A>", "<!DOCTYPE A><A>&#60;?x?>b</A>", "<A>&", "<A>&#65" })
    {
        ASSERT_TRUE (XmlReading::canReadSafely (text, (int) std::strlen (text), anyLimits)) << text;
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
    for (const auto& reference : NoCharacterReferences::all)
    {
        for (const auto& ending : { std::string (";"), std::string() })
        {
            const auto fullReference = reference.text + ending;
            std::vector<std::string> texts { "<A b=\"" + fullReference + "\" c=\"0000000000\"/>" };
            if (! (reference.decimal && ending.empty()))
                texts.insert (texts.end(), { "<A b=\"" + fullReference + "\"/>", "<A>" + fullReference + "</A>" });

            for (const auto& text : texts)
                EXPECT_FALSE (XmlReading::canReadSafely (text.data(), (int) text.size(), anyLimits)) << text;
        }
    }
}

// The reader recurses once a level: tens of thousands of levels overflow any thread's stack.
// Each way of nesting below is counted as the reader nests it, also where a simpler count
// would take the elements for an attribute's value, a comment or character data.
TEST (XmlReading, RefusesTextNestedBeyondItsLimit)
{
    constexpr XmlReading::Limits limits { 8, 1 << 26 };
    struct Nesting
    {
        const char* description;
        std::function<std::string (int)> text; // a document nested this many levels deep
    };
    const Nesting nestings[] = {
        { "plain elements", [] (int levels) { return repeated ("<a>", levels); } },
        { "elements closed further on", [] (int levels) { return repeated ("<a>", levels) + repeated ("</a>", levels); } },
        { "a gap after each '<'", [] (int levels) { return repeated ("< a>", levels); } },
        { "'/>' inside each value", [] (int levels) { return repeated ("<a b=\"/>\">", levels); } },
        { "'</a>' inside each comment", [] (int levels) { return repeated ("<a><!-- </a> -->", levels); } },
        { "'</a>' inside character data", [] (int levels) { return repeated ("<a><![CDATA[</a>]]>", levels); } },
        { "a comment holding a quote inside each tag", [] (int levels) { return repeated ("<a b=\"1\" <!-- \" --> >", levels); } },
        // An unknown entity runs to the next ';', past the quote that seems to end its value;
        // the value that seems to follow is markup to the reader.
        { "elements after a value an entity runs past",
          [] (int levels) { return "<r><a b=\"&x\" c=';\" " + repeated ("<d>", levels - 1) + "'>"; } },
        // A reference without its ';' steps over the character after it, here the quote.
        { "elements after a value a decimal reference runs past",
          [] (int levels) { return "<r><a b=\"&#000000000065\" c=' \" " + repeated ("<d>", levels - 1) + "'>"; } },
        { "elements after a value a hexadecimal reference runs past",
          [] (int levels) { return "<r><a b=\"&#x41\" c=' \" " + repeated ("<d>", levels - 1) + "'>"; } },
    };

    for (const auto& nesting : nestings)
    {
        EXPECT_TRUE (readable (nesting.text (limits.maxDepth), limits)) << nesting.description << ", at the limit";
        EXPECT_FALSE (readable (nesting.text (limits.maxDepth + 1), limits)) << nesting.description << ", one level more";
        EXPECT_FALSE (readable (nesting.text (30000), limits)) << nesting.description << ", 30 000 levels";
    }

    EXPECT_TRUE (readable ("<r>" + repeated ("<a b=\"1\"/>", 20000) + "</r>", limits)) << "a wide document is not a deep one";
}

// The walk takes the reader's steps: on any text the reader reads to a document, it finds the
// depth of the tree the reader returns. Random texts of the pieces where the two could part.
TEST (XmlReading, TheWalkNestsAsTheReaderDoes)
{
    // Found by fuzzing: an unterminated comment where a name was due leaves the reader on what
    // follows "<!--", which it reads as a name.
    for (const auto* text : { "<<!----rr", "< <!--a", "<<?x" })
    {
        const auto document = juce::parseXML (juce::String (text));
        ASSERT_NE (document, nullptr) << text;
        EXPECT_EQ (XmlWalk::walk (text, 1000, 1 << 26).depth, depthOf (*document)) << text;
    }

    const std::vector<std::string> pieces { "<a>", "</a>", "<a/>", "< b>", "</b>", "<c d=\"", "<c d='", "\"", "'", ">", "/>", " e=",
                                            "&x", "&amp;", "&#1", "&#x4", ";", "<!--", "-->", "<![CDATA[", "]]>", " ", "t", "<", "=" };
    std::mt19937 random (2027);
    int documents = 0;
    for (int round = 0; round < 200000; ++round)
    {
        std::string text = "<r>";
        for (int length = std::uniform_int_distribution<int> (1, 24) (random); --length >= 0;)
            text += pieces[(size_t) std::uniform_int_distribution<size_t> (0, pieces.size() - 1) (random)];
        text += "</r>";

        const auto cost = XmlWalk::walk (text, 1000, 1 << 26);
        const auto document = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
        if (document == nullptr || cost.undetermined)
            continue;

        ++documents;
        ASSERT_EQ (cost.depth, depthOf (*document)) << text;
    }
    EXPECT_GT (documents, 10000) << "too few of the texts made documents to compare";
}

// The reader grows an attribute's value piece by piece, copying it whole at each entity: its
// cost rises with the square of the entities in one value, and a few megabytes of them take
// minutes. The same entities in text, or spread over many values, cost what their bytes do.
TEST (XmlReading, RefusesValuesThatCostTheSquareOfTheirEntities)
{
    constexpr XmlReading::Limits limits { 8, 1 << 26 };
    const HangWatchdog watchdog ("reading entity-laden XML", std::chrono::seconds (20));

    const auto oneValue = "<a b=\"" + repeated ("&amp;", 200000) + "\"/>";
    EXPECT_FALSE (readable (oneValue, limits)) << "a megabyte value of entities";

    const auto inText = "<a>" + repeated ("&amp;", 200000) + "</a>";
    const auto manyValues = "<r>" + repeated ("<a b=\"&amp;&amp;&amp;&amp;&amp;\"/>", 40000) + "</r>";
    for (const auto* text : { &inText, &manyValues })
    {
        ASSERT_TRUE (readable (*text, limits));
        EXPECT_NE (juce::parseXML (juce::String (text->c_str())), nullptr);
    }

    const auto valueWithAFewEntities = "<a b=\"" + repeated ("x", 500000) + repeated ("&lt;", 10) + "\"/>";
    EXPECT_TRUE (readable (valueWithAFewEntities, limits)) << "a long value with a few entities";
}

TEST (XmlReading, RefusesMarkupTheLocaleDecides)
{
    // The reader tells names and white space beyond ASCII apart by the process's locale: an
    // ideographic space between attributes is white space in one host and a fault in another.
    for (const auto* text : { "<a\xe3\x80\x80" "b=\"1\"/>", "<\xc3\xa9l\xc3\xa9ment/>", "<a \xc3\xa9=\"1\"/>", "\xe3\x80\x80<a/>" })
        EXPECT_FALSE (readable (text, anyLimits)) << text;

    for (const auto* text : { "<a b=\"\xe3\x80\x80\"/>", "<a>\xe3\x80\x80<b/>\xe3\x80\x80</a>", "<a><!-- \xc3\xa9 --></a>" })
        EXPECT_TRUE (readable (text, anyLimits)) << text;
}
