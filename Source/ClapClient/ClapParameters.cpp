/*
 * Shows the processor's parameters to a CLAP host under hashed ids and in plain value ranges.
 * Changes travel two ways: apply writes the host's events into the parameters, while the
 * processor's listener callbacks pass through queue into a fifo that report empties into the
 * host's output events. The constructor fills entries in the processor's own order, so a
 * listener's parameter index is also an index into entries.
 */
#include "ClapClient/ClapParameters.h"

#include "text/NumberReading.h"
#include "text/StrictUtf8.h"

#include <clap/events.h>

#include <cstring>
#include <string_view>

namespace
{
// Longer texts are no value of ours: a host's text is read no further.
constexpr std::size_t longestValueText = 256;

// A parameter without an ID of its own falls back to its index, so its CLAP id then depends on its
// place in the list.
juce::String parameterIdOf (juce::AudioProcessorParameter& parameter)
{
    if (const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (&parameter))
        return withId->getParameterID();
    return juce::String (parameter.getParameterIndex());
}

// A stepped parameter's plain values are its steps (0 and 1 for a switch); any other's are its
// normalised values.
double largestPlainValue (const juce::AudioProcessorParameter& parameter)
{
    // Five steps give the plain values 0 to 4, so plain 3 is normalised 0.75. The jmax keeps the
    // divisions by this result from dividing by zero when there is a single step.
    return parameter.isDiscrete() ? (double) juce::jmax (1, parameter.getNumSteps() - 1) : 1.0;
}

// A text too long for the buffer is cut to fit, with its closing null, and still counts as
// success.
bool copyText (const juce::String& text, char* destination, std::uint32_t size)
{
    if (destination == nullptr || size == 0)
        return false;
    text.copyToUTF8 (destination, size);
    return true;
}
} // namespace

ClapParameters::ClapParameters (juce::AudioProcessor& processorIn) : processor (processorIn)
{
    for (auto* parameter : processor.getParameters())
        entries.push_back ({ idFor (parameterIdOf (*parameter)), parameter });
    processor.addListener (this);
}

ClapParameters::~ClapParameters() { processor.removeListener (this); }

// This is the 32-bit FNV-1a hash over the UTF-8 bytes, with unsigned overflow wrapping as the
// algorithm expects; "a" gives 0xE40C292C. Hosts store these ids with automation, so changing the
// hash or a parameter's ID cuts saved projects off from the parameter.
clap_id ClapParameters::idFor (const juce::String& parameterId) noexcept
{
    std::uint32_t hash = 2166136261u;
    for (auto* byte = parameterId.toRawUTF8(); *byte != 0; ++byte)
        hash = (hash ^ (std::uint8_t) *byte) * 16777619u;
    return hash;
}

juce::AudioProcessorParameter* ClapParameters::find (clap_id id) const noexcept
{
    for (const auto& entry : entries)
        if (entry.id == id)
            return entry.parameter;
    return nullptr;
}

bool ClapParameters::info (std::uint32_t index, clap_param_info_t& info) const
{
    if (index >= entries.size())
        return false;
    auto& parameter = *entries[index].parameter;

    info = {};
    info.id = entries[index].id;
    info.flags = CLAP_PARAM_IS_AUTOMATABLE | (parameter.isDiscrete() ? (std::uint32_t) CLAP_PARAM_IS_STEPPED : 0u);
    info.min_value = 0.0;
    info.max_value = largestPlainValue (parameter);
    // JUCE's default is normalised, so it is scaled to the plain range like the other values: 0.5
    // of a range up to 4 becomes 2.
    info.default_value = parameter.getDefaultValue() * info.max_value;
    parameter.getName (CLAP_NAME_SIZE - 1).copyToUTF8 (info.name, sizeof (info.name));
    return true;
}

bool ClapParameters::value (clap_id id, double& value) const noexcept
{
    auto* parameter = find (id);
    if (parameter == nullptr)
        return false;
    value = parameter->getValue() * largestPlainValue (*parameter);
    return true;
}

bool ClapParameters::valueToText (clap_id id, double value, char* display, std::uint32_t size) const
{
    auto* parameter = find (id);
    if (parameter == nullptr)
        return false;
    // The plain value is brought back to 0 to 1 and clamped, so a value outside the range shows
    // the text of the nearest end.
    return copyText (parameter->getText ((float) juce::jlimit (0.0, 1.0, value / largestPlainValue (*parameter)), (int) juce::jmin<std::uint32_t> (size, 1024)),
                     display, size);
}

