#pragma once

// Framework guard (Source/FrameworkGuards/README.md). Answers: the number readers skip leading space by the
//     process's locale and read huge exponents slowly.
// Found in: JUCE 7.0.5 (Debian's juce-modules-source).
// Proved by: tests/unit/SavedStateTests.cpp (NumbersReadAndWriteTheSameInEveryHostLocale,
//     EveryUnicodeSpaceBeforeANumberIsSteppedOverInEveryHostLocale).

#include <juce_core/juce_core.h>

// Numbers in text from outside the plug-in (a saved state, the vendor's feed) read the same
// in every locale. The framework's number readers step over leading whitespace as the
// process's locale defines it (iswspace): in a UTF-8 locale they skip an ideographic space
// that the C locale stops at, and most hosts run in the user's locale. Here every character
// of Unicode's White_Space set is stepped over first, so the framework's reader never meets
// one. The text is read where it lies, by byte offset: no second string is built from a
// pointer into it.
namespace NumberReading
{
// A decimal number as the framework's String::getDoubleValue reads it. An exponent of more
// than nine significant digits, which overflows the framework's reader, is read as nine 9s:
// past 1e999999999 every double is 0 or infinite anyway.
double readDouble (const juce::String& text);

// An integer as the framework's String::getIntValue reads it: leading digits, else 0.
int readInt (const juce::String& text);
} // namespace NumberReading
