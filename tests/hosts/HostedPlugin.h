#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Where the build put each plug-in format, and how a JUCE host finds it there.
struct BuiltFormat
{
    juce::String name;                     // as the format reports it
    juce::String fileOrIdentifier;         // what the host scans
    juce::File searchFolder;               // where the host looks
    bool hostSeesVersionAndValueTexts;     // JUCE's LV2 host reads neither from the plug-in
    bool hostHasSidechainBus;              // JUCE's VST2 host makes each pin a mono bus
    juce::String category;                 // as the format's host reports it
};

BuiltFormat builtVst2();
BuiltFormat builtVst3();
BuiltFormat builtLv2();
BuiltFormat builtClap();

// A host's view of one built format: its format object, its scan result, and instances.
class HostedPlugin
{
public:
    explicit HostedPlugin (const BuiltFormat& format);

    const juce::PluginDescription* description() const { return descriptions.isEmpty() ? nullptr : descriptions.getFirst(); }
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate = 48000.0, int blockSize = 512);

private:
    juce::AudioPluginFormatManager formats;
    juce::AudioPluginFormat* format = nullptr;
    juce::OwnedArray<juce::PluginDescription> descriptions;
};
