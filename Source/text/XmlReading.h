#pragma once

// Framework guard (Source/FrameworkGuards/README.md). Answers: the XML reader overruns text that is not strict
//     UTF-8, loops for ever on a processing instruction inside an element, and reads references to
//     what is no character.
//     It also recurses once per level of nesting, and grows an attribute's value at a cost
//     that rises with the square of its entities.
// Found in: JUCE 7.0.5 (Debian's juce-modules-source).
// Proved by: tests/unit/XmlReadingTests.cpp, tests/unit/SavedStateTests.cpp
//     (RejectedBlocksChangeNothing), tests/fuzz/FuzzStateRestore.cpp, FuzzNoticeFeed.cpp.

#include <juce_core/juce_core.h>

#include <cstdint>

// A guard in front of the framework's XML reader for text from outside the plug-in: a
// saved state handed back by the host, or the vendor's notice feed.
namespace XmlReading
{
// Whether the framework's reader can take this text safely. It cannot when
// - the text is not strict UTF-8: the reader runs past the end of a sequence cut short, and
//   reads overlong forms as the characters they spell;
// - a processing instruction ("<?") stands after the first element has begun: the reader
//   never steps over one inside an element and loops for ever;
// - the text declares DTD entities, which could bring such an instruction in;
// - the text ends inside a hexadecimal character reference, or holds "&<" (the reader parses
//   what follows up to the next ';' on its own, where such a reference can end): the reader
//   then steps past the end.
// - elements nest deeper than 'maxDepth' (the root is 1): the reader recurses once a level,
//   and a few thousand levels overflow a thread's stack;
// - reading would cost more than 'maxWork' characters handled (see XmlWalk.h), or its path
//   depends on the process's locale.
// Reading stops at a zero byte, as the reader's does.
struct Limits
{
    int maxDepth;
    std::int64_t maxWork;
};

bool canReadSafely (const char* utf8, int numBytes, const Limits& limits);
} // namespace XmlReading
