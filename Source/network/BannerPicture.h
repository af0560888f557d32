#pragma once

#include "network/transfer/TransferCancellation.h"

#include <juce_graphics/juce_graphics.h>

// The banner picture the vendor's feed names, decoded from its downloaded bytes.
namespace BannerPicture
{
// Decodes a banner picture (PNG, JPEG or GIF); invalid for fewer than 5 bytes, other or
// damaged data, a picture larger than the limits below, or one whose decoding is cancelled
// (the banner has gone) or costs more than a banner's worth of work.
juce::Image decode (const juce::MemoryBlock& data, const TransferCancellation* cancellation = nullptr);

// Largest banner picture decoded: a few bytes may state any size, and the pixels are
// allocated before they are read. The banner shows 256 columns of it at a time, squeezed to
// the strip's height: 4 M pixels leave room for any banner, at any scale, and decode in a
// few hundredths of a second.
constexpr int maxSide = 16384;
constexpr juce::int64 maxPixels = 4 << 20;

// A JPEG is decoded over as many scans as it brings, each a pass over the whole picture: an
// encoder's progressive JPEG brings about ten, one made to stall the decoder hundreds of
// thousands. And whatever the picture, its decoding ends after this long.
constexpr int maxScans = 64;
constexpr int maxDecodeMs = 2000;
} // namespace BannerPicture
