#pragma once

#include <juce_graphics/juce_graphics.h>

// The face's pictures, compiled into the plug-in and decoded through the image cache on
// every use. A picture that cannot be decoded is an invalid image of size 0 x 0.
namespace EmbeddedImages
{
juce::Image background();
juce::Image logo();
juce::Image enableButton();
juce::Image faderTrack();
juce::Image faderCap();
juce::Image meterLamps();
juce::Image digits();
juce::Image digitPoint();
} // namespace EmbeddedImages
