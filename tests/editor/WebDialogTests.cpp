// The notice page's dialog, opened by a click on the banner.

#include "BareDisplay.h"
#include "DefaultBrowser.h"
#include "EditorFixture.h"
#include "Eventually.h"
#include "ProcessInspection.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <csignal>
#include <limits>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using ProcessInspection::childProcesses;

class WebDialog : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        DefaultBrowser::replaceLauncherForTesting ([this] (const juce::URL& url) { launched.add (url.toString (true)); });
    }

    void TearDown() override
    {
        if (auto* dialog = openDialog())
            dialog->exitModalState (0);
        pumpUntilClosed();
        EditorFixture::TearDown();
        DefaultBrowser::replaceLauncherForTesting ({});
    }

    // Opens the dialog as a user does: the banner arrives, shows, and is clicked.
    void clickBanner (int width = 600, int height = 400, const juce::String& pageURL = "http://127.0.0.1:1/notice.html")
    {
        inspector->deliverNotice (juce::Image (juce::Image::RGB, 300, 30, true), width, height, pageURL);
        inspector->tick();
        inspector->bannerButton().triggerClick();
        EXPECT_TRUE (Eventually::holdsWhilePumping ([] { return openDialog() != nullptr; })) << "no dialog after the click";
        Eventually::drainMessages();
    }

    static juce::DialogWindow* openDialog()
    {
        return dynamic_cast<juce::DialogWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    }

    // A fresh editor whose banner has not been clicked yet, clicked.
    void clickBannerOfANewEditor (int width = 600, int height = 400)
    {
        processor.noticeDismissed = false;
        closeEditor();
        openEditor();
        clickBanner (width, height);
    }

    // Dismissal is asynchronous, and the page process may take a while to end.
    static void pumpUntilClosed()
    {
        Eventually::holdsWhilePumping ([] { return openDialog() == nullptr; });
    }

    static juce::WebBrowserComponent* browserIn (juce::DialogWindow& dialog)
    {
        for (auto* child : dialog.getContentComponent()->getChildren())
            if (auto* browser = dynamic_cast<juce::WebBrowserComponent*> (child))
                return browser;
        return nullptr;
    }

    static juce::TextButton* okButtonIn (juce::DialogWindow& dialog)
    {
        for (auto* child : dialog.getContentComponent()->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                return button;
        return nullptr;
    }

    juce::StringArray launched;
};
} // namespace

TEST_F (WebDialog, BannerClickOpensTheNoticePageLaidOutForItsSize)
{
    clickBanner();

    auto* dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Notice");
    EXPECT_EQ (dialog->getContentComponent()->getBounds().withZeroOrigin(), juce::Rectangle<int> (0, 0, 600, 400));
    ASSERT_NE (browserIn (*dialog), nullptr);
    ASSERT_NE (okButtonIn (*dialog), nullptr);
    EXPECT_EQ (browserIn (*dialog)->getBounds(), juce::Rectangle<int> (0, 0, 600, 350));
    EXPECT_EQ (okButtonIn (*dialog)->getBounds(), juce::Rectangle<int> (225, 350, 150, 40));
    EXPECT_EQ (okButtonIn (*dialog)->getButtonText(), "OK");

    EXPECT_TRUE (processor.noticeDismissed);
    inspector->tick();
    EXPECT_EQ (editor->getHeight(), 408);
}

TEST_F (WebDialog, ThirtyPixelsHighLeavesNoRoomForThePage)
{
    clickBanner (200, 30);
    auto* dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    // No room for the page: it keeps a single pixel, since a window of no size ends the
    // process under X11; the button rises partly above the top edge.
    EXPECT_EQ (browserIn (*dialog)->getBounds(), juce::Rectangle<int> (0, 0, 200, 1));
    EXPECT_EQ (okButtonIn (*dialog)->getBounds(), juce::Rectangle<int> (75, -5, 50, 40));
}

// The size comes from outside: a side beyond the screen is cut to the screen. 65586 once
// wrapped to a page area of no size under X11, which ended the host.
TEST_F (WebDialog, ASizeBeyondTheScreenIsCutToTheScreen)
{
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    struct Case
    {
        juce::int32 width, height;
        int expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        { 600, 65586, 600, screen.getHeight() },
        { 70000, 400, screen.getWidth(), 400 },
        { std::numeric_limits<juce::int32>::max(), std::numeric_limits<juce::int32>::max(), screen.getWidth(), screen.getHeight() },
        { -20, 400, 1, 400 }, // no width at all: the window keeps its content a pixel wide
    };

    for (const auto& sizeCase : cases)
    {
        clickBannerOfANewEditor (sizeCase.width, sizeCase.height);
        auto* dialog = openDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getContentComponent()->getBounds().withZeroOrigin(),
                   juce::Rectangle<int> (0, 0, sizeCase.expectedWidth, sizeCase.expectedHeight))
            << sizeCase.width << " x " << sizeCase.height;
        EXPECT_GE (browserIn (*dialog)->getHeight(), 1);
        dialog->exitModalState (0);
        pumpUntilClosed();
    }
}

