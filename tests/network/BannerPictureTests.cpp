// The banner picture: PNG and JPEG through their libraries, GIF by our own reader, and
// whatever a damaged or huge picture does to them.

#include "HangWatchdog.h"
#include "network/BannerPicture.h"
#include "NoticeSamples.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{
juce::MemoryBlock encodedOrange (juce::ImageFileFormat&& format, int width = 40, int height = 4)
{
    juce::Image picture (juce::Image::RGB, width, height, true);
    picture.clear (picture.getBounds(), juce::Colours::orange);
    juce::MemoryOutputStream out;
    format.writeImageToStream (picture, out);
    return out.getMemoryBlock();
}

// A PNG chunk with its checksum, which libpng checks before it reads the chunk.
void appendChunk (juce::MemoryOutputStream& out, const char* type, const std::vector<unsigned char>& content)
{
    std::vector<unsigned char> checked (type, type + 4);
    checked.insert (checked.end(), content.begin(), content.end());
    juce::uint32 crc = 0xffffffffu;
    for (const auto byte : checked)
    {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    out.writeIntBigEndian ((int) content.size());
    out.write (checked.data(), checked.size());
    out.writeIntBigEndian ((int) ~crc);
}
} // namespace

TEST (BannerPicture, BannerPicturesDecodeFromPngJpegAndGif)
{
    // The framework writes no GIF: the classic one-pixel transparent GIF89a.
    const unsigned char gif[] = { 0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00,
                                  0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
                                  0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b };

    const auto png = BannerPicture::decode (encodedOrange (juce::PNGImageFormat()));
    const auto jpeg = BannerPicture::decode (encodedOrange (juce::JPEGImageFormat()));
    const auto pixel = BannerPicture::decode (juce::MemoryBlock (gif, sizeof (gif)));

    EXPECT_EQ (png.getBounds(), juce::Rectangle<int> (40, 4));
    EXPECT_EQ (png.getPixelAt (20, 2), juce::Colours::orange);
    EXPECT_EQ (jpeg.getBounds(), juce::Rectangle<int> (40, 4));
    EXPECT_NEAR (jpeg.getPixelAt (20, 2).getRed(), juce::Colours::orange.getRed(), 8);
    EXPECT_NEAR (jpeg.getPixelAt (20, 2).getGreen(), juce::Colours::orange.getGreen(), 8);
    ASSERT_EQ (pixel.getBounds(), juce::Rectangle<int> (1, 1));
    EXPECT_EQ (pixel.getPixelAt (0, 0).getAlpha(), 0);
}

namespace
{
// A 10 x 10 four-colour GIF89a whose codes grow the LZW table: a red and blue field
// with a white square in the middle, as the usual GIF primers draw it.
const std::vector<unsigned char> squareGif {
    'G', 'I', 'F', '8', '9', 'a', 10, 0, 10, 0, 0x91, 0, 0,
    0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0xff, 0, 0, 0,
    0x21, 0xf9, 0x04, 0, 0, 0, 0, 0,
    0x2c, 0, 0, 0, 0, 10, 0, 10, 0, 0,
    0x02, 0x16, 0x8c, 0x2d, 0x99, 0x87, 0x2a, 0x1c, 0xdc, 0x33, 0xa0, 0x02, 0x75, 0xec, 0x95, 0xfa, 0xa8, 0xde, 0x60, 0x8c, 0x04, 0x91, 0x4c, 0x01, 0,
    ';'
};

// Literal codes only, each after a clear code, so the code size never changes.
std::vector<unsigned char> literalGif (int width, int height, const std::vector<int>& indices, bool interlaced)
{
    std::vector<unsigned char> gif { 'G', 'I', 'F', '8', '9', 'a', (unsigned char) width, 0, (unsigned char) height, 0, 0x81, 0, 0,
                                     0, 0, 0, 0xff, 0, 0, 0, 0xff, 0, 0, 0, 0xff,
                                     0x2c, 0, 0, 0, 0, (unsigned char) width, 0, (unsigned char) height, 0, (unsigned char) (interlaced ? 0x40 : 0), 2 };
    std::vector<unsigned char> codes;
    int bits = 0, used = 0;
    const auto put = [&] (int code)
    {
        for (int bit = 0; bit < 3; ++bit)
        {
            bits |= ((code >> bit) & 1) << used;
            if (++used == 8)
            {
                codes.push_back ((unsigned char) bits);
                bits = used = 0;
            }
        }
    };
    for (const auto index : indices)
    {
        put (4);
        put (index);
    }
    put (5);
    if (used > 0)
        codes.push_back ((unsigned char) bits);

    gif.push_back ((unsigned char) codes.size());
    gif.insert (gif.end(), codes.begin(), codes.end());
    gif.push_back (0);
    gif.push_back (';');
    return gif;
}

juce::Image decoded (const std::vector<unsigned char>& bytes)
{
    return BannerPicture::decode (juce::MemoryBlock (bytes.data(), bytes.size()));
}
} // namespace

