#pragma once

// The processor's parameters as a CLAP host knows them: each under an id derived from its
// parameter ID (the same in every build and version), with the framework's own texts. The
// host's changes arrive as events and are applied at the start of the block they come with;
// the editor's changes go back to the host as events, through the same queue in both
// directions a block.

#include <juce_audio_processors/juce_audio_processors.h>

#include <clap/ext/params.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class ClapParameters final : private juce::AudioProcessorListener
{
public:
    explicit ClapParameters (juce::AudioProcessor&);
    ~ClapParameters() override;

    // The id a parameter ID is known by (32-bit FNV-1a of its UTF-8 bytes).
    static clap_id idFor (const juce::String& parameterId) noexcept;

    // [main thread]
    std::uint32_t count() const noexcept { return (std::uint32_t) entries.size(); }
    bool info (std::uint32_t index, clap_param_info_t&) const;
    bool value (clap_id, double&) const noexcept;
    bool valueToText (clap_id, double, char* display, std::uint32_t size) const;
    bool textToValue (clap_id, const char* display, double&) const;

    // [audio thread, or main thread while inactive] The host's changes to the block's start,
    // then the editor's changes since the last call to the host. Neither allocates nor locks.
    void apply (const clap_input_events_t*) noexcept;
    void report (const clap_output_events_t*) noexcept;

    // While a state loads, the host learns of the new values by one rescan afterwards.
    void setLoadingState (bool loading) noexcept { loadingState = loading; }

    // Called on the editor's thread when a change of the editor's waits for the host.
    std::function<void()> onChangeForHost;

private:
    struct Entry
    {
        clap_id id;
        juce::AudioProcessorParameter* parameter;
    };

    // What the editor did to a parameter, waiting for the host.
    struct Change
    {
        std::uint16_t type; // a CLAP event type: gesture begin or end, or value
        clap_id id;
        double value;
    };

    juce::AudioProcessorParameter* find (clap_id) const noexcept;
    void queue (int index, std::uint16_t type, double value);

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

    juce::AudioProcessor& processor;
    std::vector<Entry> entries;
    bool loadingState = false;

    // One writer (the editor's thread), one reader (whoever calls report).
    static constexpr int queueSize = 256;
    juce::AbstractFifo fifo { queueSize };
    std::array<Change, queueSize> changes {};
};
