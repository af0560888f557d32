// The About panel and the update-available dialog.

#include "PluginEditor.h"

void TandrelAudioProcessorEditor::showAboutDialog()
{
}
