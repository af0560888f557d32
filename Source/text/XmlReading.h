#pragma once

// Framework guard (Source/FrameworkGuards/README.md). Answers: the XML reader overruns text that is not strict
//     UTF-8, loops for ever on a processing instruction inside an element, and reads references to
//     what is no character.
// Found in: JUCE 7.0.5 (Debian's juce-modules-source).
// Proved by: tests/unit/XmlReadingTests.cpp, tests/unit/SavedStateTests.cpp
//     (RejectedBlocksChangeNothing), tests/fuzz/FuzzStateRestore.cpp, FuzzNoticeFeed.cpp.

#include <juce_core/juce_core.h>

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
// Reading stops at a zero byte, as the reader's does.
bool canReadSafely (const char* utf8, int numBytes);
} // namespace XmlReading
