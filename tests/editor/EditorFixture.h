#pragma once

#include "EditorInspector.h"
#include "PluginEditor.h"

#include <gtest/gtest.h>

// An editor opened on the desktop for a processor of its own, as a host opens it.
class EditorFixture : public ::testing::Test
{
protected:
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

    TandrelAudioProcessor processor;
    std::unique_ptr<TandrelAudioProcessorEditor> editor;
    std::unique_ptr<EditorInspector> inspector;
};

// Pixel checks of one picture drawn into a snapshot at (x, y): every opaque pixel of the
// picture shows exactly; returns how many do not.
int mismatchesOfOpaquePixels (const juce::Image& snapshot, const juce::Image& picture, juce::Rectangle<int> source, int x, int y);

// How many pixels of an area differ from the background drawn at (0, top).
int pixelsDifferingFromBackground (const juce::Image& snapshot, juce::Rectangle<int> area, int top);