TEST_F (WebDialog, NavigationStaysOnTheNoticePageAndSendsWebLinksToTheBrowser)
{
    struct Case
    {
        const char* url;
        bool allowed;
        bool launches;
    };

    const Case cases[] = {
        { "http://127.0.0.1:1/notice.html", true, false },
        { "about:blank", true, false },
        { "https://vendor.example/other.html", false, true },
        { "file:///etc/passwd", false, false },
        { "javascript:alert(1)", false, false },
    };

    for (const auto& navigation : cases)
    {
        clickBanner();
        auto* dialog = openDialog();
        ASSERT_NE (dialog, nullptr) << navigation.url;
        launched.clear();

        EXPECT_EQ (browserIn (*dialog)->pageAboutToLoad (navigation.url), navigation.allowed) << navigation.url;
        if (navigation.allowed)
            Eventually::drainMessages();
        else
            pumpUntilClosed();

        EXPECT_EQ (launched, navigation.launches ? juce::StringArray (navigation.url) : juce::StringArray()) << navigation.url;
        EXPECT_EQ (openDialog() != nullptr, navigation.allowed) << navigation.url << ": a refused navigation closes the dialog";

        if (auto* stillOpen = openDialog())
            stillOpen->exitModalState (0);
        pumpUntilClosed();
        processor.noticeDismissed = false;
        closeEditor();
        openEditor();
    }
}

// The web view asks for the page as it normalised its address; that is still the page.
TEST_F (WebDialog, ThePageItselfStaysWhateverFormItsAddressTakes)
{
    clickBanner (600, 400, "HTTP://127.0.0.1:1");
    auto* dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (browserIn (*dialog)->pageAboutToLoad ("http://127.0.0.1:1/"));
    Eventually::drainMessages();
    EXPECT_NE (openDialog(), nullptr) << "the dialog closed on its own page";
    EXPECT_TRUE (launched.isEmpty());
}

TEST_F (WebDialog, OkEscapeAndTheCloseButtonDismissIt)
{
    clickBanner();
    ASSERT_NE (openDialog(), nullptr);
    okButtonIn (*openDialog())->triggerClick();
    pumpUntilClosed();
    EXPECT_EQ (openDialog(), nullptr);

    clickBannerOfANewEditor();
    ASSERT_NE (openDialog(), nullptr);
    static_cast<juce::Component*> (openDialog())->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpUntilClosed();
    EXPECT_EQ (openDialog(), nullptr);

    clickBannerOfANewEditor();
    ASSERT_NE (openDialog(), nullptr);
    static_cast<juce::DocumentWindow*> (openDialog())->closeButtonPressed();
    pumpUntilClosed();
    EXPECT_EQ (openDialog(), nullptr);
}

TEST_F (WebDialog, ThePageProcessEndsWithTheDialog)
{
    const auto before = childProcesses();
    clickBanner();
    ASSERT_NE (openDialog(), nullptr);
    EXPECT_EQ (childProcesses().size(), before.size() + 1);

    okButtonIn (*openDialog())->triggerClick();
    pumpUntilClosed();
    EXPECT_TRUE (Eventually::holdsWhilePumping ([&] { return childProcesses() == before; })) << "the page process is still there";
}

TEST_F (WebDialog, APageProcessTerminatedBySignalStillEndsNormally)
{
    // The framework terminates a page process that is slow to quit and then waits for a
    // normal exit; one ended by the signal would leave it looping on the message thread.
    vendor.setPage ("/notice.html", "text/html", "<html><body><p>A notice.</p></body></html>");
    const auto before = childProcesses();
    clickBanner (600, 400, juce::String (vendor.baseUrl()) + "/notice.html");
    ASSERT_NE (openDialog(), nullptr);
    std::set<pid_t> added;
    for (auto process : childProcesses())
        if (before.count (process) == 0)
            added.insert (process);
    ASSERT_EQ (added.size(), 1u);
    const auto pageProcess = *added.begin();

    // Ended here while its window is still embedded: the X errors that follow are the host's
    // to ignore, as hosts do, and so is the broken command pipe.
    const ScopedIgnoredXErrors ignoredXErrors;
    const auto previousPipeHandler = std::signal (SIGPIPE, SIG_IGN);

    // Once the page has loaded, no message from the page process is half-way through the
    // pipe when it ends; the framework would wait for the rest of one for ever.
    auto* browser = browserIn (*openDialog());
    ASSERT_TRUE (Eventually::holdsWhilePumping ([browser] { return (bool) browser->getProperties()["pageLoaded"]; }));
    Eventually::drainMessages();
    kill (pageProcess, SIGTERM);
    const auto fieldsOfEnded = [pageProcess] { return ProcessInspection::statFieldsOf (pageProcess); };
    ASSERT_TRUE (Eventually::holdsWhilePumping ([&] { const auto fields = fieldsOfEnded(); return fields.size() > 49 && fields[0] == "Z"; }));
    const auto status = std::stoi (fieldsOfEnded()[49]); // as waitpid reports it
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "status " << status;
    if (! WIFEXITED (status))
        waitpid (pageProcess, nullptr, 0); // spares the test the endless loop

    okButtonIn (*openDialog())->triggerClick();
    pumpUntilClosed();
    std::signal (SIGPIPE, previousPipeHandler);

    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_TRUE (Eventually::holdsWhilePumping ([&] { return childProcesses() == before; })) << "the page process is still there";
}
