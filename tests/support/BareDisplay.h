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

// The colour on the screen at a point, as 0xRRGGBB; -1 when it cannot be read. Sees what the
// display shows, windows of other processes included.
long screenPixelAt (int x, int y);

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
