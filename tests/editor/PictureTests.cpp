// The face's pictures, decoded as the plug-in decodes them.

#include "gui/EmbeddedImages.h"

#include <gtest/gtest.h>

namespace
{
// Only the two ends of the alpha range count here: a half-transparent pixel, say alpha 128, is
// neither opaque nor clear. Checks that accept a soft edge or a shadow therefore negate one of the
// two.
bool isOpaque (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getAlpha() == 255; }
bool isClear (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getAlpha() == 0; }

// Each colour channel must be within the tolerance on its own. Alpha is not compared, so the
// expected values can be written as plain 0xRRGGBB.
bool isNear (juce::Colour colour, juce::uint32 expected, int tolerance)
{
    const juce::Colour target (expected);
    return std::abs (colour.getRed() - target.getRed()) <= tolerance && std::abs (colour.getGreen() - target.getGreen()) <= tolerance
        && std::abs (colour.getBlue() - target.getBlue()) <= tolerance;
}
} // namespace

TEST (Pictures, SizesAndChannels)
{
    struct Case
    {
        const char* name;
        juce::Image image;
        int width, height;
        bool alpha;
    };

    // The strips' heights are whole numbers of frames: 88 is 2 switch frames of 44, 300 is 15 lamp
    // cells of 20, and 242 is 11 digit cells of 22. The cell test further down steps by these same
    // strides.
    const Case cases[] = {
        { "background", EmbeddedImages::background(), 256, 408, false }, { "logo", EmbeddedImages::logo(), 165, 47, true },
        { "enable_button", EmbeddedImages::enableButton(), 44, 88, true }, { "fader_track", EmbeddedImages::faderTrack(), 55, 275, false },
        { "fader_cap", EmbeddedImages::faderCap(), 55, 72, true },       { "meter_lamps", EmbeddedImages::meterLamps(), 34, 300, true },
        { "digits", EmbeddedImages::digits(), 16, 242, true },           { "digit_point", EmbeddedImages::digitPoint(), 8, 22, true },
    };

    for (const auto& picture : cases)
    {
        // A picture that failed to decode ends the test here, so the ones after it in the table
        // are not looked at.
        ASSERT_TRUE (picture.image.isValid()) << picture.name;
        EXPECT_EQ (picture.image.getWidth(), picture.width) << picture.name;
        EXPECT_EQ (picture.image.getHeight(), picture.height) << picture.name;
        EXPECT_EQ (picture.image.hasAlphaChannel(), picture.alpha) << picture.name;
    }
}

TEST (Pictures, BackgroundFeaturesSitWhereTheDrawingExpectsThem)
{
    const auto background = EmbeddedImages::background();

    EXPECT_TRUE (isNear (background.getPixelAt (30, 30), 0x000000, 4)) << "switch recess";
    EXPECT_TRUE (isNear (background.getPixelAt (200, 385), 0x0a0b0a, 8)) << "display box";

    // Unlit lamp slots in the middle of each 20-pixel row from y 87, in three colours.
    for (int row = 0; row < 15; ++row)
    {
        // Rows 0 to 4, 5 to 7 and 8 to 14 form the three groups, the same split as the lit cells
        // of the lamp strip.
        const auto expected = row < 5 ? 0x251515u : row < 8 ? 0x2a2c1cu : 0x112700u;
        for (const int x : { 50, 120 })
            EXPECT_TRUE (isNear (background.getPixelAt (x, 87 + 20 * row + 9), expected, 6)) << "row " << row << " x " << x;
    }

    // The fader well is the track picture, 0 dB tick included.
    const auto track = EmbeddedImages::faderTrack();
    // A sampled grid, not every pixel: row 135, which holds the tick, falls between the samples at
    // 133 and 140. The tick is therefore checked by itself below, at (185, 197), which is (19,
    // 135) in the track.
    for (int y = 0; y < track.getHeight(); y += 7)
        for (int x = 0; x < track.getWidth(); x += 3)
            ASSERT_EQ (background.getPixelAt (166 + x, 62 + y), track.getPixelAt (x, y)) << x << "," << y;
    EXPECT_TRUE (isNear (background.getPixelAt (185, 197), 0xc6c6c6, 4));
}

