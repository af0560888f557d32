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
    // Saved only when asked: a delayed save would start the framework's timer thread from the
    // usage-log thread, and with it state that a host's exit destroys under that thread.
    options.millisecondsBeforeSaving = -1;
    return options;
}
} // namespace SettingsFile
