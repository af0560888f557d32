/*
 * Turns messages into lines of text and back, and cuts the bytes read from a pipe into such lines.
 * format and parse are mirror images: both use the same word table and the same test for which
 * bytes need escaping, so a change to one side must be matched on the other. LineReader knows
 * nothing of messages: readFrom passes bytes to append, then empties the buffer through nextLine,
 * and its caller parses the lines. Malformed text gives an empty optional; an overlong line stops
 * the reader for good.
 */
#include "noticepage/NoticePageProtocol.h"

#include <array>
#include <cerrno>
#include <unistd.h>

namespace NoticePageProtocol
{
namespace
{
constexpr char hexDigits[] = "0123456789ABCDEF";

// Space is excluded because it separates fields, control bytes because newline ends the line, and
// '%' because it starts an escape.
bool travelsAsItIs (unsigned char byte) { return byte > 0x20 && byte < 0x7f && byte != '%'; }

std::string escaped (std::string_view address)
{
    std::string text;
    text.reserve (address.size());
    for (const auto character : address)
    {
        // Plain char may be signed, and a negative value would index outside hexDigits. Byte 0xC3
        // gives 12 and 3, written "%C3".
        const auto byte = static_cast<unsigned char> (character);
        if (travelsAsItIs (byte))
            text += character;
        else
            text.append ({ '%', hexDigits[byte >> 4], hexDigits[byte & 15] });
    }
    return text;
}

// Lower-case digits give -1, so "%c3" is refused; escaped writes upper case.
int hexValue (char digit)
{
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

std::optional<std::string> unescaped (std::string_view text)
{
    // An empty address is refused, so a line formatted with one does not parse back.
    if (text.empty())
        return std::nullopt;

    std::string address;
    address.reserve (text.size());
    for (std::size_t index = 0; index < text.size(); ++index)
    {
        const auto byte = static_cast<unsigned char> (text[index]);
        if (byte == '%')
        {
            // Both digits must be there: "%4" stops here (0 + 2 >= 2), "%41" goes on and becomes
            // 'A'.
            if (index + 2 >= text.size())
                return std::nullopt;
            const int high = hexValue (text[index + 1]), low = hexValue (text[index + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            address += static_cast<char> (high * 16 + low);
            index += 2;
        }
        else if (travelsAsItIs (byte))
            address += text[index];
        else
            return std::nullopt;
    }
    return address;
}

// Decimal digits only, no sign, no leading zero, at most 18 digits: never the locale's reading.
std::optional<std::uint64_t> questionNumber (std::string_view text)
{
    // Eighteen nines still fit in 64 bits, so the sum below cannot overflow. Question 0 is refused
    // as well.
    if (text.empty() || text.size() > 18 || text.front() == '0')
        return std::nullopt;
    std::uint64_t number = 0;
    for (const auto digit : text)
    {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t> (digit - '0');
    }
    return number;
}

// A new kind needs an entry here and a case in both switches below.
constexpr std::array<std::pair<Kind, std::string_view>, 5> words { { { Kind::navigate, "navigate" },
                                                                      { Kind::loaded, "loaded" },
                                                                      { Kind::escape, "escape" },
                                                                      { Kind::allow, "allow" },
                                                                      { Kind::refuse, "refuse" } } };
} // namespace

std::string format (const Message& message)
{
    std::string line;
    for (const auto& [kind, word] : words)
        if (kind == message.kind)
            line = word;

    switch (message.kind)
    {
        case Kind::navigate: line += ' ' + std::to_string (message.question) + ' ' + escaped (message.address); break;
        case Kind::loaded:   line += ' ' + escaped (message.address); break;
        case Kind::allow:
        case Kind::refuse:   line += ' ' + std::to_string (message.question); break;
        case Kind::escape:   break;
    }
    return line + '\n';
}

std::optional<Message> parse (std::string_view line)
{
    const auto firstSpace = line.find (' ');
    const auto word = line.substr (0, firstSpace);
    const auto rest = firstSpace == std::string_view::npos ? std::string_view() : line.substr (firstSpace + 1);
    // Tells "escape" from "escape " with a trailing space, whose rest is empty too; the second is
    // refused.
    const bool hasRest = firstSpace != std::string_view::npos;

    Message message;
    bool known = false;
    for (const auto& [kind, name] : words)
        if (name == word)
        {
            message.kind = kind;
            known = true;
        }
    if (! known)
        return std::nullopt;

    switch (message.kind)
    {
        case Kind::escape:
            if (hasRest)
                return std::nullopt;
            return message;

        case Kind::allow:
        case Kind::refuse:
            // An extra field fails here, since a space is no digit: "allow 7 x" gives nothing.
            if (const auto number = questionNumber (rest))
            {
                message.question = *number;
                return message;
            }
            return std::nullopt;

        case Kind::loaded:
            if (auto address = unescaped (rest))
            {
                message.address = std::move (*address);
                return message;
            }
            return std::nullopt;

        case Kind::navigate:
        {
            const auto secondSpace = rest.find (' ');
            if (secondSpace == std::string_view::npos)
                return std::nullopt;
            const auto number = questionNumber (rest.substr (0, secondSpace));
            auto address = unescaped (rest.substr (secondSpace + 1));
            if (! number || ! address)
                return std::nullopt;
            message.question = *number;
            message.address = std::move (*address);
            return message;
        }
    }
    return std::nullopt;
}

void LineReader::append (const char* bytes, std::size_t count)
{
    if (tooLong)
        return;
    pending.append (bytes, count);
    const auto end = pending.find ('\n');
    // Measures the first line held, without its newline: 65536 bytes pass, 65537 do not. Lines
    // behind it are measured in nextLine.
    if ((end == std::string::npos ? pending.size() : end) > maxLineLength)
    {
        tooLong = true;
        pending.clear();
    }
}

std::optional<std::string> LineReader::nextLine()
{
    const auto end = pending.find ('\n');
    if (tooLong || end == std::string::npos)
        return std::nullopt;
    std::string line = pending.substr (0, end);
    pending.erase (0, end + 1);
    // The following line has just come to the front and is measured now. If it is too long, the
    // line already taken is still returned.
    if (const auto next = pending.find ('\n'); (next == std::string::npos ? pending.size() : next) > maxLineLength)
    {
        tooLong = true;
        pending.clear();
    }
    return line;
}
// Lines completed before an end or an overlong line are still in `lines`, so handle them before
// acting on the result. The open result can also mean that maxReads ran out with bytes left in the
// pipe.
Reading LineReader::readFrom (int fd, std::vector<std::string>& lines, int maxReads)
{
    char bytes[4096];
    for (int done = 0; done < maxReads; ++done)
    {
        const auto count = read (fd, bytes, sizeof bytes);
        // An interrupted read counts towards maxReads.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // Zero is end of file; any other error is treated as the end too.
        if (count <= 0)
            return Reading::ended;

        append (bytes, static_cast<std::size_t> (count));
        while (auto line = nextLine())
            lines.push_back (std::move (*line));
        // Checked after the loop because nextLine can find the overlong line as well as append.
        if (overflowed())
            return Reading::broken;
    }
    return Reading::open;
}
} // namespace NoticePageProtocol
