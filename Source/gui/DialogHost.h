#pragma once

// Framework guard (Source/FrameworkGuards/README.md). Answers: with a component modal, the plug-in wrappers put
//     an editor's deletion off to a timer that a host deleting the instance at once races: the
//     host crashes.
// Found in: JUCE 7.0.5 (Debian's juce-modules-source).
// Proved by: tests/hosts/RemovalWithDialogTests.cpp, tests/editor/DialogTests.cpp.

// The editor's dialogs (the About panel, the update dialog, the notice page): one shown at a
// time, owned by the editor and closed with it.
//
// None of them enters the framework's modal state. With anything modal, the framework's
// plug-in wrappers (JUCE 7.0.5) put an editor's deletion off to a later timer, and a host
// that deletes the instance straight after closing the editor then tears it down under that
// timer: the host crashes. Instead, while a dialog is shown, a transparent shield over the
// face takes the clicks that would reach it, and brings the dialog to the front.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class DialogHost final : private juce::AsyncUpdater
{
public:
    explicit DialogHost (juce::Component& face);
    ~DialogHost() override; // closes whatever is shown, at once

    // Shows a top-level window (not yet visible) in front, closing the one shown before.
    void show (std::unique_ptr<juce::TopLevelWindow> window);

    // Hides the shown dialog at once; it is deleted on the next turn of the message loop, so
    // that a dialog may close itself from one of its own buttons.
    void closeShown();

    juce::TopLevelWindow* shown() const noexcept { return shownWindow.get(); }

private:
    class Shield;

    void handleAsyncUpdate() override;

    juce::Component& face;
    std::unique_ptr<Shield> shield;
    std::unique_ptr<juce::TopLevelWindow> shownWindow;
    std::vector<std::unique_ptr<juce::TopLevelWindow>> closedWindows;
};

// An alert window whose answer goes to a function instead of ending a modal state: a button
// gives its return value, Escape gives 0, and Return presses the only button.
class AnswerWindow final : public juce::AlertWindow
{
public:
    AnswerWindow (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon);

    void addAnswerButton (const juce::String& buttonText, int answer);
    bool keyPressed (const juce::KeyPress&) override;

    std::function<void (int answer)> onAnswer;

private:
    void answer (int value);
};
