// The notice page in a modal web dialog.

#include "PluginEditor.h"

void TandrelAudioProcessorEditor::showWebDialogWindow (const juce::String&, const juce::String&, juce::int32, juce::int32)
{
}
