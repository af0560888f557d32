#include "XmlReading.h"

#include <algorithm>
#include <cctype>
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

    if (! juce::CharPointer_UTF8::isValidString (utf8, numBytes))
        return false;

    const std::string_view text (utf8, ::strnlen (utf8, static_cast<size_t> (numBytes)));

    if (containsIgnoringCase (text, "<!entity") || endsInsideHexReference (text))
        return false;

    const auto firstElement = startOfFirstElement (text);
    return firstElement == std::string_view::npos || text.find ("<?", firstElement) == std::string_view::npos;
}
} // namespace XmlReading
