// Any bytes the vendor's server may send as a banner picture: decoded as the plug-in decodes
// them, then drawn onto a strip as the banner is, without a crash.

#include "FuzzEnvironment.h"
#include "network/BannerPicture.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    prepareFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto picture = BannerPicture::decode (juce::MemoryBlock (data, size));
    if (! picture.isValid())
        return 0;

    if (picture.getWidth() <= 0 || picture.getHeight() <= 0)
        std::abort();

    juce::Image strip (juce::Image::RGB, 256, 30, true);
    juce::Graphics g (strip);
    g.drawImageAt (picture, -(picture.getWidth() / 3), 0);
    g.drawImageAt (picture, picture.getWidth() - picture.getWidth() / 3, 0);
    return 0;
}
