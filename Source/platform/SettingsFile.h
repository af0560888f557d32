#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The plug-in's settings file: Tandrel.info in the user's QUILLFEN-AUDIO folder, where the
// framework's default puts it (~/QUILLFEN-AUDIO on Linux, %APPDATA%\QUILLFEN-AUDIO on Windows;
// the README names these, and users' saved settings are there). It holds the time of the last
// usage event 1 and the user's own switches (`network`, `scale`).
namespace SettingsFile
{
juce::PropertiesFile::Options options();
} // namespace SettingsFile
