// Framework guard (see ../README.md). Answers: the VST3 wrapper reads the record of its own it
//     appends to a component's state (the host's bypass switch) at the length the record's last
//     bytes claim, unchecked: a state whose record claims more than the block holds makes it read
//     outside the block, and the record's tree is read with any depth, count and size it states.
//     A project file can crash the host that opens it.
// Found in: JUCE 7.0.5 (Debian's juce-modules-source), juce_VST3_Wrapper.cpp, setStateInformation.
// Proved by: tests/hosts/Vst3StateTests.cpp (AStateWhoseFrameworkRecordLiesIsRefused).

// The corrected copy of the wrapper (cmake/FrameworkFixes.cmake) asks this before it reads the
// record, and refuses the whole state, changing nothing, when the answer is no. The wrapper
// writes a tree named "JUCEPrivateData" with the switch as its one property and no children;
// a few more plain properties are let through, nothing else.

#include <juce_core/juce_core.h>

#include <cstring>

namespace juce
{
namespace
{
constexpr uint64 maxRecordBytes = 1024;
constexpr int maxProperties = 8;

// A property's value as var::writeToStream writes it: its size, then a kind of plain value
// (a whole number, a switch, a number with a fraction, a text) and the bytes it holds.
bool skipPlainValue (MemoryInputStream& in)
{
    const auto size = in.readCompressedInt();
    if (size < 1 || size > in.getNumBytesRemaining())
        return false;
    const auto kind = in.readByte();
    const bool plain = (kind >= 1 && kind <= 6) || kind == 9; // not an array (7) or a binary block (8)
    return plain && in.setPosition (in.getPosition() + size - 1);
}
} // namespace

bool tandrelPrivateStateIsReadable (const char* block, uint64 blockSize, uint64 recordSize, size_t identifierSize)
{
    // The record, its length field and the identifier after it, and a zero field before it.
    const uint64 framing = identifierSize + 2 * sizeof (uint64);
    if (recordSize > maxRecordBytes || blockSize < framing + recordSize)
        return false;
    if (recordSize == 0)
        return true;

    MemoryInputStream in (block + blockSize - identifierSize - sizeof (uint64) - recordSize, (size_t) recordSize, false);
    if (in.readString() != "JUCEPrivateData")
        return false;

    const auto properties = in.readCompressedInt();
    if (properties < 0 || properties > maxProperties)
        return false;
    for (int i = 0; i < properties; ++i)
        if (in.isExhausted() || in.readString().isEmpty() || ! skipPlainValue (in))
            return false;

    return ! in.isExhausted() && in.readCompressedInt() == 0 && in.isExhausted();
}
} // namespace juce
