#include "Lv2Instance.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The framework's LV2 client makes its processor through the plug-in's factory, which the build
// renames for it (cmake/Formats.cmake) to the one below: the processor made while the
// framework instantiates is the one this instance runs.
#undef createPluginFilter
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
thread_local juce::AudioProcessor* madeByTheFramework = nullptr;
}

// (The framework's header has declared it, under the renamed name.)
juce::AudioProcessor* JUCE_CALLTYPE tandrelCreateLv2Processor()
{
    auto* const made = createPluginFilter();
    madeByTheFramework = made;
    return made;
}

namespace
{
// The longest piece the processor is given, and the block length the framework is told: what
// a host that names none, or a longer one, gets.
constexpr std::int32_t longestPiece = 8192;

const void* featureData (const LV2_Feature* const* features, const char* uri)
{
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, uri) == 0)
            return (*feature)->data;
    return nullptr;
}

// The host's maxBlockLength, as a 4- or an 8-byte integer (Audacity 3.2.4 gives 8 bytes typed
// atom:Int), where it gives one.
std::optional<std::int64_t> hostsLongestBlock (const LV2_Feature* const* features, const LV2_URID_Map& map)
{
    const auto key = map.map (map.handle, LV2_BUF_SIZE__maxBlockLength);
    const auto intType = map.map (map.handle, LV2_ATOM__Int), longType = map.map (map.handle, LV2_ATOM__Long);
    for (auto* option = static_cast<const LV2_Options_Option*> (featureData (features, LV2_OPTIONS__options));
         option != nullptr && (option->key != 0 || option->value != nullptr); ++option)
    {
        if (option->key != key || option->value == nullptr || (option->type != intType && option->type != longType))
            continue;
        if (option->size == sizeof (std::int32_t))
        {
            std::int32_t value = 0;
            std::memcpy (&value, option->value, sizeof (value));
            return value;
        }
        if (option->size == sizeof (std::int64_t))
        {
            std::int64_t value = 0;
            std::memcpy (&value, option->value, sizeof (value));
            return value;
        }
    }
    return std::nullopt;
}

// A URI map of ours, for a host that gives none (ecasound 2.9.3): the framework's instance
// needs one. Used where the framework makes its instance and its UI, never on the audio thread.
const LV2_URID_Map& mapOfOurs()
{
    static const LV2_URID_Map map { nullptr, [] (LV2_URID_Map_Handle, const char* uri) -> LV2_URID
    {
        static std::mutex lock;
        static std::map<std::string, LV2_URID> urids;
        const std::lock_guard<std::mutex> locked (lock);
        return urids.emplace (uri, (LV2_URID) urids.size() + 1).first->second;
    } };
    return map;
}

juce::AudioProcessorParameter* parameterWithId (juce::AudioProcessor& processor, const char* id)
{
    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter); withId != nullptr && withId->paramID == id)
            return parameter;
    return nullptr;
}

constexpr std::uint32_t magic = 0x544c5632; // marks a handle as one of ours

class Instance
{
public:
    Instance (const LV2_Descriptor& frameworkIn, LV2_Handle handle, juce::AudioProcessor& processorIn, juce::AudioProcessorParameter& enableParameter,
              juce::AudioProcessorParameter& gainParameter, int pieceIn)
        : framework (frameworkIn), frameworkHandle (handle), processor (processorIn), piece (pieceIn),
          inputs ((size_t) processorIn.getTotalNumInputChannels(), nullptr), outputs ((size_t) processorIn.getTotalNumOutputChannels(), nullptr),
          scratch (std::max (processorIn.getTotalNumInputChannels(), processorIn.getTotalNumOutputChannels()), pieceIn),
          enable (enableParameter, 1.0f), gain (gainParameter, 0.5f)
    {
        scratch.clear();
    }

    ~Instance() { framework.cleanup (frameworkHandle); }

    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;

    void connect (std::uint32_t port, void* data) noexcept
    {
        using namespace Lv2Instance;
        if (port < Port::firstAudioOutput && port - Port::firstAudioInput < inputs.size())
            inputs[port - Port::firstAudioInput] = static_cast<const float*> (data);
        else if (port >= Port::firstAudioOutput && port < Port::audioPorts && port - Port::firstAudioOutput < outputs.size())
            outputs[port - Port::firstAudioOutput] = static_cast<float*> (data);
        else if (port == Port::dbEnable)
            enable.connect (static_cast<const float*> (data));
        else if (port == Port::dbMain)
            gain.connect (static_cast<const float*> (data));
        else if (port == Port::latency)
            latency = static_cast<float*> (data);
        else if (port == Port::freeWheeling)
            freeWheeling = static_cast<const float*> (data);
        else if (port == Port::enabled)
            enabled = static_cast<const float*> (data);
    }

