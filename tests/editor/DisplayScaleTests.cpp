// The face at the display scales hosts ask for: at scale 1 the 1x art as always, above 1 the
// 2x art, never the 1x art enlarged; the mouse follows the logical layout at every scale.

#include "EditorFixture.h"
#include "gui/EmbeddedImages.h"

#include <cmath>

namespace
{
using Picture = EmbeddedImages::Picture;

// Peak signal-to-noise ratio of two pictures of one size over their colour channels, in dB.
double psnr (const juce::Image& a, const juce::Image& b)
{
    double squares = 0.0;
    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            for (const auto difference : { p.getRed() - q.getRed(), p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue() })
                squares += difference * difference;
        }
    }
    const double meanSquare = squares / (3.0 * a.getWidth() * a.getHeight());
    return meanSquare == 0.0 ? 1000.0 : 10.0 * std::log10 (255.0 * 255.0 / meanSquare);
}

// What a host's scaling makes of a 1x picture: each pixel a 2 x 2 block.
juce::Image pixelDoubled (const juce::Image& picture)
{
    juce::Image doubled (juce::Image::ARGB, picture.getWidth() * 2, picture.getHeight() * 2, false);
    for (int y = 0; y < doubled.getHeight(); ++y)
        for (int x = 0; x < doubled.getWidth(); ++x)
            doubled.setPixelAt (x, y, picture.getPixelAt (x / 2, y / 2));
    return doubled;
}

class DisplayScale : public EditorFixture
{
protected:
    juce::Image faceAt (float scale) const { return editor->createComponentSnapshot (editor->getLocalBounds(), true, scale); }
};
} // namespace

TEST_F (DisplayScale, AtTwoEveryPictureIsItsSharpArtAtTwiceItsPlace)
{
    // Meters full, switch on, gain at 0 dB: every picture of the face shows.
    processor.meterLeft = 15;
    processor.meterRight = 15;
    inspector->tick();
    const auto face = faceAt (2.0f);
    ASSERT_EQ (face.getWidth(), 512);
    ASSERT_EQ (face.getHeight(), 816);

    // Where each picture goes at scale 1: the part of its 1x art, and the place.
    struct Placed
    {
        Picture picture;
        juce::Rectangle<int> source;
        juce::Point<int> at;
    };
    const juce::Rectangle<int> zero { 0, 0, 16, 22 }; // the read-out's "0.0": 0, point, 0
    const Placed placed[] = {
        { Picture::enableButton, { 0, 44, 44, 44 }, { 12, 12 } },
        { Picture::logo, EmbeddedImages::logo().getBounds(), { 85, 12 } },
        { Picture::faderCap, EmbeddedImages::faderCap().getBounds(), { 166, 62 + 95 } },
        { Picture::meterLamps, EmbeddedImages::meterLamps().getBounds(), { 34, 87 } },
        { Picture::meterLamps, EmbeddedImages::meterLamps().getBounds(), { 104, 87 } },
        { Picture::digits, zero, { 161 + 2 * 16, 368 } },
        { Picture::digitPoint, EmbeddedImages::digitPoint().getBounds(), { 161 + 3 * 16, 368 } },
        { Picture::digits, zero, { 161 + 3 * 16 + 8, 368 } },
    };
    for (const auto& [picture, source, at] : placed)
    {
        const auto sharp = EmbeddedImages::picture (picture, 2);
        ASSERT_EQ (sharp.getWidth(), EmbeddedImages::picture (picture).getWidth() * 2);
        EXPECT_EQ (mismatchesOfOpaquePixels (face, sharp, source * 2, at.x * 2, at.y * 2), 0)
            << "picture " << (int) picture << " at " << at.x << ", " << at.y;
    }

    // Everywhere else the 2x background, the fader's track included.
    const juce::Rectangle<int> drawnOver[] = {
        { 12, 12, 44, 44 }, { 85, 12, 165, 47 }, { 166, 62 + 95, 55, 72 }, { 34, 87, 34, 300 }, { 104, 87, 34, 300 }, { 161, 368, 80, 22 },
    };
    const auto background = EmbeddedImages::picture (Picture::background, 2);
    int mismatches = 0;
    for (int y = 0; y < 816; ++y)
        for (int x = 0; x < 512; ++x)
            if (std::none_of (std::begin (drawnOver), std::end (drawnOver), [&] (auto area) { return (area * 2).contains (x, y); }))
                mismatches += face.getPixelAt (x, y) != background.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (mismatches, 0);
}

TEST_F (DisplayScale, AtTwoTheFaceIsNotTheSingleFaceEnlarged)
{
    const double measured = psnr (faceAt (2.0f), pixelDoubled (faceAt (1.0f)));
    RecordProperty ("psnrAgainstPixelDoubled", juce::String (measured, 2).toStdString());
    EXPECT_LE (measured, 30.0);
}

TEST_F (DisplayScale, AtOneAndAHalfTheFaceComesFromTheSharpArt)
{
    const auto face = faceAt (1.5f);
    ASSERT_EQ (face.getWidth(), 384);
    ASSERT_EQ (face.getHeight(), 612);

    // The 2x face brought down to this size, and the 1x face brought up to it: the face at
    // 1.5 must be far nearer the first.
    const auto fromSharp = faceAt (2.0f).rescaled (384, 612, juce::Graphics::highResamplingQuality);
    const auto enlarged = faceAt (1.0f).rescaled (384, 612, juce::Graphics::highResamplingQuality);
    const double nearSharp = psnr (face, fromSharp), nearEnlarged = psnr (face, enlarged);
    RecordProperty ("psnrAgainstSharp", juce::String (nearSharp, 2).toStdString());
    RecordProperty ("psnrAgainstEnlarged", juce::String (nearEnlarged, 2).toStdString());
    EXPECT_GT (nearSharp, nearEnlarged + 6.0) << nearSharp << " dB against the 2x face, " << nearEnlarged << " against the 1x";
}

TEST_F (DisplayScale, AtOneTheFaceIsDrawnFromTheSingleArt)
{
    const auto face = faceAt (1.0f);
    EXPECT_EQ (mismatchesOfOpaquePixels (face, EmbeddedImages::logo(), EmbeddedImages::logo().getBounds(), 85, 12), 0);
    EXPECT_EQ (face.getPixelAt (3, 200), EmbeddedImages::background().getPixelAt (3, 200));
}

TEST_F (DisplayScale, TheMouseFollowsTheLogicalLayoutAtTwo)
{
    // As the plug-in wrappers scale it: the editor inside the host's window, transformed.
    juce::Component hostWindow;
    editor->removeFromDesktop();
    hostWindow.addAndMakeVisible (*editor);
    editor->setScaleFactor (2.0f);
    hostWindow.setSize (512, 816);
    hostWindow.addToDesktop (0);
    hostWindow.setVisible (true);
    settle();
    EXPECT_EQ (editor->getBoundsInParent(), juce::Rectangle<int> (0, 0, 512, 816));

    // The switch's centre, in the window's pixels.
    ASSERT_TRUE (processor.dbEnable->get());
    clickFace ({ 2 * 34, 2 * 34 });
    EXPECT_FALSE (processor.dbEnable->get());

    // The cap dragged up by 50 logical pixels, 100 of the window's.
    const float before = processor.dbMain->get();
    dragOnFace ({ 2 * 193, 2 * (62 + 95 + 36) }, { 2 * 193, 2 * (62 + 95 + 36 - 50) });
    EXPECT_GT (processor.dbMain->get(), before);

    hostWindow.removeChildComponent (editor.get());
}
