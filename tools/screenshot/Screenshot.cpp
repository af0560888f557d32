// Renders the plug-in's window, or one of its dialogs, as a user sees it, into a PNG file
// (needs a display; use xvfb-run -a):
//   tandrel_screenshot editor|editor@2x <output.png>
//   tandrel_screenshot about  <output.png>   the About panel
//   tandrel_screenshot update <output.png>   the update dialog
//   tandrel_screenshot banner <output.png>   the window with a notice banner
//   tandrel_screenshot notice <output.png>   the notice page in its web dialog
// The dialogs speak the display language of the environment (LANGUAGE=ja_JP, for one).
// For the notice, a small server on 127.0.0.1 plays the vendor.

#include "BareDisplay.h"
#include "OfflineEnvironment.h"
#include "PluginEditor.h"

#include "LoopbackVendor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

// The banner's button: the button that covers the strip, inside the banner.
juce::Button* findBannerButton (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getScreenBounds().getHeight() == 30)
            return button;
        if (auto* inside = findBannerButton (*child))
            return inside;
    }
    return nullptr;
}

// The vendor's notice: a feed, a banner picture (the local vendor server's) and a page.
void playTheVendor (LoopbackVendor& vendor)
{
    const auto base = vendor.baseUrl();
    const auto feed = "<?xml version=\"1.0\"?><notices><banner imageURL=\"" + base + "/banner.png\" publishStart=\"2000-01-01T00:00:00Z\""
                      " publishEnd=\"2099-01-01T00:00:00Z\"/><dialog pageURL=\"" + base + "/notice.html\" title=\"Tandrel news\""
                      " width=\"600\" height=\"400\"/></notices>";
    vendor.setPage ("/info/en.xml", "application/xml", feed);
    vendor.setPage ("/info/jp.xml", "application/xml", feed);
    juce::MemoryBlock banner;
    juce::File (TANDREL_VENDOR_SITE_FOLDER).getChildFile ("banner.png").loadFileAsData (banner);
    vendor.setPage ("/banner.png", "image/png", std::string (static_cast<const char*> (banner.getData()), banner.getSize()));
    vendor.setPage ("/notice.html", "text/html",
                    "<html><body style='font-family:sans-serif;margin:24px'><h2>Tandrel Sidechain Presets</h2>"
                    "<p>Twenty starting points for ducking, pumping and layering with the sidechain input.</p>"
                    "<p><a href='https://quillfen-audio.example/presets'>Get them</a></p></body></html>");
}

// What the screen shows inside a window, its embedded browser included.
juce::Image grabScreen (juce::Rectangle<int> area)
{
    Display* display = XOpenDisplay (nullptr);
    XImage* grabbed = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(), (unsigned) area.getWidth(),
                                 (unsigned) area.getHeight(), AllPlanes, ZPixmap);
    juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = XGetPixel (grabbed, x, y);
            picture.setPixelAt (x, y, juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff), (juce::uint8) ((pixel >> 8) & 0xff), (juce::uint8) (pixel & 0xff)));
        }
    XDestroyImage (grabbed);
    XCloseDisplay (display);
    return picture;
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
    if (what != "editor" && what != "editor@2x" && what != "about" && what != "update" && what != "banner" && what != "notice")
    {
        std::cerr << "usage: tandrel_screenshot editor|editor@2x|about|update|banner|notice <output.png>\n";
        return 2;
    }

    if (! prepareBareDisplayForJuce())
    {
        std::cerr << "no display: run under xvfb-run -a\n";
        return 1;
    }

    const OfflineEnvironment offline;
    LoopbackVendor vendor;
    playTheVendor (vendor);
    std::unique_ptr<ScopedVendorEnvironment> atTheVendor;
    if (what == "banner" || what == "notice")
        atTheVendor = std::make_unique<ScopedVendorEnvironment> (vendor.baseUrl());

    const juce::ScopedJuceInitialiser_GUI juce;

    TandrelAudioProcessor processor;
    processor.dbMain->setValueNotifyingHost (0.62f);
    processMusicLikeBlock (processor);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    runMessageLoop (300);

    if (what == "banner" || what == "notice")
        runMessageLoop (2600); // the feed is asked for two seconds after the window opens, then scrolls a while

    // editor@2x: the window on a screen at scale 2.
    juce::Image picture = editor->createComponentSnapshot (editor->getLocalBounds(), true, what == "editor@2x" ? 2.0f : 1.0f);
    auto* tandrelEditor = dynamic_cast<TandrelAudioProcessorEditor*> (editor.get());

    if (what == "notice")
    {
        if (auto* bannerButton = findBannerButton (*editor))
            bannerButton->triggerClick();
        runMessageLoop (2500);

        auto* dialog = tandrelEditor->shownDialog();
        if (dialog == nullptr)
        {
            std::cerr << "no notice dialog came up\n";
            return 1;
        }
        picture = grabScreen (dialog->getScreenBounds());
    }
    else if (what == "about" || what == "update")
    {
        // The update check against the offline address has long failed; pretend it found one.
        processor.updateAvailable = what == "update";
        if (auto* logo = findLogoButton (*editor))
            dynamic_cast<juce::Button*> (logo)->triggerClick();
        runMessageLoop (300);

        auto* dialog = tandrelEditor->shownDialog();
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
