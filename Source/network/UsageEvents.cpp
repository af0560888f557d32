#include "UsageEvents.h"

#include <juce_data_structures/juce_data_structures.h>

namespace UsageEvents
{
juce::PropertiesFile::Options settingsFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Tandrel";
    options.filenameSuffix = "info";
    options.folderName = "QUILLFEN-AUDIO";
    options.osxLibrarySubFolder = "VST";
    // Saved only when asked: a delayed save would start the framework's timer thread from the
    // usage-log thread, and with it state that a host's exit destroys under that thread.
    options.millisecondsBeforeSaving = -1;
    return options;
}

bool recordInSettingsFile (std::int32_t code)
{
    juce::ApplicationProperties properties;
    properties.setStorageParameters (settingsFileOptions());
    auto* settings = properties.getUserSettings();

    if (! settings->isValidFile())
    {
        properties.closeFiles();
        return false;
    }

    const std::int32_t lastSent = settings->getIntValue ("d", 0);
    const auto now = static_cast<std::int32_t> (juce::Time::currentTimeMillis() / 1000);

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
    const char* formatDigit = wrapperType == juce::AudioProcessor::wrapperType_AudioUnit ? "5"
                            : wrapperType == juce::AudioProcessor::wrapperType_AAX       ? "6"
                                                                                         : "4";

    return "a=" + juce::URL::addEscapeChars (adapterAddress, true)
         + "&r=" + juce::URL::addEscapeChars (country, true)
         + "&ac=" + juce::String (code)
         + "&p=1" + formatDigit;
}
} // namespace UsageEvents
