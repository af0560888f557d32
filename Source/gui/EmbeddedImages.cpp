#include "EmbeddedImages.h"

#include <BinaryData.h>

namespace EmbeddedImages
{
juce::Image background() { return juce::ImageCache::getFromMemory (BinaryData::background_png, BinaryData::background_pngSize); }
juce::Image logo() { return juce::ImageCache::getFromMemory (BinaryData::logo_png, BinaryData::logo_pngSize); }
juce::Image enableButton() { return juce::ImageCache::getFromMemory (BinaryData::enable_button_png, BinaryData::enable_button_pngSize); }
juce::Image faderTrack() { return juce::ImageCache::getFromMemory (BinaryData::fader_track_png, BinaryData::fader_track_pngSize); }
juce::Image faderCap() { return juce::ImageCache::getFromMemory (BinaryData::fader_cap_png, BinaryData::fader_cap_pngSize); }
juce::Image meterLamps() { return juce::ImageCache::getFromMemory (BinaryData::meter_lamps_png, BinaryData::meter_lamps_pngSize); }
juce::Image digits() { return juce::ImageCache::getFromMemory (BinaryData::digits_png, BinaryData::digits_pngSize); }
juce::Image digitPoint() { return juce::ImageCache::getFromMemory (BinaryData::digit_point_png, BinaryData::digit_point_pngSize); }
} // namespace EmbeddedImages
