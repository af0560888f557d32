#pragma once

#include <juce_core/juce_core.h>

// Numbers in text from outside the plug-in (a saved state, the vendor's feed) read the same
// in every locale. The framework's number readers step over leading whitespace as the
// process's locale defines it (iswspace): in a UTF-8 locale they skip an ideographic space
// that the C locale stops at, and most hosts run in the user's locale.
namespace NumberReading
{
// The text after its leading whitespace, Unicode's whole set: what is left starts with a
// character no locale counts as a space.
juce::String withoutLeadingSpace (const juce::String& text);
} // namespace NumberReading
