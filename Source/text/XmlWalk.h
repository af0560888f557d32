#pragma once

#include <cstdint>
#include <string_view>

// A walk over XML text that takes the steps the framework's reader (JUCE 7.0.5's XmlDocument)
// would take, without building anything, to learn what reading it would cost before the
// reader sees it. The reader recurses once for every level of nesting, so a deep text
// overflows the stack of whichever thread reads it; and it grows an attribute's value one
// piece at a time, copying it whole at each entity, so that cost grows with the square of
// the entities. The walk follows the reader's own rules, quirks included (an unknown entity
// runs to the next ';', a decimal reference swallows the next twelve characters), because
// markup that the walk took for a value and the reader for elements would go uncounted.
namespace XmlWalk
{
struct Cost
{
    // The deepest element the reader would make (the root is 1).
    int depth = 0;

    // Characters the reader would handle, copies of growing values included.
    std::int64_t work = 0;

    // The reader's path depends on something outside the text: a character beyond ASCII where
    // it tells names and white space apart by the process's locale, or a step past the text's
    // end. Such text is never read.
    bool undetermined = false;
};

// The walk stops once depth passes 'depthLimit' or work passes 'workLimit': what it found by
// then already rules the text out. The text is strict UTF-8 without a zero byte.
Cost walk (std::string_view text, int depthLimit, std::int64_t workLimit);
} // namespace XmlWalk
