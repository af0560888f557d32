#pragma once

#include <juce_graphics/juce_graphics.h>

// The face's pictures, compiled into the plug-in at two resolutions and decoded through the
// image cache on every use. The 1x picture's size is the picture's size on the face, in
// logical pixels; the 2x picture is the same drawing with twice the pixels each way, for
// screens at higher scales. A picture that cannot be decoded is an invalid image of size 0 x 0.
namespace EmbeddedImages
{
enum class Picture
{
    background,
    logo,
    enableButton,
    faderTrack,
    faderCap,
    meterLamps,
    digits,
    digitPoint
};

juce::Image picture (Picture, int resolution = 1);

inline juce::Image background() { return picture (Picture::background); }
inline juce::Image logo() { return picture (Picture::logo); }
inline juce::Image enableButton() { return picture (Picture::enableButton); }
inline juce::Image faderTrack() { return picture (Picture::faderTrack); }
inline juce::Image faderCap() { return picture (Picture::faderCap); }
inline juce::Image meterLamps() { return picture (Picture::meterLamps); }
inline juce::Image digits() { return picture (Picture::digits); }
inline juce::Image digitPoint() { return picture (Picture::digitPoint); }
} // namespace EmbeddedImages
