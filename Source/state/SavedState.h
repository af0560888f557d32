#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// The saved state: the framework's "VC2!" XML block holding one MYPLUGINSETTINGS element.
// Projects already saved by users depend on this layout byte for byte.
namespace SavedState
{
// The two parameters' normalised values.
struct Values
{
    float enable = 1.0f;
    float gain = 0.5f;
};

// The block for the switch's state and the gain parameter's value.
void write (bool enabled, float gain, juce::MemoryBlock& destination);

// What a block restores, each value within 0..1; a missing attribute, or one that reads as
// not-a-number, keeps the current value. Nothing when the block is no state of ours or
// cannot be read safely.
std::optional<Values> read (const void* data, int sizeInBytes, Values current);
} // namespace SavedState
