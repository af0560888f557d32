// The timer repaints only what changed, yet after every tick the window shows exactly what a
// full repaint of the editor shows: read back from the X server, pixel for pixel.

#include <gtest/gtest.h> // before X11's macros (None, Bool), which clash with its names

// The framework's X11 connection, to know when its drawing has reached the server.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "EditorFixture.h"

#include <functional>

namespace
{
// What the server shows in the editor's window, or an invalid image.
juce::Image windowPixels (juce::Component& editor)
{
    auto* peer = editor.getPeer();
    if (peer == nullptr)
        return {};
    peer->performAnyPendingRepaintsNow();
    XSync (juce::XWindowSystem::getInstance()->getDisplay(), False);

    juce::Image pixels;
    if (Display* display = XOpenDisplay (nullptr))
    {
        const auto window = (Window) peer->getNativeHandle();
        if (XImage* image = XGetImage (display, window, 0, 0, (unsigned) editor.getWidth(), (unsigned) editor.getHeight(), AllPlanes, ZPixmap))
        {
            pixels = juce::Image (juce::Image::RGB, image->width, image->height, false);
            for (int y = 0; y < image->height; ++y)
                for (int x = 0; x < image->width; ++x)
                {
                    const auto value = XGetPixel (image, x, y);
                    pixels.setPixelAt (x, y, juce::Colour ((juce::uint8) ((value >> 16) & 0xff), (juce::uint8) ((value >> 8) & 0xff), (juce::uint8) (value & 0xff)));
                }
            XDestroyImage (image);
        }
        XCloseDisplay (display);
    }
    return pixels;
}

// Paints an area of the editor's window behind the framework's back, in a colour the face
// never shows: what is left there when a window manager resizes the window only after the face
// was drawn at its new size.
void drawOverWindow (juce::Component& editor, juce::Rectangle<int> area)
{
    auto* peer = editor.getPeer();
    if (peer == nullptr)
        return;
    if (Display* display = XOpenDisplay (nullptr))
    {
        const auto window = (Window) peer->getNativeHandle();
        const auto gc = XCreateGC (display, window, 0, nullptr);
        XSetForeground (display, gc, 0xff00ff);
        XFillRectangle (display, window, gc, area.getX(), area.getY(), (unsigned) area.getWidth(), (unsigned) area.getHeight());
        XFreeGC (display, gc);
        XSync (display, False);
        XCloseDisplay (display);
    }
}

// Pixels of an area (all of it when empty) whose colour differs between the window and a full
// repaint.
int differingPixels (const juce::Image& window, const juce::Image& full, juce::Rectangle<int> area = {})
{
    if (! window.isValid() || window.getBounds() != full.getBounds())
        return -1;
    if (area.isEmpty())
        area = full.getBounds();
    int differing = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (window.getPixelAt (x, y).getARGB() != full.getPixelAt (x, y).withAlpha ((juce::uint8) 255).getARGB())
                ++differing;
    return differing;
}

// A banner whose scrolling shows: a different colour in every column.
juce::Image stripes()
{
    juce::Image picture (juce::Image::RGB, 300, 30, false);
    for (int x = 0; x < picture.getWidth(); ++x)
        for (int y = 0; y < picture.getHeight(); ++y)
            picture.setPixelAt (x, y, juce::Colour ((juce::uint8) x, (juce::uint8) (x * 7), (juce::uint8) (255 - x)));
    return picture;
}

class EditorRepaint : public EditorFixture
{
protected:
    // Only the test ticks: a tick of the editor's own timer between a change and the test's
    // tick would draw what the test means that tick to draw.
    void SetUp() override
    {
        EditorFixture::SetUp();
        if (editor != nullptr)
            editor->stopTimer();
    }

    // Pixels of an area (all of the window when empty) that differ from a full repaint now.
    int differingFromAFullRepaint (juce::Rectangle<int> area = {})
    {
        return differingPixels (windowPixels (*editor), snapshot(), area);
    }

    // After a tick, the window shows what a full repaint gives, once the framework's drawing
    // has reached the server. `drawnFirst` is a part that this tick's drawing changes: once it
    // shows, the rest must, for nothing else is left to draw.
    void expectTheWindowToShowAFullRepaint (const char* change, juce::Rectangle<int> drawnFirst = {})
    {
        inspector->tick();
        EXPECT_TRUE (Eventually::holdsWhilePumping ([&] { return differingFromAFullRepaint (drawnFirst) == 0; }))
            << change << ": " << differingFromAFullRepaint (drawnFirst) << " pixels differ from a full repaint";
        const int differing = differingFromAFullRepaint();
        EXPECT_EQ (differing, 0) << change << ": " << differing << " pixels differ from a full repaint";
    }

    // The banner arrives and the window grows for its strip. The face drawn at the new size
    // reaches the window, then what lay below the old size is lost, as it is when the window
    // grows only after that drawing: the next tick must draw the whole face again.
    void growForTheBannerAndLoseTheNewRows()
    {
        inspector->deliverNotice (stripes());
        inspector->tick();
        ASSERT_EQ (editor->getHeight(), TandrelAudioProcessorEditor::faceHeight + TandrelAudioProcessorEditor::bannerHeight);
        const juce::Rectangle<int> oldSize { TandrelAudioProcessorEditor::faceWidth, TandrelAudioProcessorEditor::faceHeight };
        ASSERT_TRUE (Eventually::holdsWhilePumping ([&] { return differingFromAFullRepaint (oldSize) == 0; }));
        Eventually::drainMessages();
        drawOverWindow (*editor, editor->getLocalBounds().withTrimmedTop (oldSize.getHeight()));
    }
};
} // namespace

TEST_F (EditorRepaint, EveryTickShowsWhatAFullRepaintShows)
{
    editor->setTopLeftPosition (0, 0);
    expectTheWindowToShowAFullRepaint ("the first frame");
    if (HasFailure())
        return;

    struct Change
    {
        const char* description;
        std::function<void()> apply;
        juce::Rectangle<int> drawnFirst {};
    };
    const juce::Rectangle<int> strip { NoticeBanner::stripWidth, NoticeBanner::stripHeight };
    const Change changes[] = {
        { "left meter up", [this] { processor.meterLeft = 9.0; } },
        { "left meter down", [this] { processor.meterLeft = 3.0; } },
        { "right meter up", [this] { processor.meterRight = 15.0; } },
        { "right meter down to nothing", [this] { processor.meterRight = 0.0; } },
        { "both meters at once", [this] { processor.meterLeft = 1.0; processor.meterRight = 7.0; } },
        { "gain", [this] { processor.dbMain->setValueNotifyingHost (0.8f); } },
        { "gain below zero", [this] { processor.dbMain->setValueNotifyingHost (0.1f); } },
        { "switch off", [this] { processor.dbEnable->setValueNotifyingHost (0.0f); } },
        { "switch on", [this] { processor.dbEnable->setValueNotifyingHost (1.0f); } },
        { "badge", [this] { processor.updateAvailable = true; } },
        { "nothing at all", [] {} },
        { "banner arriving, the window grown", [this] { growForTheBannerAndLoseTheNewRows(); }, strip },
        { "banner scrolling", [] {}, strip },
        { "banner scrolling, meters moving", [this] { processor.meterLeft = 12.0; } },
    };

    for (const auto& change : changes)
    {
        change.apply();
        expectTheWindowToShowAFullRepaint (change.description, change.drawnFirst);
        // A window once wrong stays wrong: every later look would only wait out its bound.
        if (HasFailure())
            return;
    }
}
