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
} // namespace

bool canReadSafely (const char* utf8, int numBytes)
{
    if (utf8 == nullptr || numBytes <= 0)
        return true;

    if (! juce::CharPointer_UTF8::isValidString (utf8, numBytes))
        return false;

    const std::string_view text (utf8, ::strnlen (utf8, static_cast<size_t> (numBytes)));

    if (containsIgnoringCase (text, "<!entity"))
        return false;

    const auto firstElement = startOfFirstElement (text);
    return firstElement == std::string_view::npos || text.find ("<?", firstElement) == std::string_view::npos;
}
} // namespace XmlReading
