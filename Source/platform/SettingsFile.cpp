#include "platform/SettingsFile.h"

namespace SettingsFile
{
juce::PropertiesFile::Options options()
{
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = "info";
    options.folderName = JucePlugin_Manufacturer;
    options.osxLibrarySubFolder = "VST";
    // Framework workaround. Answers: a delayed save (the default) starts the framework's timer
    //     thread from the thread that changes the file, here the usage log's, and with it state
    //     that a host's exit destroys under that thread.
    // Found in: JUCE 7.0.5 (PropertiesFile). Proved by: tests/network/ExitWithLiveInstanceTests.cpp,
    //     the thread sanitizer's run (tools/run-sanitizers.sh). So it is saved only when asked.
    options.millisecondsBeforeSaving = -1;
    return options;
}
} // namespace SettingsFile
