// The update question: "Yes" opens the vendor's page in the browser, "No" (or Escape) goes
// on to the About panel.

#include "platform/DefaultBrowser.h"
#include "PluginEditor.h"
#include "network/VendorServer.h"

void TandrelAudioProcessorEditor::showUpdateDialog (Texts::Language language, const Texts::AboutTexts& about)
{
    const auto texts = Texts::updateTexts (language);

    auto window = std::make_unique<AnswerWindow> (texts.title, texts.message, juce::MessageBoxIconType::WarningIcon);
    window->addAnswerButton (texts.yes, 1);
    window->addAnswerButton (texts.no, 2);
    window->onAnswer = [this, about] (int answer) { finishUpdateDialog (answer, about); };
    dialogs.show (std::move (window));
}

void TandrelAudioProcessorEditor::finishUpdateDialog (int answer, const Texts::AboutTexts& about)
{
    dialogs.closeShown();

    if (answer == 1)
        DefaultBrowser::open (VendorServer::urlFor ("/"));
    else
        openAboutPanel (about); // "No", or Escape
}
