#include "Lv2ControlPorts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

Lv2ParameterPort::Lv2ParameterPort (juce::AudioProcessorParameter& parameterIn, float portDefault) noexcept
    : parameter (parameterIn), toggled (parameterIn.isBoolean()), seen (portDefault), fromHost (portDefault)
{
}

void Lv2ParameterPort::takeInHostValue() noexcept
{
    if (port == nullptr)
        return;
    const float value = *port;
    if (value == seen.load (std::memory_order_relaxed) || ! std::isfinite (value))
        return;
    seen.store (value, std::memory_order_relaxed);
    if (isUiWrite (value))
        return;
    // The port's range is the parameter's normalised one (0..1, the switch 0 or 1). setValue, not
    // setValueNotifyingHost: the host is the one that set it, and the notification locks.
    parameter.setValue (juce::jlimit (0.0f, 1.0f, value));
    fromHost.store (parameterValue(), std::memory_order_relaxed);
}

float Lv2ParameterPort::parameterValue() const noexcept
{
    const float value = parameter.getValue();
    if (toggled)
        return value >= 0.5f ? 1.0f : 0.0f;
    return value;
}

void Lv2ParameterPort::noteUiWrite (float value) noexcept
{
    const auto next = written.load (std::memory_order_relaxed);
    // With no room left, the write goes unnoted: coming back, it is taken for the host's, and
    // sets the parameter to a value the editor has just had.
    if (next - consumed.load (std::memory_order_acquire) >= echoRoom)
        return;
    echoes[next % echoRoom].store (value, std::memory_order_relaxed);
    written.store (next + 1, std::memory_order_release);
}

// The host passes the UI's writes on in their order, perhaps only the last of several: the
// writes before the one that came back are gone by.
bool Lv2ParameterPort::isUiWrite (float value) noexcept
{
    auto next = consumed.load (std::memory_order_relaxed);
    const auto end = written.load (std::memory_order_acquire);
    bool found = false;
    while (next != end && ! found)
        found = echoes[next++ % echoRoom].load (std::memory_order_relaxed) == value;
    consumed.store (next, std::memory_order_release);
    return found;
}

Lv2UiPortWriter::Lv2UiPortWriter (std::array<Port, 2> ports, LV2UI_Write_Function writeIn, LV2UI_Controller controllerIn)
    : watched { { { ports[0], ports[0].port.valueFromHost() }, { ports[1], ports[1].port.valueFromHost() } } }, write (writeIn), controller (controllerIn)
{
}

void Lv2UiPortWriter::idle()
{
    if (write == nullptr)
        return;
    for (auto& [port, lastWritten] : watched)
    {
        const float value = port.port.parameterValue();
        if (value == lastWritten)
            continue;
        lastWritten = value;
        // The parameter took the host's own value: nothing to tell it. While writes of ours are
        // still on their way, the port will not keep that value, so it is written again.
        if (value == port.port.valueFromHost() && ! port.port.uiWritesInFlight())
            continue;
        port.port.noteUiWrite (value);
        write (controller, port.index, sizeof (float), 0, &value);
    }
}
