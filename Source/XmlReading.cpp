#include "XmlReading.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace XmlReading
{
namespace
{
bool containsIgnoringCase (std::string_view text, std::string_view lowerCaseWord)
{
    const auto found = std::search (text.begin(), text.end(), lowerCaseWord.begin(), lowerCaseWord.end(),
                                    [] (char a, char b) { return std::tolower (static_cast<unsigned char> (a)) == b; });
    return found != text.end();
}

// UTF-8 as the standard defines it: no overlong forms (the reader would take "\xc0\xbc" for
// '<', past every check below), no surrogates, nothing above U+10FFFF, no sequence cut short.
bool isStrictUtf8 (std::string_view text)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char> (text[i]);
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t length = 0;
        std::uint32_t value = 0, smallest = 0;
        if ((lead & 0xe0) == 0xc0)      { length = 2; value = lead & 0x1fu; smallest = 0x80; }
        else if ((lead & 0xf0) == 0xe0) { length = 3; value = lead & 0x0fu; smallest = 0x800; }
        else if ((lead & 0xf8) == 0xf0) { length = 4; value = lead & 0x07u; smallest = 0x10000; }
        else return false;

        if (text.size() - i < length)
            return false;

        for (size_t k = 1; k < length; ++k)
        {
            const auto next = static_cast<unsigned char> (text[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3fu);
        }

        if (value < smallest || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

// Where the first element begins: a '<' that opens neither an instruction nor a
// declaration or comment ("<?", "<!").
size_t startOfFirstElement (std::string_view text)
{
    for (size_t i = text.find ('<'); i != std::string_view::npos && i + 1 < text.size(); i = text.find ('<', i + 1))
        if (text[i + 1] != '?' && text[i + 1] != '!')
            return i;

    return std::string_view::npos;
}
// A hexadecimal character reference ("&#x" and up to eight digits) that the end of the text
// cuts off: the reader steps over the terminating zero.
bool endsInsideHexReference (std::string_view text)
{
    const auto ampersand = text.rfind ('&');
    if (ampersand == std::string_view::npos)
        return false;

    const auto reference = text.substr (ampersand + 1);
    if (reference.size() < 2 || reference[0] != '#' || (reference[1] != 'x' && reference[1] != 'X'))
        return false;

    const auto digits = reference.substr (2);
    return digits.size() <= 8
        && std::all_of (digits.begin(), digits.end(), [] (char c) { return std::isxdigit (static_cast<unsigned char> (c)) != 0; });
}
} // namespace

bool canReadSafely (const char* utf8, int numBytes)
{
    if (utf8 == nullptr || numBytes <= 0)
        return true;

    const std::string_view text (utf8, ::strnlen (utf8, static_cast<size_t> (numBytes)));
    if (! isStrictUtf8 (text))
        return false;

    // "&<" is never XML; the reader takes it for an unknown entity and parses the entity's name
    // as markup of its own, where a reference can end without its terminator.
    if (containsIgnoringCase (text, "<!entity") || text.find ("&<") != std::string_view::npos || endsInsideHexReference (text))
        return false;

    const auto firstElement = startOfFirstElement (text);
    return firstElement == std::string_view::npos || text.find ("<?", firstElement) == std::string_view::npos;
}
} // namespace XmlReading
