/*
 * Moves a component's state through a stream held in memory. Saving hands getState an empty stream
 * and copies out what was written; restoring hands setState a stream filled with the saved bytes
 * and positioned at their start. Both find the component through a visitor and report a missing
 * component or a refused call, as an empty vector or as false.
 */
#pragma once

// The state a VST3 host saves for a plug-in: the bytes its component writes into the host's
// stream. The framework's host wraps them in an XML document of its own; these helpers reach
// past it to the component, as a host's project file would hold them.

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <algorithm>
#include <cstring>
#include <vector>

class Vst3MemoryStream final : public Steinberg::IBStream
{
public:
    Vst3MemoryStream() = default;
    explicit Vst3MemoryStream (std::vector<unsigned char> content) : bytes (std::move (content)) {}

    const std::vector<unsigned char>& content() const { return bytes; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** object) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual (requested, Steinberg::IBStream::iid)
            || Steinberg::FUnknownPrivate::iidEqual (requested, Steinberg::FUnknown::iid))
        {
            *object = this;
            return Steinberg::kResultOk;
        }
        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    // Lives on the test's stack: references are not counted.
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 wanted, Steinberg::int32* got) override
    {
        // Limits the copy to what is left: with 10 bytes held, position 8 and 4 wanted, it copies
        // 2. At the end it copies 0 and still returns kResultOk, so a caller learns of a short
        // read only from got.
        const auto count = (size_t) std::clamp<Steinberg::int64> ((Steinberg::int64) bytes.size() - position, 0, wanted);
        std::memcpy (buffer, bytes.data() + position, count);
        position += (Steinberg::int64) count;
        if (got != nullptr)
            *got = (Steinberg::int32) count;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 count, Steinberg::int32* written) override
    {
        if (count < 0)
            return Steinberg::kInvalidArgument;
        // Overwrites from the position and grows the bytes only when the write passes their end.
        // With 10 bytes held and position 8, writing 4 gives an end of 12 and a resize to 12;
        // writing 1 keeps all 10. A gap left by seeking past the end is filled with zeros.
        const auto end = (size_t) position + (size_t) count;
        bytes.resize (std::max (bytes.size(), end));
        std::memcpy (bytes.data() + position, buffer, (size_t) count);
        position = (Steinberg::int64) end;
        if (written != nullptr)
            *written = count;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 offset, Steinberg::int32 mode, Steinberg::int64* result) override
    {
        // A mode that is neither set nor current counts from the end. A target below zero is
        // refused before the position changes.
        const Steinberg::int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : (Steinberg::int64) bytes.size();
        if (base + offset < 0)
            return Steinberg::kInvalidArgument;
        position = base + offset;
        if (result != nullptr)
            *result = position;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* result) override
    {
        if (result == nullptr)
            return Steinberg::kInvalidArgument;
        *result = position;
        return Steinberg::kResultOk;
    }

private:
    std::vector<unsigned char> bytes;
    // Shared by reading and writing, so a stream just written must be sought back before it can be
    // read from the start.
    Steinberg::int64 position = 0;
};

// The component of a hosted VST3 instance, or null for an instance of another format.
inline Steinberg::Vst::IComponent* vst3ComponentOf (juce::AudioPluginInstance& instance)
{
    // Only the VST3 callback is overridden, so component stays null for other formats. The pointer
    // is borrowed: no reference is added here.
    struct Visitor final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    instance.getExtensions (visitor);
    return visitor.component;
}

inline std::vector<unsigned char> savedComponentState (juce::AudioPluginInstance& instance)
{
    Vst3MemoryStream stream;
    auto* component = vst3ComponentOf (instance);
    if (component == nullptr || component->getState (&stream) != Steinberg::kResultOk)
        return {};
    return stream.content();
}

inline bool restoreComponentState (juce::AudioPluginInstance& instance, const std::vector<unsigned char>& state)
{
    Vst3MemoryStream stream (state);
    auto* component = vst3ComponentOf (instance);
    return component != nullptr && component->setState (&stream) == Steinberg::kResultOk;
}
