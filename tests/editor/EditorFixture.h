#pragma once

#include "EditorInspector.h"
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
        pump (50);
    }

    void closeEditor()
    {
        inspector.reset();
        editor.reset();
    }

    static void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

    juce::Image snapshot() const { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }

    // The update check has answered "newer version" (the server must say 202).
    void waitForUpdateFlag()
    {
        for (int waited = 0; waited < 5000 && ! processor.updateAvailable; waited += 10)
            pump (10);
        ASSERT_TRUE (processor.updateAvailable.load());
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
