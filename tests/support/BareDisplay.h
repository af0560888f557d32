#pragma once

// A virtual display without a window manager lacks the window-manager atoms that JUCE
// looks up "if they exist" and then uses anyway, which the X server answers with BadAtom.
// Creates them on the display named by DISPLAY, before JUCE opens it, and checks that they
// are there as JUCE will look them up. Returns false when there is no display or an atom is
// missing.
bool prepareBareDisplayForJuce();

// Makes X errors reports, not the end of the process, as a host's toolkit does. Xlib's default
// handler ends the process on the first error: a test program that ends so leaves the page
// process the framework forked running without its parent.
void reportXErrorsWithoutExiting();

// Test programs share one virtual display and place their windows where they like: a window
// of another program may lie over the one a test reads. Redirected, every top-level window of
// the display keeps its own pixels off the screen (the X server's Composite extension, as a
// compositing window manager does), so that reading a window gives what it drew, whatever lies
// over it; the screen still shows them all. Holds for the rest of the process; false when the
// display cannot.
bool keepEveryWindowsPixelsItsOwn();

// The colour on the screen at a point, as 0xRRGGBB; -1 when it cannot be read. Sees what the
// display shows, windows of other processes included.
long screenPixelAt (int x, int y);

// The colour a window (given as its X id) shows at a point of its own, as 0xRRGGBB, whatever
// lies over it; -1 when it cannot be read.
long windowPixelAt (unsigned long window, int x, int y);

// While one of these lives, X errors are ignored, as hosts' toolkits do; without it, Xlib's
// default handler ends the process on the first error.
class ScopedIgnoredXErrors
{
public:
    ScopedIgnoredXErrors();
    ~ScopedIgnoredXErrors();

private:
    void* previousHandler;
};
