// The About panel and the update-available dialog, in the display language.

#include "DefaultBrowser.h"
#include "Platform.h"
#include "PluginEditor.h"
#include "VendorServer.h"

namespace
{
// Completion of the update dialog: the vendor's page for "Yes", else the About panel of
// the same click. Holds the editor safely: an editor closed with the dialog open makes
// the framework finish the dialog after the editor has gone.
struct UpdateDialogCompletion final : juce::ModalComponentManager::Callback
{
    UpdateDialogCompletion (TandrelAudioProcessorEditor& e, Texts::AboutTexts texts) : editor (&e), about (std::move (texts)) {}

    void modalStateFinished (int result) override
    {
        if (editor != nullptr)
            editor->finishUpdateDialog (result, about);
    }

    juce::Component::SafePointer<TandrelAudioProcessorEditor> editor;
    Texts::AboutTexts about;
};
} // namespace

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
    aboutWindow = std::make_unique<juce::AlertWindow> (about.title, juce::String(), juce::MessageBoxIconType::NoIcon);
    aboutWindow->addButton (Texts::aboutButton, 1);
    aboutWindow->addTextBlock (about.message);

    juce::Component::SafePointer<juce::AlertWindow> window (aboutWindow.get());
    aboutWindow->enterModalState (true, juce::ModalCallbackFunction::create ([window] (int result)
    {
        if (window != nullptr)
        {
            window->exitModalState (result);
            window->setVisible (false); // kept until the next panel or the editor replaces it
        }
    }), false);
}

void TandrelAudioProcessorEditor::showUpdateDialog (Texts::Language language, const Texts::AboutTexts& about)
{
    const auto texts = Texts::updateTexts (language);

    updateWindow = std::make_unique<juce::AlertWindow> (texts.title, texts.message, juce::MessageBoxIconType::WarningIcon);
    updateWindow->addButton (texts.yes, 1);
    updateWindow->addButton (texts.no, 2);
    updateWindow->enterModalState (true, new UpdateDialogCompletion (*this, about), false);
}

void TandrelAudioProcessorEditor::finishUpdateDialog (int result, const Texts::AboutTexts& about)
{
    if (updateWindow != nullptr)
    {
        updateWindow->exitModalState (result);
        updateWindow->setVisible (false);
    }

    if (result == 1)
        DefaultBrowser::open (VendorServer::urlFor ("/"));
    else
        openAboutPanel (about); // "No", or Escape
}
