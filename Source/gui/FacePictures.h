#pragma once

#include "gui/EmbeddedImages.h"

// Draws the face's pictures in logical pixels from the set that suits the screen under the
// context: at a physical scale of 1 (or less) the 1x art, pixel for pixel as drawn; above 1
// the 2x art, pixel for pixel at 2 and resampled in high quality at other scales, so that the
// face is never the 1x art enlarged.
namespace FacePictures
{
// The part `source` of the picture (in its 1x pixels) into `destination` (logical pixels,
// the same size).
void draw (juce::Graphics&, EmbeddedImages::Picture, juce::Rectangle<int> destination, juce::Rectangle<int> source);

// The whole picture with its top left at (x, y).
void drawAt (juce::Graphics&, EmbeddedImages::Picture, int x, int y);
} // namespace FacePictures
