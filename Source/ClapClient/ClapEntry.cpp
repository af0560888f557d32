// The library's CLAP entry: one plug-in in its factory, known by the identity every host
// stores in its projects (cmake/Identity.cmake).

#include "ClapClient/ClapPlugin.h"

#include <clap/entry.h>
#include <clap/plugin-factory.h>

#include <cstring>

namespace
{
// CLAP gives no count for this list: the closing null pointer is what ends it.
const char* features[] = { CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_MIXING, CLAP_PLUGIN_FEATURE_UTILITY,
                           CLAP_PLUGIN_FEATURE_STEREO, nullptr };

const clap_plugin_descriptor_t descriptor {
    CLAP_VERSION_INIT,
    TANDREL_CLAP_ID,
    JucePlugin_Name,
    JucePlugin_Manufacturer,
    JucePlugin_ManufacturerWebsite,
    "",
    "",
    JucePlugin_VersionString,
    JucePlugin_Desc,
    features,
};

// The three functions stand in the order of the CLAP struct: count, descriptor by index, creation
// by id.
const clap_plugin_factory_t factory {
    [] (const clap_plugin_factory_t*) -> std::uint32_t { return 1; },
    [] (const clap_plugin_factory_t*, std::uint32_t index) { return index == 0 ? &descriptor : nullptr; },
    [] (const clap_plugin_factory_t*, const clap_host_t* host, const char* id) -> const clap_plugin_t*
    {
        // Hosts pass the id as text, so it is compared by content; a host of an incompatible CLAP
        // version gets no instance.
        if (host == nullptr || id == nullptr || std::strcmp (id, descriptor.id) != 0 || ! clap_version_is_compatible (host->clap_version))
            return nullptr;
        return ClapPlugin::create (*host, descriptor);
    },
};
} // namespace

extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry {
    // Init has nothing to prepare and reports success, deinit does nothing, and get_factory
    // returns null for an id other than the plug-in factory's.
    CLAP_VERSION_INIT,
    [] (const char*) { return true; },
    [] {},
    [] (const char* id) -> const void* { return id != nullptr && std::strcmp (id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &factory : nullptr; },
};
