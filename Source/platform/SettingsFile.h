#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The plug-in's settings file: Tandrel.info in the user's QUILLFEN-AUDIO folder. It holds the
// time of the last usage event 1 and the user's own switches (`network`, `scale`).
namespace SettingsFile
{
juce::PropertiesFile::Options options();
} // namespace SettingsFile