TEST (BannerPicture, GifPicturesReadPixelForPixel)
{
    // 0 white, 1 red, 2 blue; the framework's own reader gives the same, but is not run here
    // because UBSan stops it (it reads before its buffer on every GIF).
    const char* const rows[] = { "1111122222", "1111122222", "1111122222", "1110000222", "1110000222",
                                 "2220000111", "2220000111", "2222211111", "2222211111", "2222211111" };
    const juce::uint32 colours[] = { 0xffffffff, 0xffff0000, 0xff0000ff };
    const auto square = decoded (squareGif);
    ASSERT_EQ (square.getBounds(), juce::Rectangle<int> (10, 10));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ (square.getPixelAt (x, y).getARGB(), colours[rows[y][x] - '0']) << x << ", " << y;

    // Rows of an interlaced picture arrive as 0, 4, 2, 1, 3.
    const auto interlaced = decoded (literalGif (2, 5, { 0, 1, 3, 3, 2, 0, 0, 1, 1, 0 }, true));
    const auto plain = decoded (literalGif (2, 5, { 0, 1, 0, 1, 2, 0, 1, 0, 3, 3 }, false));
    ASSERT_EQ (interlaced.getBounds(), juce::Rectangle<int> (2, 5));
    for (const auto& picture : { interlaced, plain })
    {
        EXPECT_EQ (picture.getPixelAt (0, 0).getARGB(), 0xff000000u);
        EXPECT_EQ (picture.getPixelAt (1, 0).getARGB(), 0xffff0000u);
        EXPECT_EQ (picture.getPixelAt (0, 1).getARGB(), 0xff000000u);
        EXPECT_EQ (picture.getPixelAt (0, 2).getARGB(), 0xff00ff00u);
        EXPECT_EQ (picture.getPixelAt (1, 3).getARGB(), 0xff000000u);
        EXPECT_EQ (picture.getPixelAt (0, 4).getARGB(), 0xff0000ffu);
    }
}

TEST (BannerPicture, DamagedOrHugeBannerPicturesAreRefusedSafely)
{
    // Cut short or damaged anywhere: a picture within the limits or nothing, never a crash.
    for (const auto& valid : { encodedOrange (juce::PNGImageFormat(), 300, 30), encodedOrange (juce::JPEGImageFormat(), 300, 30),
                               juce::MemoryBlock (squareGif.data(), squareGif.size()) })
    {
        for (size_t size = 5; size < valid.getSize(); size += 7)
            BannerPicture::decode (juce::MemoryBlock (valid.getData(), size));

        for (size_t at = 8; at < valid.getSize(); at += 5)
        {
            auto damaged = valid;
            damaged[at] = (char) (damaged[at] ^ 0x5a);
            const auto picture = BannerPicture::decode (damaged);
            EXPECT_LE ((juce::int64) picture.getWidth() * picture.getHeight(), BannerPicture::maxPixels) << at;
        }
    }

    // A few bytes that state an enormous size are refused before any pixel is allocated.
    juce::MemoryOutputStream png;
    png.write ("\x89PNG\r\n\x1a\n", 8);
    appendChunk (png, "IHDR", { 0, 1, 0x86, 0xa0, 0, 1, 0x86, 0xa0, 8, 2, 0, 0, 0 }); // 100000 x 100000
    appendChunk (png, "IEND", {});
    EXPECT_FALSE (BannerPicture::decode (png.getMemoryBlock()).isValid());

    const std::vector<unsigned char> hugeGif { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0,
                                               ',', 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0, 2, 2, 0x44, 1, 0, ';' };
    EXPECT_FALSE (decoded (hugeGif).isValid());
    EXPECT_TRUE (BannerPicture::decode (encodedOrange (juce::PNGImageFormat(), 16384, 30)).isValid());
}

namespace
{
juce::MemoryBlock blockOf (const std::string& bytes) { return juce::MemoryBlock (bytes.data(), bytes.size()); }
} // namespace

// A picture is decoded only while it costs a banner's worth of work: a JPEG made of hundreds
// of thousands of scans kept a core busy for ten minutes, and the window's close waited for it.
TEST (BannerPicture, APictureThatCostsMoreThanABannersWorthOfWorkIsRefused)
{
    const HangWatchdog watchdog ("decoding pictures made to stall the decoder", std::chrono::seconds (20));
    struct Case
    {
        const char* description;
        int extraScans;
        bool decoded;
    };
    const Case cases[] = {
        { "an encoder's progressive JPEG", 0, true },
        { "as many scans as a banner may bring", BannerPicture::maxScans - 10, true },
        { "one scan more", BannerPicture::maxScans - 9, false },
        { "100 000 scans", 100000, false },

    };
    for (const auto& pictureCase : cases)
    {
        const auto picture = BannerPicture::decode (blockOf (NoticeSamples::progressiveJpeg (512, 64, pictureCase.extraScans)));
        EXPECT_EQ (picture.isValid(), pictureCase.decoded) << pictureCase.description;
        if (picture.isValid())
        {
            EXPECT_EQ (picture.getPixelAt (0, 0).getRed(), 255) << pictureCase.description;
        }
    }

    // The largest picture decoded, and one pixel row more.
    EXPECT_FALSE (BannerPicture::decode (encodedOrange (juce::PNGImageFormat(), 4096, 1025)).isValid()) << "4096 x 1025";
    EXPECT_TRUE (BannerPicture::decode (encodedOrange (juce::PNGImageFormat(), 4096, 1024)).isValid()) << "4096 x 1024";
}

// A decode whose banner has gone stops where it stands, so that neither the window's close
// nor the instance's deletion waits for it.
TEST (BannerPicture, ADecodeForABannerThatHasGoneStops)
{
    TransferCancellation gone;
    gone.cancel();
    const auto jpeg = blockOf (NoticeSamples::progressiveJpeg (512, 64, 0));
    const juce::MemoryBlock gif (squareGif.data(), squareGif.size());
    for (const auto* picture : { &jpeg, &gif })
    {
        EXPECT_TRUE (BannerPicture::decode (*picture).isValid());
        EXPECT_FALSE (BannerPicture::decode (*picture, &gone).isValid());
    }
}
