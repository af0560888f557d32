// The About panel and the update dialog, in the display language.

#include "platform/DefaultBrowser.h"
#include "platform/Platform.h"
#include "PluginEditor.h"
#include "network/VendorServer.h"

// A click leads to one of two windows: the About panel, or, while updateAvailable is set, the
// update question, which goes on to the About panel for every answer but 1. Each window is handed
// to dialogs and reports back through onAnswer, whose handler closes it there.
void TandrelAudioProcessorEditor::showAboutDialog()
{
    // Read at every click: a changed system language shows in the next panel.
    const auto language = Texts::languageFor (Platform::displayLanguage());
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

void TandrelAudioProcessorEditor::showUpdateDialog (Texts::Language language, const Texts::AboutTexts& about)
{
    const auto texts = Texts::updateTexts (language);

    auto window = std::make_unique<AnswerWindow> (texts.title, texts.message, juce::MessageBoxIconType::WarningIcon);
    // These numbers are what onAnswer receives; finishUpdateDialog tests for 1.
    window->addAnswerButton (texts.yes, 1);
    window->addAnswerButton (texts.no, 2);
    // Captured by value: the reference leads to a local of showAboutDialog, which may be gone when
    // the answer comes.
    window->onAnswer = [this, about] (int answer) { finishUpdateDialog (answer, about); };
    dialogs.show (std::move (window));
}

void TandrelAudioProcessorEditor::finishUpdateDialog (int answer, const Texts::AboutTexts& about)
{
    // Closed first, so that the About panel opened below is not the one closed.
    dialogs.closeShown();

    if (answer == 1)
        DefaultBrowser::open (VendorServer::urlFor ("/"));
    else
        openAboutPanel (about); // "No", or Escape
}
