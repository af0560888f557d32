/*
 * Decides whether a usage event may be sent and builds its form text; the state it keeps is the
 * time of the last event 1, in seconds, under "d" in the settings file.
 */
#include "network/UsageEvents.h"

#include "platform/SettingsFile.h"

#include <juce_data_structures/juce_data_structures.h>

namespace UsageEvents
{
bool recordInSettingsFile (std::int32_t code)
{
    juce::ApplicationProperties properties;
    properties.setStorageParameters (SettingsFile::options());
    auto* settings = properties.getUserSettings();

    if (! settings->isValidFile())
    {
        properties.closeFiles();
        return false;
    }

    // A missing key reads as 0, which the test below takes as never sent.
    const std::int32_t lastSent = settings->getIntValue ("d", 0);
    const auto now = static_cast<std::int32_t> (juce::Time::currentTimeMillis() / 1000);

    // Other codes skip this limit. With 1000000 stored, event 1 is held back at 1086399 (86399
    // seconds later) and passes at 1086400, which then becomes the stored time.
    if (code == instanceStarted)
    {
        // A time in the future also holds the event back, until a day after that time.
        if (lastSent > 0 && static_cast<std::int64_t> (now) - lastSent < instanceStartedInterval)
        {
            properties.closeFiles();
            return false;
        }

        settings->setValue ("d", now);
    }

    settings->save(); // a failed save is ignored
    properties.closeFiles();
    return true;
}

juce::String requestBody (const juce::String& adapterAddress, const juce::String& country, std::int32_t code,
                          juce::AudioProcessor::WrapperType wrapperType)
{
    // The digit follows a fixed 1: an Audio Unit sends p=15, AAX p=16 and every other format p=14.
    const char* formatDigit = wrapperType == juce::AudioProcessor::wrapperType_AudioUnit ? "5"
                            : wrapperType == juce::AudioProcessor::wrapperType_AAX       ? "6"
                                                                                         : "4";

    return "a=" + juce::URL::addEscapeChars (adapterAddress, true)
         + "&r=" + juce::URL::addEscapeChars (country, true)
         + "&ac=" + juce::String (code)
         + "&p=1" + formatDigit;
}
} // namespace UsageEvents
