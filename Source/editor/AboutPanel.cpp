// The About panel, or the update question in its place while a newer version is out, in
// the display language.

#include "platform/UserLocale.h"
#include "PluginEditor.h"

void TandrelAudioProcessorEditor::showAboutDialog()
{
    // Read at every click: a changed system language shows in the next panel.
    const auto language = Texts::languageFor (UserLocale::displayLanguage());
    const auto about = Texts::aboutTexts (language);

    if (audioProcessor.updateAvailable)
        showUpdateDialog (language, about);
    else
        openAboutPanel (about);
}

void TandrelAudioProcessorEditor::openAboutPanel (const Texts::AboutTexts& about)
{
    auto window = std::make_unique<AnswerWindow> (about.title, juce::String(), juce::MessageBoxIconType::NoIcon);
    window->addAnswerButton (Texts::aboutButton, 1);
    window->addTextBlock (about.message);
    window->onAnswer = [this] (int) { dialogs.closeShown(); };
    dialogs.show (std::move (window));
}
