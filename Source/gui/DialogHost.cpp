#include "gui/DialogHost.h"

// Covers the face while a dialog is shown: nothing painted, every click taken.
class DialogHost::Shield final : public juce::Component
{
public:
    explicit Shield (DialogHost& d) : dialogs (d)
    {
        setInterceptsMouseClicks (true, false);
        setWantsKeyboardFocus (false);
    }

    void parentSizeChanged() override { setBounds (getParentComponent()->getLocalBounds()); }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override { return createIgnoredAccessibilityHandler (*this); }

    void mouseDown (const juce::MouseEvent&) override
    {
        if (auto* window = dialogs.shown())
            window->toFront (true);
    }

private:
    DialogHost& dialogs;
};

DialogHost::DialogHost (juce::Component& faceToShield) : face (faceToShield), shield (std::make_unique<Shield> (*this)) {}

DialogHost::~DialogHost()
{
    cancelPendingUpdate();
    shownWindow.reset();
    closedWindows.clear();
    face.removeChildComponent (shield.get());
}

void DialogHost::show (std::unique_ptr<juce::TopLevelWindow> window)
{
    closeShown();
    shownWindow = std::move (window);

    face.addAndMakeVisible (*shield);
    shield->setBounds (face.getLocalBounds());
    shield->setAlwaysOnTop (true);

    // In front of whatever the host keeps on top, as the framework's own dialogs are.
    auto& desktop = juce::Desktop::getInstance();
    for (int index = 0; index < desktop.getNumComponents(); ++index)
        if (auto* other = desktop.getComponent (index); other != shownWindow.get() && other->isAlwaysOnTop() && other->isShowing())
            shownWindow->setAlwaysOnTop (true);

    shownWindow->setVisible (true);
    shownWindow->toFront (true);
#if TANDREL_WITHOUT_DIALOG_HOST // taken out: the dialog in the framework's modal state
    shownWindow->enterModalState (true);
#endif
}

void DialogHost::closeShown()
{
    if (shownWindow == nullptr)
        return;

    shownWindow->setVisible (false);
    closedWindows.push_back (std::move (shownWindow));
    face.removeChildComponent (shield.get());
    triggerAsyncUpdate();
}

void DialogHost::handleAsyncUpdate()
{
    closedWindows.clear();
}

AnswerWindow::AnswerWindow (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon)
    : juce::AlertWindow (title, message, icon)
{
}

void AnswerWindow::addAnswerButton (const juce::String& buttonText, int value)
{
    addButton (buttonText, value);

    // The button just added is the one named so; its click answers instead of ending a modal state.
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getCommandID() == value)
            button->onClick = [this, value] { answer (value); };
}

bool AnswerWindow::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        answer (0);
        return true;
    }
    return juce::AlertWindow::keyPressed (key);
}

void AnswerWindow::answer (int value)
{
    if (onAnswer != nullptr)
        onAnswer (value);
}
