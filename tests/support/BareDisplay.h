#pragma once

// A virtual display without a window manager lacks the window-manager atoms that JUCE
// looks up "if they exist" and then uses anyway, which the X server answers with BadAtom.
// Creates them on the display named by DISPLAY, before JUCE opens it. Returns false when
// there is no display.
bool prepareBareDisplayForJuce();

// Makes X errors reports, not the end of the process, as a host's toolkit does. Xlib's default
// handler ends the process on the first error: a test program that ends so leaves the page
// process the framework forked running without its parent.
void reportXErrorsWithoutExiting();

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
