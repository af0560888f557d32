#pragma once

// A host of the raw CLAP interface, as CLAP hosts drive a plug-in: the library's entry and
// factory, one plug-in made and initialised, activated, given blocks of 32-bit or 64-bit
// audio with its parameter events, its state saved and loaded through streams, and its
// editor embedded in a window of the host's, served by the host's descriptor and timer
// support on the host's (the test's) thread. What the host offers is chosen per host.
//
// RawClapFormat puts the same host behind the framework's plug-in format classes, so that
// the tables run for every format run for CLAP too.

#include <juce_audio_processors/juce_audio_processors.h>

#include <clap/entry.h>
#include <clap/ext/gui.h>
#include <clap/ext/params.h>
#include <clap/plugin-factory.h>
#include <clap/plugin.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the host offers the plug-in beside its core: the main thread's loop (posix-fd-support,
// timer-support).
struct ClapHostOffers
{
    bool descriptors = true;
    bool timers = true;
};

// One event the plug-in sent the host: a parameter's value or a gesture's start or end.
struct ClapEventSent
{
    std::uint16_t type;
    clap_id parameter;
    double value;
};

class RawClapHost
{
public:
    // The first plug-in of the library at `path`, or the one with `pluginId`.
    explicit RawClapHost (const juce::String& path, ClapHostOffers = {}, const char* pluginId = nullptr);
    ~RawClapHost();

    bool loaded() const { return plugin != nullptr; }
    const clap_plugin_descriptor_t* descriptor() const { return pluginDescriptor; }
    const clap_plugin_t* instance() const { return plugin; }

    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return plugin != nullptr && plugin->get_extension != nullptr ? static_cast<const Extension*> (plugin->get_extension (plugin, id)) : nullptr;
    }

    bool activate (double sampleRate, std::uint32_t maxFrames);
    void deactivate();
    bool active() const { return isActive; }

    // One block: the input ports take `channels` in turn (Tandrel's: 0 and 1 the main pair, 2
    // and 3 the sidechain; with `sidechain` false the host gives the ports after the first no
    // channels), and the output ports' channels come back into the first ones. The outputs
    // are the inputs' own buffers where a port is paired in place, unless `Buffers::apart`,
    // and buffers of the host's otherwise. The queued parameter changes go with it.
    enum class Buffers
    {
        inPlaceWherePaired,
        apart
    };
    void process (float* const* channels, int frames, bool sidechain = true, Buffers = Buffers::inPlaceWherePaired);
    void process (double* const* channels, int frames, bool sidechain = true, Buffers = Buffers::inPlaceWherePaired);

    // The ports' channel counts, inputs and outputs.
    std::vector<std::uint32_t> portChannels (bool input) const;

    // Parameters by index, with the value in the plug-in's own units.
    std::vector<clap_param_info_t> parameters() const;
    double parameterValue (clap_id) const;
    std::string valueText (clap_id, double) const;
    std::optional<double> valueFromText (clap_id, const char*) const;
    // Queued for the next block (or the next flush while inactive, as hosts do).
    void queueParameter (clap_id, double value);
    void flush();

    std::vector<char> saveState() const;
    // The stream hands over at most `chunk` bytes a read, as some hosts' streams do.
    bool loadState (const std::vector<char>&, std::size_t chunk = 4096);

    // What the plug-in told the host since it was made.
    const std::vector<ClapEventSent>& eventsSent() const { return sent; }
    int valueRescans() const { return rescans; }
    int flushRequests() const { return flushesRequested; }

    // The editor as CLAP hosts open it: made (at `scale` if given), asked for its size, put
    // in the host's window (`parent`, made by the caller at that size) and shown; in the
    // platform's windows (X11, Win32 on Windows).
    bool createEditor (std::optional<double> scale);
    bool setEditorScale (double scale);
    std::optional<std::pair<std::uint32_t, std::uint32_t>> editorSize() const;
    bool attachEditor (std::uintptr_t parent); // an X11 window, or a Win32 HWND on Windows
    void closeEditor();
    bool editorOpen() const { return guiCreated; }
    // Resizes the host asked for by the plug-in, newest last.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& resizeRequests() const { return resizes; }

    // One turn of the host's loop: waits up to `longest` for a registered descriptor or the
    // next timer, then serves what is ready and due.
    void serve (std::chrono::milliseconds longest);
    int registeredDescriptors() const { return (int) descriptors.size(); }
    int registeredTimers() const { return (int) timers.size(); }

private:
    template <typename Sample>
    void processBlock (Sample* const* channels, int frames, bool sidechain, Buffers);

    static const void* hostExtension (const clap_host_t*, const char*);
    static RawClapHost& of (const clap_host_t*);

    struct Descriptor
    {
        int fd;
        std::uint32_t flags;
    };
    struct Timer
    {
        clap_id id;
        std::chrono::milliseconds period;
        std::chrono::steady_clock::time_point next;
    };

    ClapHostOffers offers;
    clap_host_t host {};
    juce::DynamicLibrary library;
    const clap_plugin_entry_t* entry = nullptr;
    std::string entryPath;
    bool entered = false;
    const clap_plugin_descriptor_t* pluginDescriptor = nullptr;
    const clap_plugin_t* plugin = nullptr;
    bool isActive = false, processing = false, guiCreated = false;

    // The outputs' own buffers where they are apart, made when the plug-in is activated.
    std::vector<std::uint32_t> inputCounts, outputCounts;
    std::vector<bool> inPairs;
    std::vector<std::vector<float>> apartFloat;
    std::vector<std::vector<double>> apartDouble;
    std::vector<clap_event_param_value_t> queued;
    std::vector<ClapEventSent> sent;
    int rescans = 0, flushesRequested = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resizes;
    std::vector<Descriptor> descriptors;
    std::vector<Timer> timers;
    clap_id nextTimer = 1;
};

// The raw CLAP host as one of the framework's plug-in formats ("CLAP").
class RawClapFormat final : public juce::AudioPluginFormat
{
public:
    juce::String getName() const override { return "CLAP"; }
    void findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>&, const juce::String& fileOrIdentifier) override;
    bool fileMightContainThisPluginType (const juce::String& file) override { return file.endsWithIgnoreCase (".clap"); }
    juce::String getNameOfPluginFromIdentifier (const juce::String& file) override { return file; }
    bool pluginNeedsRescanning (const juce::PluginDescription&) override { return false; }
    bool doesPluginStillExist (const juce::PluginDescription& d) override { return juce::File (d.fileOrIdentifier).exists(); }
    bool canScanForPlugins() const override { return true; }
    bool isTrivialToScan() const override { return false; }
    juce::StringArray searchPathsForPlugins (const juce::FileSearchPath&, bool recursive, bool allowAsync) override;
    juce::FileSearchPath getDefaultLocationsToSearch() override { return {}; }
    bool requiresUnblockedMessageThreadDuringCreation (const juce::PluginDescription&) const override { return false; }

private:
    void createPluginInstance (const juce::PluginDescription&, double sampleRate, int blockSize, PluginCreationCallback) override;
};
