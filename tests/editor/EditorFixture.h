#pragma once

#include "EditorInspector.h"
#include "Eventually.h"
#include "LoopbackVendor.h"
#include "PluginEditor.h"

#include <gtest/gtest.h>

// An editor opened on the desktop for a processor of its own, as a host opens it. The
// processor's update check asks a loopback server, which answers `updateStatus`.
class EditorFixture : public ::testing::Test
{
protected:
    explicit EditorFixture (int updateStatus = 200) : vendor (updateStatus) {}

    void SetUp() override { openEditor(); }
    void TearDown() override { closeEditor(); }

    void openEditor()
    {
        editor.reset (dynamic_cast<TandrelAudioProcessorEditor*> (processor.createEditor()));
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (0);
        editor->setVisible (true);
        inspector = std::make_unique<EditorInspector> (*editor);
        Eventually::drainMessages();
    }

    void closeEditor()
    {
        inspector.reset();
        editor.reset();
    }

    // Dispatches what is already posted: clicks, asynchronous updates, closing windows.
    static void settle() { Eventually::drainMessages(); }

    // Closes the dialog the test opened, as its close key does, and waits until it has gone.
    void dismissDialog()
    {
        juce::Component::SafePointer<juce::Component> dialog (editor->shownDialog());
        ASSERT_NE (dialog, nullptr);
        dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        EXPECT_TRUE (Eventually::holdsWhilePumping ([&dialog] { return dialog == nullptr; }));
    }

    // A press, moves and a release of the left button at points of the face, delivered to
    // the editor's window as the window system delivers them.
    void dragOnFace (juce::Point<int> from, juce::Point<int> to)
    {
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        auto send = [peer, time = juce::Time::currentTimeMillis()] (juce::Point<int> at, juce::ModifierKeys buttons) mutable
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), buttons,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time += 50);
        };
        send (from, {});
        send (from, juce::ModifierKeys::leftButtonModifier);
        for (int step = 1; step <= 4; ++step)
            send (from + (to - from) * step / 4, juce::ModifierKeys::leftButtonModifier);
        send (to, {});
        settle();
    }

    void clickFace (juce::Point<int> at) { dragOnFace (at, at); }

    juce::Image snapshot() const { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }

    // The update check has answered "newer version" (the server must say 202).
    void waitForUpdateFlag()
    {
        ASSERT_TRUE (Eventually::holdsWhilePumping ([this] { return processor.updateAvailable.load(); }));
    }

    LoopbackVendor vendor;
    ScopedVendorEnvironment environment { vendor.baseUrl() };
    TandrelAudioProcessor processor;
    std::unique_ptr<TandrelAudioProcessorEditor> editor;
    std::unique_ptr<EditorInspector> inspector;
};

// The same, for a processor whose update check finds a newer version.
class EditorWithUpdateFixture : public EditorFixture
{
protected:
    EditorWithUpdateFixture() : EditorFixture (202) {}
};

// Pixel checks of one picture drawn into a snapshot at (x, y): every opaque pixel of the
// picture shows exactly; returns how many do not.
int mismatchesOfOpaquePixels (const juce::Image& snapshot, const juce::Image& picture, juce::Rectangle<int> source, int x, int y);

// How many pixels of an area differ from the background drawn at (0, top).
int pixelsDifferingFromBackground (const juce::Image& snapshot, juce::Rectangle<int> area, int top);
