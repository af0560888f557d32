/*
 * Locates the plug-in's built or installed binaries and loads them through JUCE's hosting classes.
 * Each format function pairs what the host scans with the folder it searches and the traits tests
 * expect of that host. The constructor turns one such record into scan results, and createInstance
 * makes instances from the first of them, so a failed scan shows up later as a null description
 * and null instances.
 */
#include "HostedPlugin.h"

#include "RawClapHost.h"

namespace
{
juce::File artefacts() { return juce::File (TANDREL_ARTEFACTS_DIR); }

// With TANDREL_INSTALLED_PREFIX (e.g. /usr) the tests load the installed package's plug-ins
// from <prefix>/lib/{vst,vst3,lv2} instead of the build's own.
juce::File installedLibraries()
{
    const auto prefix = juce::SystemStats::getEnvironmentVariable ("TANDREL_INSTALLED_PREFIX", {});
    // An empty File stands for "no prefix"; pluginFile tests for it.
    return prefix.isEmpty() ? juce::File() : juce::File (prefix).getChildFile ("lib");
}

juce::File pluginFile (const char* builtPath, const char* installedPath)
{
    const auto installed = installedLibraries();
    // With the prefix /usr, builtVst3 gets /usr/lib/vst3/Tandrel.vst3; without one,
    // VST3/Tandrel.vst3 under the artefacts folder.
    return installed == juce::File() ? artefacts().getChildFile (builtPath) : installed.getChildFile (installedPath);
}
} // namespace

BuiltFormat builtVst2()
{
    const auto library = pluginFile ("VST/Tandrel.so", "vst/Tandrel.so");
    return { "VST", library.getFullPathName(), library.getParentDirectory(), true, false, "Effect" };
}

BuiltFormat builtVst3()
{
    const auto bundle = pluginFile ("VST3/Tandrel.vst3", "vst3/Tandrel.vst3");
   #if defined(_WIN32)
    // The framework's Windows host scans the module inside the bundle.
    const auto module = bundle.getChildFile ("Contents/x86_64-win/Tandrel.vst3");
    return { "VST3", module.getFullPathName(), module.getParentDirectory(), true, true, "Fx" };
   #else
    return { "VST3", bundle.getFullPathName(), bundle.getParentDirectory(), true, true, "Fx" };
   #endif
}

BuiltFormat builtLv2()
{
    // The identifier is the plug-in's URI, not a path, so only the search folder tells the host
    // which copy to load.
    return { "LV2", TANDREL_LV2_URI, pluginFile ("LV2", "lv2"), false, true, "Mixer Plugin" };
}

BuiltFormat builtClap()
{
    const auto library = pluginFile ("CLAP/Tandrel.clap", "clap/Tandrel.clap");
    return { "CLAP", library.getFullPathName(), library.getParentDirectory(), true, true, "audio-effect" };
}

HostedPlugin::HostedPlugin (const BuiltFormat& built)
{
    formats.addDefaultFormats();
    // The manager takes ownership of the format object.
    formats.addFormat (new RawClapFormat());

    for (auto* candidate : formats.getFormats())
        if (candidate->getName() == built.name)
            format = candidate;

    // No format of that name leaves the descriptions empty.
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
