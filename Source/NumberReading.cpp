#include "NumberReading.h"

namespace
{
// Unicode's White_Space characters: a superset of what any C library locale calls a space.
bool isUnicodeSpace (juce::juce_wchar c)
{
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a)
        || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}
} // namespace

namespace NumberReading
{
juce::String withoutLeadingSpace (const juce::String& text)
{
    auto start = text.getCharPointer();
    while (isUnicodeSpace (*start))
        ++start;
    return juce::String (start);
}
} // namespace NumberReading
