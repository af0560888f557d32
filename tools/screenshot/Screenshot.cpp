// Renders the plug-in's window, as a host shows it, into a PNG file:
//   tandrel_screenshot <output.png>      (needs a display; use xvfb-run -a)
// The window shows a real block of music-like material run through the processor.

#include "BareDisplay.h"
#include "OfflineEnvironment.h"
#include "PluginEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: tandrel_screenshot <output.png>\n";
        return 2;
    }

    if (! prepareBareDisplayForJuce())
    {
        std::cerr << "no display: run under xvfb-run -a\n";
        return 1;
    }

    const OfflineEnvironment offline;
    const juce::ScopedJuceInitialiser_GUI juce;

    TandrelAudioProcessor processor;
    processor.dbMain->setValueNotifyingHost (0.62f);

    // A chord on the main input, a lower one on the sidechain, a little louder on the right.
    juce::AudioBuffer<float> block (4, 512);
    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        const auto t = static_cast<float> (i) / 48000.0f;
        const auto chord = 0.18f * std::sin (juce::MathConstants<float>::twoPi * 220.0f * t) + 0.12f * std::sin (juce::MathConstants<float>::twoPi * 330.0f * t);
        const auto bass = 0.2f * std::sin (juce::MathConstants<float>::twoPi * 110.0f * t);
        block.setSample (0, i, chord);
        block.setSample (1, i, chord * 1.6f);
        block.setSample (2, i, bass);
        block.setSample (3, i, bass * 1.4f);
    }
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

    const auto picture = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (picture, stream))
    {
        std::cerr << "cannot write " << output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << output.getFullPathName() << "\n";
    return 0;
}
