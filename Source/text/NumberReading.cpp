#include "text/NumberReading.h"

#include "text/StrictUtf8.h"

#include <string>

namespace
{
// Unicode's White_Space characters: a superset of what any C library locale calls a space.
bool isUnicodeSpace (juce::juce_wchar c) noexcept
{
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a)
        || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

// Byte offset of the first character after the leading whitespace of UTF-8 text. A byte
// that starts no well-formed sequence ends the search; the number reader then stops there.
size_t endOfLeadingSpace (const std::string& text)
{
    size_t at = 0;
    for (size_t next = 0; next < text.size(); at = next)
    {
        const auto character = StrictUtf8::decodeAt (text, next);
        if (! character || ! isUnicodeSpace (static_cast<juce::juce_wchar> (*character)))
            break;
    }
    return at;
}

// The framework's number reader overflows an int on an exponent of more than nine digits.
void boundExponent (std::string& text, size_t at)
{
    const auto isDigit = [&text] (size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };

    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    while (isDigit (at) || (at < text.size() && text[at] == '.'))
        ++at;
    if (at >= text.size() || (text[at] != 'e' && text[at] != 'E'))
        return;
    if (++at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;

    const size_t exponentStart = at;
    while (at < text.size() && text[at] == '0')
        ++at; // leading zeros are not counted
    const size_t significantStart = at;
    while (isDigit (at))
        ++at;
    if (at - significantStart > 9)
        text.replace (exponentStart, at - exponentStart, "999999999");
}
} // namespace

namespace NumberReading
{
double readDouble (const juce::String& text)
{
#if TANDREL_WITHOUT_NUMBER_READING // taken out: the framework's own reader
    return text.getDoubleValue();
#endif
    auto bytes = text.toStdString();
    const auto start = endOfLeadingSpace (bytes);
    boundExponent (bytes, start);
    return juce::CharacterFunctions::getDoubleValue (juce::CharPointer_UTF8 (bytes.c_str() + start));
}

int readInt (const juce::String& text)
{
#if TANDREL_WITHOUT_NUMBER_READING // taken out: the framework's own reader
    return text.getIntValue();
#endif
    const auto bytes = text.toStdString();
    return juce::CharacterFunctions::getIntValue<int> (juce::CharPointer_UTF8 (bytes.c_str() + endOfLeadingSpace (bytes)));
}
} // namespace NumberReading
