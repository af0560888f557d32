#pragma once

// What the plug-in and its notice-page viewer say to each other over two pipes: one line of
// text per message, a word, then its fields, separated by single spaces.
//
// viewer to plug-in:  "navigate <question> <address>"  may the page go there? (answered below)
//                     "loaded <address>"               the page has finished loading
//                     "escape"                         the user pressed Escape in the page
// plug-in to viewer:  "allow <question>" | "refuse <question>"
//
// Addresses travel with every byte outside printable ASCII, space and '%' written as %XX.
// Plain C++ without the framework: the viewer program shares this file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace NoticePageProtocol
{
enum class Kind
{
    navigate,
    loaded,
    escape,
    allow,
    refuse
};

struct Message
{
    Kind kind = Kind::escape;
    std::uint64_t question = 0; // navigate, allow, refuse
    std::string address;        // navigate, loaded
};

// A line longer than this is no message of ours.
constexpr std::size_t maxLineLength = 65536;

// The line for a message, with its newline.
std::string format (const Message& message);

// The message in one line (without its newline); nothing when the line is not a well-formed
// message.
std::optional<Message> parse (std::string_view line);

// What a read of a pipe found.
enum class Reading
{
    open,   // all there was for now
    ended,  // the other side closed its end: it has ended or is ending
    broken  // it sent more than a message can be
};

// Collects bytes as they arrive and hands out whole lines.
class LineReader
{
public:
    void append (const char* bytes, std::size_t count);

    // Reads what a non-blocking pipe holds, at most `maxReads` reads of 4 KiB, so that a side
    // that writes without end cannot hold the reader, and adds the whole lines to `lines`.
    Reading readFrom (int fd, std::vector<std::string>& lines, int maxReads);

    // The next whole line without its newline, or nothing when none is complete yet.
    std::optional<std::string> nextLine();

    // True once the bytes received cannot be messages: a line beyond maxLineLength.
    bool overflowed() const { return tooLong; }

    // True while part of a line has arrived without its end.
    bool holdsPartOfALine() const { return ! pending.empty(); }

private:
    std::string pending;
    bool tooLong = false;
};
} // namespace NoticePageProtocol
