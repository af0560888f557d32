// The notice page's dialog, opened by a click on the banner.

#include "AccessibleTree.h"
#include "WebDialogFixture.h"

#include "BareDisplay.h"
#include "ProcessInspection.h"

#include <limits>

using ProcessInspection::childProcesses;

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

    EXPECT_TRUE (processor.notices().noticeDismissed);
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
        dialog->closeButtonPressed();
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
            stillOpen->closeButtonPressed();
        pumpUntilClosed();
        processor.notices().noticeDismissed = false;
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

// The page shows inside the dialog: its pixels are on the screen where the page area is.
TEST_F (WebDialog, ThePageShowsInsideTheDialogAndItsViewerEndsWithIt)
{
    vendor.setPage ("/notice.html", "text/html", "<html><body style='margin:0;background:#d01010'></body></html>");
    const auto before = childProcesses();
    clickBanner (600, 400, juce::String (vendor.baseUrl()) + "/notice.html");
    ASSERT_NE (page(), nullptr);
    const auto viewer = page()->viewerProcess();
    EXPECT_EQ (childProcesses().size(), before.size() + 1);
    EXPECT_TRUE (isChildProcess (viewer));
    ASSERT_TRUE (pageHasLoaded());

    // Read from the dialog's own window, which holds the page's: what other programs on the
    // display put over it is not the dialog's.
    auto* dialog = openDialog();
    ASSERT_TRUE (dialog != nullptr && dialog->getPeer() != nullptr);
    const auto dialogWindow = (unsigned long) (juce::pointer_sized_uint) dialog->getPeer()->getNativeHandle();
    const auto area = page()->getScreenBounds() - dialog->getScreenPosition();
    const auto pageRedAt = [dialogWindow] (juce::Point<int> point)
    {
        const auto colour = windowPixelAt (dialogWindow, point.x, point.y);
        return colour >= 0 && ((colour >> 16) & 0xff) > 0xc0 && ((colour >> 8) & 0xff) < 0x40 && (colour & 0xff) < 0x40;
    };
    EXPECT_TRUE (Eventually::holdsWhilePumping ([&] { return pageRedAt (area.getCentre()) && pageRedAt (area.getTopLeft() + juce::Point<int> (2, 2)); }))
        << "the page is not where the dialog's page area is";

    EXPECT_LE (closeWithOk(), TimeBounds::noticeDialogCloseMs);
    EXPECT_EQ (childProcesses(), before);
}

// The viewer asks, the plug-in decides: its own page and a blank page stay, any other address
// goes to the default browser and closes the dialog, whatever the page does to get there.
TEST_F (WebDialog, ThePageItselfDecidesNothingWhenItFollowsALink)
{
    const auto pageAddress = juce::String (vendor.baseUrl()) + "/notice.html";
    vendor.setPage ("/notice.html", "text/html",
                    "<html><body><script>window.onload = function() { setTimeout(function() { location.href = '"
                        + vendor.baseUrl() + "/elsewhere.html'; }, 0); };</script></body></html>");
    clickBanner (600, 400, pageAddress);
    EXPECT_TRUE (Eventually::holdsWhilePumping ([] { return openDialog() == nullptr; })) << "the page left the notice page";
    EXPECT_EQ (launched, juce::StringArray (juce::String (vendor.baseUrl()) + "/elsewhere.html"));
    EXPECT_TRUE (vendor.requestsTo ("/elsewhere.html").empty()) << "the viewer went there anyway";
}

// As a screen reader reaches it: the banner is a link named for the notice, pressed as a
// click; the page opens in a dialog named for the notice, with its OK button, and the link
// has gone from the face.
TEST_F (WebDialog, TheBannerReadsAsALinkAndItsPageAsANamedDialog)
{
    inspector->deliverNotice (juce::Image (juce::Image::RGB, 300, 30, true));
    inspector->tick();
    const auto links = withRole (accessibleNodesIn (*editor), juce::AccessibilityRole::hyperlink);
    ASSERT_EQ (links.size(), 1u);
    EXPECT_EQ (links[0].title, "Notice");
    links[0].handler->getActions().invoke (juce::AccessibilityActionType::press);
    ASSERT_TRUE (Eventually::holdsWhilePumping ([] { return openDialog() != nullptr; })) << "no dialog after the press";

    auto* handler = openDialog()->getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::dialogWindow);
    EXPECT_EQ (handler->getTitle(), "Notice");
    const auto buttons = withRole (accessibleNodesIn (*openDialog()), juce::AccessibilityRole::button);
    ASSERT_EQ (buttons.size(), 1u);
    EXPECT_EQ (buttons[0].title, "OK");

    inspector->tick();
    EXPECT_TRUE (withRole (accessibleNodesIn (*editor), juce::AccessibilityRole::hyperlink).empty());
}
