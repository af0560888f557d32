#pragma once

// The saved state through a CLAP host's streams: the processor's own block, byte for byte,
// as the other formats store it. A stream may take or give fewer bytes a call than asked.

#include <juce_core/juce_core.h>

#include <clap/stream.h>

#include <optional>

namespace ClapState
{
bool write (const clap_ostream_t&, const juce::MemoryBlock&);

// The whole stream, or nothing if it fails or holds more than a state of ours ever could.
std::optional<juce::MemoryBlock> read (const clap_istream_t&);
} // namespace ClapState
