// Renders the plug-in's window, or one of its dialogs, as a user sees it, into a PNG file
// (needs a display; use xvfb-run -a):
//   tandrel_screenshot editor <output.png>
//   tandrel_screenshot about  <output.png>   the About panel
//   tandrel_screenshot update <output.png>   the update dialog
// The dialogs speak the display language of the environment (LANGUAGE=ja_JP, for one).

#include "BareDisplay.h"
#include "OfflineEnvironment.h"
#include "PluginEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <iostream>

namespace
{
void runMessageLoop (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

// A chord on the main input and a lower one on the sidechain, a little louder on the right.
void processMusicLikeBlock (TandrelAudioProcessor& processor)
{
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
}

juce::Component* findLogoButton (juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (dynamic_cast<juce::ImageButton*> (child) != nullptr && child->getWidth() > 100)
            return child;
    return nullptr;
}

bool writePng (const juce::Image& picture, const juce::File& output)
{
    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (picture, stream);
}
} // namespace

int main (int argc, char** argv)
{
    const juce::String what = argc == 3 ? argv[1] : "";
    if (what != "editor" && what != "about" && what != "update")
    {
        std::cerr << "usage: tandrel_screenshot editor|about|update <output.png>\n";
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
    processMusicLikeBlock (processor);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    runMessageLoop (300);

    juce::Image picture = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);

    if (what != "editor")
    {
        // The update check against the offline address has long failed; pretend it found one.
        processor.updateAvailable = what == "update";
        if (auto* logo = findLogoButton (*editor))
            dynamic_cast<juce::Button*> (logo)->triggerClick();
        runMessageLoop (300);

        auto* dialog = juce::ModalComponentManager::getInstance()->getModalComponent (0);
        if (dialog == nullptr)
        {
            std::cerr << "no dialog came up\n";
            return 1;
        }
        picture = dialog->createComponentSnapshot (dialog->getLocalBounds(), true, 1.0f);
    }

    const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
    if (! writePng (picture, output))
    {
        std::cerr << "cannot write " << output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << output.getFullPathName() << "\n";
    return 0;
}
