// The notice page in a web dialog with an OK button. Links from the page open in
// the user's default browser instead, and close the dialog.

#include "platform/DefaultBrowser.h"
#include "network/WebAddress.h"
#include "PluginEditor.h"

#include <juce_gui_extra/juce_gui_extra.h>

#if JUCE_LINUX || JUCE_BSD
 #include "noticepage/NoticePageView.h"
#endif

namespace
{
#if JUCE_LINUX || JUCE_BSD
// On Linux the page shows in our own viewer program, never in a copy of the host's process.
using NoticeBrowserBase = NoticePageView;
#else
using NoticeBrowserBase = juce::WebBrowserComponent;
#endif

// The dialog's frame: its close button, Escape and OK all close it through the editor.
class NoticeDialogWindow final : public juce::DialogWindow
{
public:
    NoticeDialogWindow (const juce::String& title, std::function<void()> closeDialog)
        : juce::DialogWindow (title, juce::Colour (0xffffffff), true), close (std::move (closeDialog))
    {
    }

    void closeButtonPressed() override { close(); }

protected:
    bool escapeKeyPressed() override
    {
        close();
        return true;
    }

private:
    std::function<void()> close;
};

void closeDialogOf (juce::Component& part)
{
    if (auto* dialog = part.findParentComponentOfClass<NoticeDialogWindow>())
        dialog->closeButtonPressed();
}
} // namespace

void TandrelAudioProcessorEditor::showWebDialogWindow (const juce::String& pageURL, const juce::String& title, juce::int32 width, juce::int32 height)
{
    // Shows only the notice page itself (and a blank page); everything else goes to the
    // default browser, and the dialog closes.
    class CustomWebBrowserComponent final : public NoticeBrowserBase
    {
    public:
        ~CustomWebBrowserComponent() override = default;

        bool pageAboutToLoad (const juce::String& newURL) override
        {
            // The web view asks with the address as it normalised it.
            if (WebAddress::samePage (newURL, initialURL) || newURL == "about:blank")
                return true;

            // Only web addresses leave the plug-in; any other scheme is refused outright.
            if (WebAddress::isWeb (newURL))
                DefaultBrowser::open (juce::URL (newURL));

            closeDialogOf (*this);
            return false;
        }

        // Marks the page as shown, so that whoever watches the dialog can wait for it.
        void pageFinishedLoading (const juce::String&) override { getProperties().set ("pageLoaded", true); }

        juce::String initialURL;
    };

    class WebDialogComponent final : public juce::Component
    {
    public:
        WebDialogComponent (const juce::String& url, juce::int32 contentWidth, juce::int32 contentHeight)
        {
            browser = std::make_unique<CustomWebBrowserComponent>();
            browser->initialURL = url;
            okButton = std::make_unique<juce::TextButton> ("OK");
            addAndMakeVisible (*browser);
            addAndMakeVisible (*okButton);

            okButton->onClick = [this] { closeDialogOf (*this); };

            browser->goToURL (url);
            setSize (contentWidth, contentHeight);
        }

        ~WebDialogComponent() override = default;

        void resized() override
        {
            // A strip for the button at the bottom: up to 50 pixels, the button 40 high.
            const int width = getWidth(), height = getHeight();
            const int strip = juce::jmin (height, 50);
            // The page area is never less than a pixel: an embedded browser window of no
            // size is refused by X11, which ends the whole process (the host's).
            browser->setBounds (0, 0, juce::jmax (1, width), juce::jmax (1, height - strip));
            okButton->setBounds ((width - width / 4) / 2, (height - strip) + (juce::jmin (strip, 40) - 40) / 2, width / 4, 40);
        }

    private:
        std::unique_ptr<CustomWebBrowserComponent> browser;
        std::unique_ptr<juce::TextButton> okButton;
    };

    // The size comes from the vendor's feed. A side larger than the screen is cut to the
    // screen: X11 keeps window sizes in 16 bits, so 65536 and more wrap around, and a page
    // area of no size ends the host. Zero stays zero, as the feed asked.
    const auto screen = [&]
    {
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            return display->userArea;
        return juce::Rectangle<int> (0, 0, 1024, 768);
    }();
    width = juce::jlimit (0, screen.getWidth(), static_cast<int> (width));
    height = juce::jlimit (0, screen.getHeight(), static_cast<int> (height));

    auto window = std::make_unique<NoticeDialogWindow> (title, [this] { dialogs.closeShown(); });
    window->setUsingNativeTitleBar (true);
    window->setContentOwned (new WebDialogComponent (pageURL, width, height), true);
    window->setResizable (true, false);
    window->centreWithSize (width, height);
    dialogs.show (std::move (window));
}
