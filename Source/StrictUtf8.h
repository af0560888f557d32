#pragma once

#include <string_view>

// The framework's strings size their copies by decoding and fill them byte by byte: on bytes
// that are not UTF-8 the two disagree and the copy is overrun. Text from outside the plug-in
// is checked with this before it becomes one.
namespace StrictUtf8
{
// UTF-8 as the standard defines it: no overlong forms (which a reader may take for the ASCII
// characters they spell), no surrogates, nothing above U+10FFFF, no sequence cut short.
bool isStrictUtf8 (std::string_view text);
} // namespace StrictUtf8
