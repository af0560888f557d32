#include "text/XmlReading.h"

#include "text/StrictUtf8.h"
#include "text/XmlWalk.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>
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

// The value the reader gives a character reference whose "&#" stands at 'ampersand', worked
// out as the reader does: a hexadecimal one takes up to eight digits and stops at the first
// other character; a decimal one takes up to twelve characters before its ';', whatever they
// are, each as its distance from '0'. A decimal one that the end of the text cuts off gives
// nothing.
std::optional<std::int64_t> referenceValue (std::string_view text, size_t ampersand)
{
    size_t at = ampersand + 2;
    std::int64_t value = 0;

    if (at < text.size() && (text[at] == 'x' || text[at] == 'X'))
    {
        for (int digits = 0; ++at < text.size() && text[at] != ';' && digits < 8; ++digits)
        {
            const auto digit = juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (text[at]));
            if (digit < 0)
                break;
            value = (value << 4) | digit;
        }
        return value;
    }

    if (at >= text.size() || text[at] < '0' || text[at] > '9')
        return std::nullopt; // not a reference to the reader: it keeps the '&'

    for (int characters = 0; at < text.size() && text[at] != ';'; ++characters)
    {
        if (characters == 12)
            return value;
        value = value * 10 + (static_cast<std::int64_t> (StrictUtf8::decodeAt (text, at).value_or (0)) - '0'); // strict UTF-8 by now
    }
    return at < text.size() ? std::optional<std::int64_t> (value) : std::nullopt;
}

// A character reference the reader would turn into something that is no character: zero, a
// surrogate or a value beyond U+10FFFF (which it stores as bytes that are not UTF-8, and
// which every later copy of the text then sizes wrongly), or a negative value from a
// decimal reference holding other characters.
bool holdsReferenceToNoCharacter (std::string_view text)
{
    for (auto ampersand = text.find ("&#"); ampersand != std::string_view::npos; ampersand = text.find ("&#", ampersand + 1))
    {
        const auto value = referenceValue (text, ampersand);
        if (value.has_value() && ! StrictUtf8::isCharacter (*value))
            return true;
    }
    return false;
}
} // namespace

bool canReadSafely (const char* utf8, int numBytes, const Limits& limits)
{
#if TANDREL_WITHOUT_XML_READING // taken out: every text goes to the framework's reader
    return true;
#endif
    if (utf8 == nullptr || numBytes <= 0)
        return true;

    const std::string_view text (utf8, ::strnlen (utf8, static_cast<size_t> (numBytes)));
    if (! StrictUtf8::isStrictUtf8 (text))
        return false;

    // "&<" is never XML; the reader takes it for an unknown entity and parses the entity's name
    // as markup of its own, where a reference can end without its terminator.
    if (containsIgnoringCase (text, "<!entity") || text.find ("&<") != std::string_view::npos || endsInsideHexReference (text)
        || holdsReferenceToNoCharacter (text))
        return false;

    const auto firstElement = startOfFirstElement (text);
    if (firstElement != std::string_view::npos && text.find ("<?", firstElement) != std::string_view::npos)
        return false;

    const auto cost = XmlWalk::walk (text, limits.maxDepth, limits.maxWork);
    return ! cost.undetermined && cost.depth <= limits.maxDepth && cost.work <= limits.maxWork;
}
} // namespace XmlReading
