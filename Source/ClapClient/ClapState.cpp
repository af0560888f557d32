/*
 * Moves a state block through a host stream in loops that continue until all bytes are through or
 * a call fails.
 */
#include "ClapClient/ClapState.h"

#include <cstdint>

namespace
{
// The processor's state is under a hundred bytes; a stream that goes on past this is none of ours.
constexpr std::size_t largestState = 1 << 20;
} // namespace

bool ClapState::write (const clap_ostream_t& stream, const juce::MemoryBlock& state)
{
    if (stream.write == nullptr)
        return false;
    const auto* bytes = static_cast<const char*> (state.getData());
    std::size_t written = 0;
    while (written < state.getSize())
    {
        const auto result = stream.write (&stream, bytes + written, state.getSize() - written);
        // Zero counts as failure too: without progress the loop would never end.
        if (result <= 0)
            return false;
        written += (std::size_t) result;
    }
    return true;
}

std::optional<juce::MemoryBlock> ClapState::read (const clap_istream_t& stream)
{
    if (stream.read == nullptr)
        return std::nullopt;
    juce::MemoryBlock state;
    char chunk[4096];
    for (;;)
    {
        const auto result = stream.read (&stream, chunk, sizeof (chunk));
        // End of stream; an empty stream therefore yields an empty block, not a failure.
        if (result == 0)
            return state;
        // Checked before appending, so the block never outgrows the limit of 1048576 bytes.
        if (result < 0 || result > (std::int64_t) sizeof (chunk) || state.getSize() + (std::size_t) result > largestState)
            return std::nullopt;
        state.append (chunk, (std::size_t) result);
    }
}
