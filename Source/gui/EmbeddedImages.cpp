/*
 * Turns a picture's name and a resolution into an image by picking the embedded bytes and their
 * length and handing them to the framework's image cache. The cache recognises a picture by the
 * address of its bytes, so repeated draws normally reuse one decoded image.
 */
#include "gui/EmbeddedImages.h"

#include <BinaryData.h>

namespace EmbeddedImages
{
juce::Image picture (Picture which, int resolution)
{
    struct Encoded
    {
        const char* data;
        int size;
    };
    // Only exactly 2 picks the doubled set; any other value, such as 0 or 3, gives the 1x bytes.
    const auto pick = [resolution] (Encoded single, Encoded twice) { return resolution == 2 ? twice : single; };

    using namespace BinaryData;
    const auto encoded = [&]
    {
        switch (which)
        {
            case Picture::background:   return pick ({ background_png, background_pngSize }, { background2x_png, background2x_pngSize });
            case Picture::logo:         return pick ({ logo_png, logo_pngSize }, { logo2x_png, logo2x_pngSize });
            case Picture::enableButton: return pick ({ enable_button_png, enable_button_pngSize }, { enable_button2x_png, enable_button2x_pngSize });
            case Picture::faderTrack:   return pick ({ fader_track_png, fader_track_pngSize }, { fader_track2x_png, fader_track2x_pngSize });
            case Picture::faderCap:     return pick ({ fader_cap_png, fader_cap_pngSize }, { fader_cap2x_png, fader_cap2x_pngSize });
            case Picture::meterLamps:   return pick ({ meter_lamps_png, meter_lamps_pngSize }, { meter_lamps2x_png, meter_lamps2x_pngSize });
            case Picture::digits:       return pick ({ digits_png, digits_pngSize }, { digits2x_png, digits2x_pngSize });
            case Picture::digitPoint:   return pick ({ digit_point_png, digit_point_pngSize }, { digit_point2x_png, digit_point2x_pngSize });
        }
        // Reached only by a value that matches no case, such as one made by a cast; it ends as an
        // invalid image.
        return Encoded { nullptr, 0 };
    }();

    // The image shares its pixels with the cache, so callers should only read it: drawing into it
    // would change the picture for later users.
    return encoded.data == nullptr ? juce::Image() : juce::ImageCache::getFromMemory (encoded.data, encoded.size);
}
} // namespace EmbeddedImages
