#pragma once

// What the screen shows of an editor's face in a host's window, read as another X client
// reads it, and the checks of it against the face's pictures.

#include "EditorHosts.h"

#include <cstdint>
#include <functional>
#include <vector>

struct Capture
{
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels; // 0xRRGGBB, row by row

    std::uint32_t at (int x, int y) const { return pixels[(size_t) (y * width + x)]; }
};

// A picture of Resources/ (the 1x and 2x sets).
juce::Image facePicture (const char* file);

// How many opaque pixels of a picture placed at (x, y) the window does not show exactly.
int mismatchesOfOpaquePixels (const Capture& window, const juce::Image& art, int x, int y);

// The face of an open editor once its window is `width` x `height` and `isDrawn` holds of it
// (by default: the logo shows from the art of that size's whole scale, 1x or 2x, at its place);
// what was last seen when that does not come within the bound.
Capture shownFace (Host&, Display*, int width, int height, std::function<bool (const Capture&)> isDrawn = {});

// The logo of the 1x or the 2x set shows at its place in a face `width` pixels wide (256 or 512).
bool showsLogoAtItsPlace (const Capture& window);
