#pragma once

// One instance of the plug-in as a CLAP host sees it: the processor made by the plug-in's
// factory function, its buses as audio ports, its parameters, its saved state and its editor,
// behind the C functions the host calls. No exception leaves any of them.

#include "ClapClient/ClapParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <clap/ext/audio-ports.h>
#include <clap/ext/state.h>
#include <clap/plugin.h>

#include <functional>
#include <memory>
#include <optional>

#if JUCE_LINUX || JUCE_BSD
 #include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>
#endif

class ClapEditor;
class ClapEventLoop;

class ClapPlugin final
{
public:
    // Null if the processor cannot be made.
    static const clap_plugin_t* create (const clap_host_t&, const clap_plugin_descriptor_t&) noexcept;

    ~ClapPlugin();

private:
    ClapPlugin (const clap_host_t&, const clap_plugin_descriptor_t&);
    static ClapPlugin& of (const clap_plugin_t*) noexcept;

    bool init();
    bool activate (double sampleRate, std::uint32_t maxFrames);
    void deactivate();
    clap_process_status process (const clap_process_t&) noexcept;
    template <typename Sample>
    void processIn (juce::AudioBuffer<Sample>& view, Sample** clap_audio_buffer_t::*data, const clap_process_t&) noexcept;
    const void* extension (const char* id) const noexcept;

    bool saveState (const clap_ostream_t&);
    bool loadState (const clap_istream_t&);

    bool createEditor();
    void destroyEditor();
    template <typename Work>
    void onMessageThread (Work&&);
    // False without an editor.
    bool withEditor (const std::function<bool (ClapEditor&)>&);

    // The plug-in's halves of the extensions.
    static const clap_plugin_audio_ports_t audioPorts;
    static const clap_plugin_params_t params;
    static const void* stateExtension() noexcept;
    static const void* latencyExtension() noexcept;
    static const void* notePortsExtension() noexcept;
    static const void* guiExtension() noexcept;

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
   #if JUCE_LINUX || JUCE_BSD
    // While no host drives the loop, the library's own message thread runs it.
    juce::SharedResourcePointer<juce::MessageThread> messageThread;
   #endif
    std::unique_ptr<juce::AudioProcessor> processor;
    ClapParameters parameters;

    const clap_host_t& host;
    clap_plugin_t plugin;
    const struct clap_host_params* hostParams = nullptr;
    const struct clap_host_gui* hostGui = nullptr;

    // Views of the host's buffers for one block: the main channels, then the sidechain's.
    juce::AudioBuffer<float> floatView;
    juce::AudioBuffer<double> doubleView;
    juce::MidiBuffer noMidi;

    std::optional<double> hostScale;
    std::unique_ptr<ClapEventLoop> eventLoop;
    std::unique_ptr<ClapEditor> editor;
};
