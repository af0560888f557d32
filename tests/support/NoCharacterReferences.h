#pragma once

// Character references to what is no character, which the framework's XML reader would store as
// bytes that are not UTF-8, overrun by every later copy of the text: every reader of outside
// XML (a saved state, the notice feed) refuses them wherever they stand, with their ';' or
// without. One list for all of them, so that a reference found to slip through one is tried
// against every other.

#include <string>
#include <vector>

namespace NoCharacterReferences
{
struct Reference
{
    const char* text; // without its ';'
    // Without its ';', a decimal reference takes the next twelve characters, whatever they
    // are, as its digits: it needs that many after it to be one.
    bool decimal;
};

inline const Reference all[] = {
    { "&#0", true },          { "&#x0", false },        { "&#xD800", false },   { "&#55296", true },
    { "&#xDFFF", false },     { "&#x110000", false },   { "&#1114112", true },  { "&#xD000000", false },
    { "&#xFFFFFFFF", false }, { "&#4294967296", true }, { "&#x", false },       { "&#1\"", true },
    // a character (112) over eight characters, none (1 120 000) over twelve
    { "&#000001120000", true },
};

// Each reference with its ';' and without.
inline std::vector<std::string> withAndWithoutTheirEnd()
{
    std::vector<std::string> texts;
    for (const auto& reference : all)
        for (const char* ending : { ";", "" })
            texts.push_back (std::string (reference.text) + ending);
    return texts;
}

// A saved state found by fuzzing: "VC2!", length 47, then an unterminated reference beyond
// U+10FFFF in an element never closed, with no zero byte after the text. 55 bytes.
inline std::string craftedStateBlock()
{
    return std::string ("VC2!\x2f\0\0\0<MYPLUGINSETTINGS dbEnable=\"&#xD000000\"00\x10" "0000\"", 55);
}
} // namespace NoCharacterReferences