    // Blocks of any length, in pieces the processor was prepared for. The host's ports are
    // copied into the processor's buffer and back, as hosts may give one buffer for an input
    // and an output.
    void run (std::uint32_t samples) noexcept
    {
        enable.takeInHostValue();
        gain.takeInHostValue();
        processor.setNonRealtime (freeWheeling != nullptr && *freeWheeling > 0.5f);
        const bool bypassed = enabled != nullptr && *enabled <= 0.5f;

        for (std::uint32_t done = 0; done < samples;)
        {
            const int length = (int) std::min<std::uint32_t> (samples - done, (std::uint32_t) piece);
            for (size_t channel = 0; channel < (size_t) scratch.getNumChannels(); ++channel)
            {
                const float* source = channel < inputs.size() ? inputs[channel] : nullptr;
                if (source != nullptr)
                    std::copy (source + done, source + done + length, scratch.getWritePointer ((int) channel));
                else
                    std::fill_n (scratch.getWritePointer ((int) channel), length, 0.0f);
            }
            // A buffer of `length` samples over the scratch's channels: it refers to them, and
            // makes no room of its own for their pointers.
            juce::AudioBuffer<float> block (scratch.getArrayOfWritePointers(), scratch.getNumChannels(), length);
            if (bypassed)
                processor.processBlockBypassed (block, midi);
            else
                processor.processBlock (block, midi);
            for (size_t channel = 0; channel < outputs.size(); ++channel)
                if (outputs[channel] != nullptr)
                    std::copy_n (block.getReadPointer ((int) channel), length, outputs[channel] + done);
            done += (std::uint32_t) length;
        }

        if (latency != nullptr)
            *latency = (float) processor.getLatencySamples();
    }

    const LV2_State_Interface* frameworkState() const
    {
        return framework.extension_data != nullptr ? static_cast<const LV2_State_Interface*> (framework.extension_data (LV2_STATE__interface)) : nullptr;
    }

    const std::uint32_t mark = magic;
    const LV2_Descriptor& framework;
    const LV2_Handle frameworkHandle;
    juce::AudioProcessor& processor;
    const int piece;
    std::vector<const float*> inputs;
    std::vector<float*> outputs;
    float* latency = nullptr;
    const float* freeWheeling = nullptr;
    const float* enabled = nullptr;
    juce::AudioBuffer<float> scratch;
    juce::MidiBuffer midi;
    Lv2ParameterPort enable, gain;
};

const LV2_Descriptor* theFramework = nullptr;

// The host's features for the framework, with a block length of ours among the options in the
// form it reads (a 4-byte atom:Int) and the bound it requires, and the URI map given where the
// host gives none. The host's own options go: the framework reads none but the block length.
class FrameworkFeatures
{
public:
    FrameworkFeatures (const LV2_Feature* const* features, const LV2_URID_Map& map, std::int32_t blockLength)
        : length (blockLength), mapFeature { LV2_URID__map, const_cast<LV2_URID_Map*> (&map) }
    {
        options[0] = { LV2_OPTIONS_INSTANCE, 0, map.map (map.handle, LV2_BUF_SIZE__maxBlockLength), sizeof (length), map.map (map.handle, LV2_ATOM__Int), &length };
        options[1] = { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr };
        for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
            if (std::strcmp ((*feature)->URI, LV2_OPTIONS__options) != 0 && std::strcmp ((*feature)->URI, LV2_BUF_SIZE__boundedBlockLength) != 0
                && std::strcmp ((*feature)->URI, LV2_URID__map) != 0)
                list.push_back (*feature);
        list.push_back (&mapFeature);
        list.push_back (&optionsFeature);
        list.push_back (&bounded);
        list.push_back (nullptr);
    }

    const LV2_Feature* const* get() const { return list.data(); }

private:
    std::int32_t length;
    LV2_Options_Option options[2] {};
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, options };
    const LV2_Feature bounded { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature mapFeature;
    std::vector<const LV2_Feature*> list;
};

