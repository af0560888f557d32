// Framework guard (see README.md here). Answers: the LV2 wrapper's instantiate lets an exception
//     from the processor's constructor run out into the host.
// Found in: JUCE 7.0.5 (Debian's juce-modules-source).
// Proved by: tests/hosts/CreationFailureTests.cpp.

// The LV2 library's entry point. The framework's instantiate lets an exception from the
// processor's constructor (a thread the system refuses) run out into the host, which ends
// the host. This descriptor is the framework's own with instantiate guarded: a failure
// returns NULL, which is how LV2 reports that an instance cannot be made.

#include <lv2/core/lv2.h>

// The build renames the framework's own entry point to juce_lv2_descriptor (see
// Build/Formats.cmake), so the header above declared that name; this file defines the real one.
#undef lv2_descriptor
extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index);

namespace
{
const LV2_Descriptor* framework = nullptr;

LV2_Handle instantiateGuarded (const LV2_Descriptor*, double sampleRate, const char* bundlePath, const LV2_Feature* const* features)
{
    try
    {
        return framework->instantiate (framework, sampleRate, bundlePath, features);
    }
    catch (...)
    {
        return nullptr;
    }
}
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    if (index != 0)
        return nullptr;

    static const LV2_Descriptor guarded = []
    {
        framework = juce_lv2_descriptor (0);
        auto copy = *framework;
        copy.instantiate = instantiateGuarded;
        return copy;
    }();
    return &guarded;
}
