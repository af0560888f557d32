#pragma once

// The processor's editor inside a CLAP host's window: embedded (the host's window is its
// parent), at a fixed size, the face's at the display scale. When the face changes size (the
// notice strip), the host is asked to follow.

#include <juce_audio_processors/juce_audio_processors.h>

#include <clap/ext/gui.h>

#include <cstdint>
#include <memory>

class ClapEditor final : private juce::Component,
                         private juce::ComponentListener
{
public:
    ClapEditor (juce::AudioProcessor&, const clap_host_t&, const clap_host_gui_t*, double scale);
    ~ClapEditor() override;

    // The window system this build embeds in ("x11", or "win32" on Windows).
    static const char* windowApi() noexcept;

    void setScale (double scale);
    std::uint32_t width() const noexcept { return (std::uint32_t) getWidth(); }
    std::uint32_t height() const noexcept { return (std::uint32_t) getHeight(); }
    bool setParent (const clap_window_t&);
    void show (bool visible);

private:
    void fitToEditor();
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    juce::AudioProcessor& processor;
    const clap_host_t& host;
    const clap_host_gui_t* hostGui;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