// No exception runs out into the host: a failure is NULL, how LV2 reports that an instance
// cannot be made (a thread the system refuses makes the processor's constructor throw).
LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath, const LV2_Feature* const* features)
{
    LV2_Handle made = nullptr;
    try
    {
        const auto* hostsMap = static_cast<const LV2_URID_Map*> (featureData (features, LV2_URID__map));
        const auto* map = hostsMap != nullptr && hostsMap->map != nullptr ? hostsMap : &mapOfOurs();

        const auto hostsLongest = hostsLongestBlock (features, *map);
        const auto piece = (std::int32_t) std::clamp<std::int64_t> (hostsLongest.value_or (longestPiece), 1, longestPiece);
        const FrameworkFeatures forFramework (features, *map, piece);

        madeByTheFramework = nullptr;
        made = theFramework->instantiate (theFramework, sampleRate, bundlePath, forFramework.get());
        auto* const processor = std::exchange (madeByTheFramework, nullptr);
        auto* const enable = processor != nullptr ? parameterWithId (*processor, "dbEnable") : nullptr;
        auto* const gain = processor != nullptr ? parameterWithId (*processor, "dbMain") : nullptr;
        // The ports described are those of this processor: anything else is not run.
        if (made == nullptr || enable == nullptr || gain == nullptr || processor->getTotalNumInputChannels() != 4 || processor->getTotalNumOutputChannels() != 2)
        {
            if (made != nullptr)
                theFramework->cleanup (made);
            return nullptr;
        }
        auto instance = std::make_unique<Instance> (*theFramework, made, *processor, *enable, *gain, piece);
        made = nullptr; // the instance has it
        return instance.release();
    }
    catch (...)
    {
        if (made != nullptr)
            theFramework->cleanup (made);
#if TANDREL_WITHOUT_LV2_ENTRY_GUARD // taken out: the exception runs out into the host, as from the framework's
        throw;
#endif
        return nullptr;
    }
}

Instance& of (LV2_Handle handle) { return *static_cast<Instance*> (handle); }

// The framework's state interface, called with the framework's instance in place of ours. No
// exception runs out into the host.
template <typename Call>
LV2_State_Status throughTheFrameworks (LV2_Handle handle, Call&& call)
{
    try
    {
        const auto* frameworks = of (handle).frameworkState();
        return frameworks != nullptr ? call (*frameworks, of (handle).frameworkHandle) : LV2_STATE_ERR_UNKNOWN;
    }
    catch (...)
    {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

LV2_State_Status store (LV2_Handle handle, LV2_State_Store_Function storeFunction, LV2_State_Handle state, uint32_t flags, const LV2_Feature* const* features)
{
    return throughTheFrameworks (handle, [&] (const LV2_State_Interface& frameworks, LV2_Handle inside)
                                 { return frameworks.save (inside, storeFunction, state, flags, features); });
}

LV2_State_Status restore (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state, uint32_t flags, const LV2_Feature* const* features)
{
    return throughTheFrameworks (handle, [&] (const LV2_State_Interface& frameworks, LV2_Handle inside)
                                 { return frameworks.restore (inside, retrieve, state, flags, features); });
}

// The state interface is ours, for our handle; the framework's other extension (the one its
// build step writes the bundle's description through) is the framework's.
const void* extensionData (const char* uri)
{
    static const LV2_State_Interface state { store, restore };
    if (std::strcmp (uri, LV2_STATE__interface) == 0)
        return &state;
    return theFramework->extension_data != nullptr ? theFramework->extension_data (uri) : nullptr;
}
} // namespace

namespace Lv2Instance
{
const LV2_Descriptor& inFrontOf (const LV2_Descriptor& framework)
{
    theFramework = &framework;
    static const LV2_Descriptor ours {
        framework.URI,
        instantiate,
        [] (LV2_Handle handle, uint32_t port, void* data) { of (handle).connect (port, data); },
        [] (LV2_Handle) {},
        [] (LV2_Handle handle, uint32_t samples) { of (handle).run (samples); },
        [] (LV2_Handle) {},
        [] (LV2_Handle handle)
        {
            try
            {
                delete &of (handle);
            }
            catch (...) // the framework's instance is gone, or as gone as it gets
            {
            }
        },
        extensionData,
    };
    return ours;
}

std::unique_ptr<ForUi> forUi (void* handle)
{
    auto* const instance = static_cast<Instance*> (handle);
    if (instance == nullptr || instance->mark != magic)
        return nullptr;
    return std::make_unique<ForUi> (ForUi { instance->frameworkHandle, instance->enable, instance->gain });
}
} // namespace Lv2Instance
