// The lines between the plug-in and its notice-page viewer.

#include "noticepage/NoticePageProtocol.h"

#include <gtest/gtest.h>

using NoticePageProtocol::Kind;
using NoticePageProtocol::Message;

// The text between two processes must stay one printable line for any address, so format escapes
// what could break it and parse must give back the original fields exactly.
TEST (NoticePageProtocol, MessagesSurviveTheirLineWhateverTheAddressHolds)
{
    const Message messages[] = {
        { Kind::navigate, 1, "http://127.0.0.1:8080/notice.html?a=1&b=2#top" },
        { Kind::navigate, 999999999999999999ull, "https://vendor.example/a page/\xe3\x81\x8a\xe7\x9f\xa5\xe3\x82\x89\xe3\x81\x9b%41\n\r\t" },
        { Kind::loaded, 0, "about:blank" },
        { Kind::navigate, 3, "http://a/\x7f%7F" },
        { Kind::escape, 0, {} },
        { Kind::allow, 42, {} },
        { Kind::refuse, 7, {} },
    };

    for (const auto& message : messages)
    {
        const auto line = NoticePageProtocol::format (message);
        ASSERT_FALSE (line.empty());
        EXPECT_EQ (line.back(), '\n');
        // Newlines and carriage returns in the address must leave as escapes; a raw one would end
        // the message early.
        EXPECT_EQ (line.find ('\n'), line.size() - 1) << "an address broke the line: " << line;
        for (const auto character : line.substr (0, line.size() - 1))
            EXPECT_TRUE (character >= 0x20 && character < 0x7f) << line;

        if (message.address.find ('\x7f') != std::string::npos)
        {
            // The byte 0x7f is written as %7F. A percent sign already in the address becomes %25,
            // so the text %7F leaves as %257F and parsing cannot mistake it for an escaped byte.
            EXPECT_NE (line.find ("/%7F%257F"), std::string::npos) << line;
        }

        const auto parsed = NoticePageProtocol::parse (std::string_view (line).substr (0, line.size() - 1));
        ASSERT_TRUE (parsed.has_value()) << line;
        EXPECT_EQ (parsed->kind, message.kind);
        EXPECT_EQ (parsed->question, message.question);
        EXPECT_EQ (parsed->address, message.address);
    }
}

TEST (NoticePageProtocol, AnythingElseIsNoMessage)
{
    // The number allows no sign, no leading zero and no nineteenth digit, though eighteen nines
    // pass above. Escapes need two upper-case hex digits, so %4a is refused.
    const char* const lines[] = {
        "",
        "navigate",
        "navigate 1",
        "navigate 1 ",
        "navigate x http://a/",
        "navigate 01 http://a/",
        "navigate -1 http://a/",
        "navigate 1234567890123456789 http://a/",
        "navigate 1 http://a/ b",
        "navigate 1 http://a/%4",
        "navigate 1 http://a/%zz",
        "navigate 1 http://a/%4a",
        "navigate  1 http://a/",
        "loaded",
        "loaded ",
        "escape now",
        "allow",
        "allow 1 2",
        "refuse 1.5",
        "NAVIGATE 1 http://a/",
        "garbage \x01\xff",
        "navigate 1 http://a/\x7f",
    };
    for (const auto* line : lines)
        EXPECT_FALSE (NoticePageProtocol::parse (line).has_value()) << '"' << line << '"';
}

TEST (NoticePageProtocol, TheReaderHandsOutWholeLinesAndRefusesEndlessOnes)
{
    NoticePageProtocol::LineReader reader;
    // The twelve bytes are one whole line of eight and the first four of the next, which the
    // reader must keep until the rest arrives.
    reader.append ("allow 1\nrefu", 12);
    EXPECT_EQ (reader.nextLine(), "allow 1");
    EXPECT_FALSE (reader.nextLine().has_value());
    EXPECT_TRUE (reader.holdsPartOfALine());
    reader.append ("se 2\n", 5);
    EXPECT_EQ (reader.nextLine(), "refuse 2");
    EXPECT_FALSE (reader.holdsPartOfALine());

    const std::string endless (NoticePageProtocol::maxLineLength + 1, 'x');
    reader.append (endless.data(), endless.size());
    EXPECT_TRUE (reader.overflowed());
    EXPECT_FALSE (reader.nextLine().has_value());

    NoticePageProtocol::LineReader later;
    // The limit applies to one line without its newline, not to the bytes appended at once: these
    // are maxLineLength + 9, and nothing overflows.
    const std::string atTheLimit = "allow 3\n" + std::string (NoticePageProtocol::maxLineLength, 'y') + "\n";
    later.append (atTheLimit.data(), atTheLimit.size());
    EXPECT_EQ (later.nextLine(), "allow 3");
    EXPECT_EQ (later.nextLine()->size(), NoticePageProtocol::maxLineLength);
    EXPECT_FALSE (later.overflowed());
}