bool ClapParameters::textToValue (clap_id id, const char* display, double& value) const
{
    auto* parameter = find (id);
    if (parameter == nullptr || display == nullptr)
        return false;
    const std::string_view text (display, strnlen (display, longestValueText));
    // strnlen stops at 256 bytes, so a length of exactly 256 means that no end was found; the
    // longest text accepted has 255 bytes.
    if (text.size() == longestValueText || ! StrictUtf8::isStrictUtf8 (text))
        return false;

    const auto string = juce::String::fromUTF8 (text.data(), (int) text.size());
    // For a ranged parameter that is no switch, the text is a number in the parameter's own unit,
    // which convertTo0to1 normalises. With a range of 0 to 4 in five steps, "3" becomes 0.75 and
    // the scaling below makes it plain 3 again. Other parameters read their text themselves.
    if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ! parameter->isBoolean())
        value = ranged->convertTo0to1 ((float) NumberReading::readDouble (string));
    else
        value = parameter->getValueForText (string);
    value *= largestPlainValue (*parameter);
    return true;
}

void ClapParameters::apply (const clap_input_events_t* events) noexcept
{
    if (events == nullptr || events->size == nullptr || events->get == nullptr)
        return;
    const auto count = events->size (events);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const auto* header = events->get (events, i);
        // The size is checked before the cast, so that a shorter event is never read past its end.
        if (header == nullptr || header->space_id != CLAP_CORE_EVENT_SPACE_ID || header->type != CLAP_EVENT_PARAM_VALUE
            || header->size < sizeof (clap_event_param_value_t))
            continue;
        const auto& event = *reinterpret_cast<const clap_event_param_value_t*> (header);
        // NaN has to be refused here because it compares false with both limits and would pass
        // through jlimit. setValue, unlike setValueNotifyingHost, does not call the processor's
        // listeners, so the host's own changes are not queued back to it.
        if (auto* parameter = find (event.param_id); parameter != nullptr && ! std::isnan (event.value))
            parameter->setValue ((float) juce::jlimit (0.0, 1.0, event.value / largestPlainValue (*parameter)));
    }
}

void ClapParameters::report (const clap_output_events_t* events) noexcept
{
    if (events == nullptr || events->try_push == nullptr)
        return;
    // The scoped read frees its slots when it goes out of scope, after both blocks are sent, so a
    // writer cannot overwrite a change still being read.
    const auto reading = fifo.read (fifo.getNumReady());
    const auto send = [&] (int start, int size)
    {
        for (int i = start; i < start + size; ++i)
        {
            const auto& change = changes[(size_t) i];
            if (change.type == CLAP_EVENT_PARAM_VALUE)
            {
                clap_event_param_value_t event {};
                event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
                event.param_id = change.id;
                // In CLAP, -1 is the wildcard for note, port, channel and key: the value holds for
                // the parameter as a whole.
                event.note_id = -1;
                event.port_index = event.channel = event.key = -1;
                event.value = change.value;
                events->try_push (events, &event.header);
            }
            else
            {
                clap_event_param_gesture_t event {};
                event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, change.type, 0 };
                event.param_id = change.id;
                events->try_push (events, &event.header);
            }
        }
    };
    // The unread changes may wrap round the end of the ring; sending the first block before the
    // second keeps them in the order they were queued.
    send (reading.startIndex1, reading.blockSize1);
    send (reading.startIndex2, reading.blockSize2);
}

void ClapParameters::queue (int index, std::uint16_t type, double value)
{
    // Changes made while loadingState is set are not reported one by one.
    if (loadingState || ! juce::isPositiveAndBelow (index, (int) entries.size()))
        return;
    {
        // The inner scope publishes the change as it closes, so a report set off by
        // onChangeForHost below already finds it.
        const auto writing = fifo.write (1);
        if (writing.blockSize1 == 0)
            return; // a host that never takes them: the newest are dropped
        changes[(size_t) writing.startIndex1] = { type, entries[(size_t) index].id, value };
    }
    if (onChangeForHost)
        onChangeForHost();
}

void ClapParameters::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value)
{
    // The index is checked here as well as in queue, because entries is read before queue is
    // called.
    if (! juce::isPositiveAndBelow (index, (int) entries.size()))
        return;
    const auto& parameter = *entries[(size_t) index].parameter;
    queue (index, CLAP_EVENT_PARAM_VALUE, value * largestPlainValue (parameter));
}

void ClapParameters::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    // Gestures carry no value: report leaves the 0.0 out of the event it sends.
    queue (index, CLAP_EVENT_PARAM_GESTURE_BEGIN, 0.0);
}

void ClapParameters::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    queue (index, CLAP_EVENT_PARAM_GESTURE_END, 0.0);
}
