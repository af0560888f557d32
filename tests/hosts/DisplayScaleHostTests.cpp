// Hosts tell the plug-in their screen's scale, each format its own way: the raw VST2 host
// with the vendor-specific call, the framework's VST3 host through the view's content scale
// factor, its LV2 host with ui:scaleFactor. At 2 the editor is 512 x 816 and shows the 2x
// art, not the 1x face enlarged; at 1.5 it is 384 x 612.

#include "EditorHosts.h"
#include "FaceCapture.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h> // after the framework's headers: its macros clash with their names

#include <cmath>
#include <functional>
#include <utility>

namespace
{
// Peak signal-to-noise ratio of a window at scale 2 against the window at 1 with each pixel
// doubled, in dB over the colour channels.
double psnrAgainstPixelDoubled (const Capture& sharp, const Capture& single)
{
    double squares = 0.0;
    for (int y = 0; y < sharp.height; ++y)
    {
        for (int x = 0; x < sharp.width; ++x)
        {
            const auto p = sharp.at (x, y), q = single.at (x / 2, y / 2);
            for (const int shift : { 0, 8, 16 })
            {
                const double difference = (double) ((p >> shift) & 0xff) - (double) ((q >> shift) & 0xff);
                squares += difference * difference;
            }
        }
    }
    const double meanSquare = squares / (3.0 * sharp.width * sharp.height);
    return meanSquare == 0.0 ? 1000.0 : 10.0 * std::log10 (255.0 * 255.0 / meanSquare);
}

juce::Image imageOf (const Capture& window)
{
    juce::Image image (juce::Image::RGB, window.width, window.height, false);
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x)
            image.setPixelAt (x, y, juce::Colour (0xff000000u | window.at (x, y)));
    return image;
}

// The face as the plug-in's editor draws it at a scale, in this process: the reference for what
// a host's window shows.
juce::Image referenceFace (float scale)
{
    TandrelAudioProcessor processor;
    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    return editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
}

// Peak signal-to-noise ratio of two pictures of one size, in dB over the colour channels.
double psnr (const juce::Image& a, const juce::Image& b)
{
    double squares = 0.0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            for (const auto& [first, second] : { std::pair { p.getRed(), q.getRed() }, { p.getGreen(), q.getGreen() }, { p.getBlue(), q.getBlue() } })
                squares += ((double) first - (double) second) * ((double) first - (double) second);
        }
    const double meanSquare = squares / (3.0 * a.getWidth() * a.getHeight());
    return meanSquare == 0.0 ? 1000.0 : 10.0 * std::log10 (255.0 * 255.0 / meanSquare);
}

class HostDisplayScale : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);
    }

    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    // The editor opened by the format's host at a scale, once it has that size and (at whole
    // scales) the logo shows from that scale's art; at other scales, once `isDrawn` holds.
    Capture editorAt (float scale, std::function<bool (const Capture&)> isDrawn = {})
    {
        const auto host = makeHost (GetParam());
        if (scale != 1.0f)
            host->setDisplayScale (scale);
        const int width = juce::roundToInt (256 * scale), height = juce::roundToInt (408 * scale);
        EXPECT_NE (host->openEditor (display, width), 0u) << "no editor " << width << " pixels wide";
        if (HasFailure())
            return {};

        bool drawn = false;
        const auto window = shownFace (*host, display, width, height, [&] (const Capture& shown)
        {
            drawn = scale != (float) juce::roundToInt (scale) ? (! isDrawn || isDrawn (shown)) : showsLogoAtItsPlace (shown);
            return drawn;
        });
        EXPECT_TRUE (drawn) << "the window at scale " << scale << " is " << window.width << " x " << window.height
                            << " and does not show the art of that scale";
        host->removeAtOnce();
        return window;
    }

    Display* display = nullptr;
};

std::string formatName (const ::testing::TestParamInfo<Format>& info)
{
    switch (info.param)
    {
        case Format::vst2: return "VST2";
        case Format::vst3: return "VST3";
        case Format::lv2:  return "LV2";
        case Format::clap: return "CLAP";
    }
    return "unknown";
}
} // namespace

TEST_P (HostDisplayScale, AtTwoTheEditorShowsTheSharpArt)
{
    // The editor at 2 first, then at 1: each opens in a window the host has just made.
    const auto sharp = editorAt (2.0f);
    const auto single = editorAt (1.0f);
    ASSERT_FALSE (HasFailure());

    // The switch (lit), the lamps' background and the logo from the 2x set, at twice their places.
    const auto switchFrames = facePicture ("enable_button@2x.png");
    EXPECT_EQ (mismatchesOfOpaquePixels (sharp, switchFrames.getClippedImage ({ 0, 88, 88, 88 }), 24, 24), 0);
    const auto background = facePicture ("background@2x.png");
    EXPECT_EQ (mismatchesOfOpaquePixels (sharp, background.getClippedImage ({ 0, 160, 24, 640 }), 0, 160), 0) << "the grille";

    const double measured = psnrAgainstPixelDoubled (sharp, single);
    RecordProperty ("psnrAgainstPixelDoubled", juce::String (measured, 2).toStdString());
    EXPECT_LE (measured, 30.0);
}

TEST_P (HostDisplayScale, AtOneAndAHalfTheEditorIs384By612FromTheSharpArt)
{
    // The face at 2 brought down to this size, and the face at 1 brought up to it: the window
    // at 1.5 must come to be far nearer the first. Both are drawn here by an editor of the
    // plug-in's own code, not read from the screen, where the windows of tests running beside
    // this one may cover part of them.
    const auto fromSharp = referenceFace (2.0f).rescaled (384, 612, juce::Graphics::highResamplingQuality);
    const auto enlarged = referenceFace (1.0f).rescaled (384, 612, juce::Graphics::highResamplingQuality);

    double nearSharp = 0.0, nearEnlarged = 0.0;
    const auto window = editorAt (1.5f, [&] (const Capture& shown)
    {
        const auto image = imageOf (shown);
        nearSharp = psnr (image, fromSharp);
        nearEnlarged = psnr (image, enlarged);
        return nearSharp > nearEnlarged + 6.0;
    });
    EXPECT_EQ (window.width, 384);
    EXPECT_EQ (window.height, 612);
    RecordProperty ("psnrAgainstSharp", juce::String (nearSharp, 2).toStdString());
    EXPECT_GT (nearSharp, nearEnlarged + 6.0) << nearSharp << " dB against the 2x window, " << nearEnlarged << " against the 1x";
}

INSTANTIATE_TEST_SUITE_P (EveryFormat, HostDisplayScale, ::testing::Values (Format::vst2, Format::vst3, Format::lv2, Format::clap), formatName);
