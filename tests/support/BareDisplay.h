#pragma once

// A virtual display without a window manager lacks the window-manager atoms that JUCE
// looks up "if they exist" and then uses anyway, which the X server answers with BadAtom.
// Creates them on the display named by DISPLAY, before JUCE opens it. Returns false when
// there is no display.
bool prepareBareDisplayForJuce();
