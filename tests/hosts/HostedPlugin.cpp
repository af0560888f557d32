#include "HostedPlugin.h"

namespace
{
juce::File artefacts() { return juce::File (TANDREL_ARTEFACTS_DIR); }
} // namespace

BuiltFormat builtVst2()
{
    const auto library = artefacts().getChildFile ("VST/Tandrel.so");
    return { "VST", library.getFullPathName(), library.getParentDirectory(), true, false, "Effect" };
}

BuiltFormat builtVst3()
{
    const auto bundle = artefacts().getChildFile ("VST3/Tandrel.vst3");
    return { "VST3", bundle.getFullPathName(), bundle.getParentDirectory(), true, true, "Fx" };
}

BuiltFormat builtLv2()
{
    return { "LV2", TANDREL_LV2_URI, artefacts().getChildFile ("LV2"), false, true, "Mixer Plugin" };
}

HostedPlugin::HostedPlugin (const BuiltFormat& built)
{
    formats.addDefaultFormats();

    for (auto* candidate : formats.getFormats())
        if (candidate->getName() == built.name)
            format = candidate;

    if (format == nullptr)
        return;

    // LV2 hosts discover bundles by their folder; the others are scanned by file.
    format->searchPathsForPlugins (juce::FileSearchPath (built.searchFolder.getFullPathName()), true, false);
    format->findAllTypesForFile (descriptions, built.fileOrIdentifier);
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::createInstance (double sampleRate, int blockSize)
{
    if (description() == nullptr)
        return nullptr;

    juce::String error;
    auto instance = formats.createPluginInstance (*description(), sampleRate, blockSize, error);
    return instance;
}
