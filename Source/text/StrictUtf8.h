#pragma once

// Framework guard (Source/FrameworkGuards/README.md). Answers: the strings overrun their copies of bytes that
//     are not UTF-8 (shared by the XML guard, the number reader and the viewer messages).
// Found in: JUCE 7.0.5 (Debian's juce-modules-source).
// Proved by: tests/unit/XmlReadingTests.cpp, tests/network/NoticeFeedTests.cpp (the feed field
//     table), tests/editor/NoticePageFaultTests.cpp.

#include <cstdint>
#include <optional>
#include <string_view>

// The framework's strings size their copies by decoding and fill them byte by byte: on bytes
// that are not UTF-8 the two disagree and the copy is overrun. Text from outside the plug-in
// is checked with this before it becomes one, and read with it where it may not be UTF-8.
namespace StrictUtf8
{
// UTF-8 as the standard defines it: no overlong forms (which a reader may take for the ASCII
// characters they spell), no surrogates, nothing above U+10FFFF, no sequence cut short.
bool isStrictUtf8 (std::string_view text);

// The value of the sequence that starts at 'at', which moves past it; nothing, with 'at'
// unmoved, where no well-formed sequence starts (overlong forms and values beyond Unicode
// are decoded as they are written).
std::optional<std::uint32_t> decodeAt (std::string_view text, std::size_t& at);

// A Unicode scalar value: not zero or negative, not a surrogate, not beyond U+10FFFF.
constexpr bool isCharacter (std::int64_t value)
{
    return value > 0 && value <= 0x10ffff && ! (value >= 0xd800 && value <= 0xdfff);
}
} // namespace StrictUtf8