TEST (Pictures, FaderTrackAndCap)
{
    const auto track = EmbeddedImages::faderTrack();
    EXPECT_TRUE (isNear (track.getPixelAt (18, 135), 0xc6c6c6, 4)) << "0 dB tick";
    EXPECT_TRUE (isNear (track.getPixelAt (27, 135), 0x000000, 8)) << "the groove interrupts the tick";
    EXPECT_TRUE (isNear (track.getPixelAt (18, 60), 0x252525, 24)) << "the slot";

    const auto cap = EmbeddedImages::faderCap();
    for (int x = 12; x <= 41; ++x)
    {
        // Equality includes alpha, so the line across the cap's middle must be fully opaque as
        // well as black.
        EXPECT_EQ (cap.getPixelAt (x, 35), juce::Colours::black) << x;
        EXPECT_EQ (cap.getPixelAt (x, 36), juce::Colours::black) << x;
        EXPECT_TRUE (isOpaque (cap, x, 4) && isOpaque (cap, x, 67)) << x;
    }
    for (const auto& [x, y] : std::vector<std::pair<int, int>> { { 0, 0 }, { 11, 30 }, { 48, 30 }, { 30, 0 }, { 54, 71 }, { 5, 71 } })
        EXPECT_TRUE (isClear (cap, x, y)) << x << "," << y;
    // Any alpha above zero passes. The shadow has to end before x 48, which is clear in the same
    // row.
    EXPECT_FALSE (isClear (cap, 45, 30)) << "shadow to the right";
    EXPECT_FALSE (isClear (cap, 30, 70)) << "shadow below";
}

TEST (Pictures, SwitchFramesLampCellsAndDigitCells)
{
    const auto frames = EmbeddedImages::enableButton();
    for (int y = 0; y < 88; y += 5)
        for (int x = 0; x < 44; x += 5)
            ASSERT_TRUE (isOpaque (frames, x, y)) << x << "," << y;
    // Both samples are the same spot, the second one frame lower. Red minus blue measures warmth,
    // and the lit frame must exceed the unlit one by more than 40.
    const auto off = frames.getPixelAt (8, 30), lit = frames.getPixelAt (8, 44 + 30);
    EXPECT_GT (lit.getRed() - lit.getBlue(), off.getRed() - off.getBlue() + 40) << "the lit frame glows orange";
    EXPECT_EQ (frames.getPixelAt (21, 44 + 20), juce::Colours::white) << "white bolt";

    const auto lamps = EmbeddedImages::meterLamps();
    for (int cell = 0; cell < 15; ++cell)
    {
        // The centre is 9 pixels down the cell, the same offset used for the unlit slots in the
        // background. The cell's first and last rows are clear at mid-width.
        const auto centre = lamps.getPixelAt (17, cell * 20 + 9);
        EXPECT_TRUE (isOpaque (lamps, 3, cell * 20 + 9)) << cell;
        EXPECT_TRUE (isClear (lamps, 17, cell * 20)) << cell;
        EXPECT_TRUE (isClear (lamps, 17, cell * 20 + 19)) << cell;
        if (cell < 5)
            EXPECT_GT (centre.getRed(), centre.getGreen() + 40) << cell;
        else if (cell < 8)
            EXPECT_TRUE (centre.getRed() > 200 && centre.getGreen() > 200) << cell;
        else
            EXPECT_GT (centre.getGreen(), centre.getRed() + 40) << cell;
    }

    const auto digits = EmbeddedImages::digits();
    for (int cell = 0; cell < 11; ++cell)
    {
        // Only fully opaque pixels are counted and held to the box, so fainter edge pixels may lie
        // outside it. The count keeps an empty cell from passing unnoticed.
        int opaque = 0;
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 16; ++x)
                if (isOpaque (digits, x, cell * 22 + y))
                {
                    ++opaque;
                    EXPECT_TRUE (x >= 2 && x <= 12 && y >= 2 && y <= 19) << "cell " << cell << " at " << x << "," << y;
                }
        EXPECT_GT (opaque, 0) << cell;
    }
    // Cell 10 follows the ten before it and starts at y 220, so the bar is sampled at y 230 and
    // the empty top at y 223.
    EXPECT_TRUE (isOpaque (digits, 7, 10 * 22 + 10)) << "minus bar";
    EXPECT_TRUE (isClear (digits, 7, 10 * 22 + 3)) << "minus has no top";

    const auto point = EmbeddedImages::digitPoint();
    // The point's picture is as tall as a digit cell, 22 pixels, with its dot near the bottom and
    // nothing at the sample higher up.
    EXPECT_TRUE (isOpaque (point, 3, 18) && isOpaque (point, 4, 19));
    EXPECT_TRUE (isClear (point, 4, 5));
}
