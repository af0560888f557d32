// The viewer's window fills the dialog's page area even when its toolkit sizes it in the
// moment the framework is taking it in: after the framework has set the window's size and
// before it watches the window's changes. That moment is made here on purpose: the framework's
// look at the new window's attributes, between the two, is where the viewer's window is given
// a size of its own.

#include <gtest/gtest.h> // before X11's macros (None, Bool), which clash with its names

// The framework's X11 function table, to step into that one call.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "WebDialogFixture.h"

namespace
{
juce::File hostNote;          // where the viewer's window is to go, noted before it starts
Window embeddingHost = 0;     // the page area's window, which the viewer's window goes into
bool resizeInTheMoment = false;
juce::X11Symbols::XGetWindowAttributes realGetWindowAttributes = nullptr;

Window parentOf (Display* display, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return 0;
    if (children != nullptr)
        XFree (children);
    return parent;
}

// Gives the viewer's window the size its toolkit gives a window with no size of its own,
// from a connection of its own, before the framework's look returns.
Status getWindowAttributesAfterAToolkitResize (Display* display, Window window, XWindowAttributes* attributes)
{
    // The note is written before the viewer starts, so it is there before its window is.
    if (resizeInTheMoment && embeddingHost == 0 && hostNote.existsAsFile())
        embeddingHost = (Window) hostNote.loadFileAsString().getLargeIntValue();

    if (resizeInTheMoment && embeddingHost != 0 && parentOf (display, window) == embeddingHost)
    {
        resizeInTheMoment = false;
        if (Display* toolkit = XOpenDisplay (nullptr))
        {
            XResizeWindow (toolkit, window, 200, 200);
            XSync (toolkit, False);
            XCloseDisplay (toolkit);
        }
    }
    return realGetWindowAttributes (display, window, attributes);
}

juce::Rectangle<int> windowSize (Window window)
{
    juce::Rectangle<int> size;
    if (Display* display = XOpenDisplay (nullptr))
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (display, window, &attributes) != 0)
            size = { attributes.width, attributes.height };
        XCloseDisplay (display);
    }
    return size;
}

Window onlyChildOf (Window parent)
{
    Window child = 0;
    if (Display* display = XOpenDisplay (nullptr))
    {
        Window root = 0, parentOfParent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, parent, &root, &parentOfParent, &children, &count) != 0 && count == 1)
            child = children[0];
        if (children != nullptr)
            XFree (children);
        XCloseDisplay (display);
    }
    return child;
}

class NoticePageEmbedding : public WebDialog
{
protected:
    void SetUp() override
    {
        WebDialog::SetUp();
        auto& symbols = *juce::X11Symbols::getInstance();
        realGetWindowAttributes = symbols.xGetWindowAttributes;
        symbols.xGetWindowAttributes = getWindowAttributesAfterAToolkitResize;
    }

    void TearDown() override
    {
        juce::X11Symbols::getInstance()->xGetWindowAttributes = realGetWindowAttributes;
        resizeInTheMoment = false;
        embeddingHost = 0;
        hostNote = juce::File();
        NoticePageView::replaceProgramForTesting ({});
        WebDialog::TearDown();
    }

    juce::TemporaryFile program { "tandrel-notice-page" }, hostFile { "host" };
};
} // namespace

TEST_F (NoticePageEmbedding, TheViewersWindowFillsThePageAreaWhateverSizeItsToolkitGaveIt)
{
    // The real viewer, behind a script that notes the window it is to go into.
    const auto realViewer = NoticePageView::viewerProgram();
    ASSERT_TRUE (realViewer.existsAsFile());
    const auto script = "#!/bin/sh\nprintf '%s' \"$1\" > '" + hostFile.getFile().getFullPathName() + ".part'\nmv '"
                        + hostFile.getFile().getFullPathName() + ".part' '" + hostFile.getFile().getFullPathName() + "'\nexec '"
                        + realViewer.getFullPathName() + "' \"$@\"\n";
    ASSERT_TRUE (program.getFile().replaceWithText (script, false, false, "\n"));
    chmod (program.getFile().getFullPathName().toRawUTF8(), 0755);
    NoticePageView::replaceProgramForTesting (program.getFile());

    vendor.setPage ("/notice.html", "text/html", "<html><body style='margin:0;background:#d01010'></body></html>");
    hostNote = hostFile.getFile();
    resizeInTheMoment = true;
    clickBannerWithoutWaiting (600, 400, juce::String (vendor.baseUrl()) + "/notice.html");

    ASSERT_TRUE (Eventually::holdsWhilePumping ([] { return page() != nullptr; })) << "no dialog after the click";
    ASSERT_TRUE (pageHasLoaded());
    EXPECT_FALSE (resizeInTheMoment) << "the framework never looked at the viewer's window";

    const auto area = page()->getLocalBounds();
    EXPECT_TRUE (Eventually::holdsWhilePumping ([&] { return windowSize (onlyChildOf (embeddingHost)) == area; }))
        << "the viewer's window is " << windowSize (onlyChildOf (embeddingHost)).toString() << ", the page area " << area.toString();
}
