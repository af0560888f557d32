#pragma once

// Framework guard (see ../README.md). Answers: the LV2 client's UI never writes the host's
//     ports (the parameters had none); a parameter a host sets is set through notifications
//     that lock on the audio thread.
// Found in: JUCE 7.0.5 (Debian's juce-modules-source), juce_LV2_Client.cpp.
// Proved by: tests/hosts/Lv2InstanceTests.cpp.

// The plug-in's two parameters as LV2 input control ports (dbEnable, dbMain), kept one truth
// with the parameters: a value the host puts on a port is taken in at the start of the next
// block, a change made in the editor or by a state restore is written to the host's port by
// the UI (its port write), and the UI's own writes, when they come back on the port, are not
// taken for the host's. Whoever changed a parameter last wins.

#include <lv2/ui/ui.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace juce
{
class AudioProcessorParameter;
}

class Lv2ParameterPort
{
public:
    Lv2ParameterPort (juce::AudioProcessorParameter&, float portDefault) noexcept;

    // The host's port (audio thread, before the first block).
    void connect (const float* hostPort) noexcept { port = hostPort; }

    // Audio thread, at the start of a block: a value the host has put on the port since the last
    // block, unless it is the UI's own coming back, becomes the parameter's. Allocates nothing
    // and takes no lock.
    void takeInHostValue() noexcept;

    // The parameter's value as the port carries it (0 or 1 for the switch).
    float parameterValue() const noexcept;

    // UI thread: the value the UI is about to write to the port, to be known when it comes back.
    void noteUiWrite (float value) noexcept;

    // UI thread: whether some of the UI's writes have not come back on the port yet.
    bool uiWritesInFlight() const noexcept { return consumed.load (std::memory_order_acquire) != written.load (std::memory_order_acquire); }

    // The parameter's value as the host's port last set it (the port's default before the
    // host has set it): the parameter snaps what it is given to its steps.
    float valueFromHost() const noexcept { return fromHost.load (std::memory_order_relaxed); }

private:
    bool isUiWrite (float value) noexcept;

    juce::AudioProcessorParameter& parameter;
    const bool toggled;
    const float* port = nullptr;
    // What the port held at the last block. It starts at the port's default, so that a host
    // that leaves the port at its default keeps a value restored from a saved state.
    std::atomic<float> seen, fromHost;
    static constexpr std::uint32_t echoRoom = 64;
    std::array<std::atomic<float>, echoRoom> echoes {};
    std::atomic<std::uint32_t> written { 0 }, consumed { 0 };
};

// The UI's side: at each idle call, a parameter that has changed since the UI last wrote it
// is written to the host's port, through the host's write function.
class Lv2UiPortWriter
{
public:
    struct Port
    {
        Lv2ParameterPort& port;
        std::uint32_t index;
    };

    Lv2UiPortWriter (std::array<Port, 2> ports, LV2UI_Write_Function, LV2UI_Controller);

    void idle();

private:
    struct Watched
    {
        Port port;
        float lastWritten;
    };

    std::array<Watched, 2> watched;
    const LV2UI_Write_Function write;
    const LV2UI_Controller controller;
};
