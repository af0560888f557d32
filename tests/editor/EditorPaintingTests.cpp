// What the face shows, checked on snapshots of the real editor.

#include "EditorFixture.h"
#include "gui/EmbeddedImages.h"
#include "ScopedProcessLocale.h"

#include <limits>

namespace
{
// Top of the highest lamp row with no banner shown; 15 rows of 20 pixels reach down to 387.
constexpr int lampsTop = 87;

// Lamp rows lit in a column, counted from the bottom, by comparing each row's slot with
// the unlit background.
int litLampsInColumn (const juce::Image& face, int columnX, int top)
{
    // One differing pixel is enough for a row to count as lit. The result is how many rows are
    // lit, not which; a banner's height goes in as top, which shifts both the slots and the
    // background.
    int lit = 0;
    for (int row = 14; row >= 0; --row)
        if (pixelsDifferingFromBackground (face, { columnX, top + lampsTop + 20 * row, 34, 20 }, top) > 0)
            ++lit;
    return lit;
}

class EditorPainting : public EditorFixture
{
protected:
    // Writes the levels straight into the processor, without running audio. A level is the number
    // of lamps to light, from 0 to 15.
    juce::Image faceWithMeters (double left, double right)
    {
        processor.meterLeft = left;
        processor.meterRight = right;
        inspector->tick(); // the window shows what the timer last took in
        return snapshot();
    }
};
} // namespace

TEST_F (EditorPainting, MeterColumnsLightTheBottomLamps)
{
    // Mirrored pairs such as 1/10 and 10/1 would expose swapped columns.
    const std::pair<double, double> cases[] = { { 0, 15 }, { 1, 10 }, { 10, 1 }, { 15, 0 }, { 7, 7 } };

    for (const auto& [left, right] : cases)
    {
        const auto face = faceWithMeters (left, right);
        EXPECT_EQ (litLampsInColumn (face, 34, 0), (int) left) << left << "/" << right;
        EXPECT_EQ (litLampsInColumn (face, 104, 0), (int) right) << left << "/" << right;
    }

    // A lit column shows the lamp picture's own pixels, cell for row.
    const auto face = faceWithMeters (15, 15);
    const auto lamps = EmbeddedImages::meterLamps();
    EXPECT_EQ (mismatchesOfOpaquePixels (face, lamps, lamps.getBounds(), 34, lampsTop), 0);
    EXPECT_EQ (mismatchesOfOpaquePixels (face, lamps, lamps.getBounds(), 104, lampsTop), 0);
}

TEST_F (EditorPainting, MonoBlockLightsBothColumnsAlike)
{
    // Two mono inputs and one mono output; the lambda is called on the spot to build the layout.
    processor.setBusesLayout ([]
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::mono());
        return layout;
    }());

    // Channel 0 carries the first input bus and channel 1 the second. Their peaks are equal but
    // fall on different samples, 5 and 9.
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    block.setSample (0, 5, 0.3f);
    block.setSample (1, 9, 0.3f);
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);
    inspector->tick(); // the window shows what the timer last took in

    const auto face = snapshot();
    // Two dark columns would also be alike, so the block must first have lit something.
    EXPECT_GT (litLampsInColumn (face, 34, 0), 0);
    EXPECT_EQ (litLampsInColumn (face, 34, 0), litLampsInColumn (face, 104, 0));
}

// In every locale a host may set: a decimal comma would be drawn as a digit.
TEST_F (EditorPainting, ReadOutShowsTheGainRightAlignedInEveryHostLocale)
{
    struct Case
    {
        float value;
        const char* text;
        int firstX;
    };

    // One step below 0.5 is -0.04 dB, which prints as a negative zero. A value that is no
    // number is mixed at 0 dB, and shown so.
    const Case cases[] = { { 0.5f, "0.0", 193 },   { 0.0f, "-20.0", 161 }, { 1.0f, "20.0", 177 },
                           { 0.499f, "-0.0", 177 }, { 0.263f, "-9.5", 177 }, { std::numeric_limits<float>::quiet_NaN(), "0.0", 193 } };

    const auto digits = EmbeddedImages::digits();
    const auto point = EmbeddedImages::digitPoint();

    for (const auto* locale : everyHostLocale)
    for (const auto& readOut : cases)
    {
        const ScopedProcessLocale hostLocale (locale);
        SCOPED_TRACE (locale);
        processor.dbMain->setValueNotifyingHost (readOut.value);
        inspector->tick();
        const auto face = snapshot();

        EXPECT_EQ (pixelsDifferingFromBackground (face, { 161, 368, readOut.firstX - 161, 22 }, 0), 0) << readOut.text;

        int x = readOut.firstX;
        for (const char* c = readOut.text; *c != 0; ++c)
        {
            if (*c == '.')
            {
                EXPECT_EQ (mismatchesOfOpaquePixels (face, point, point.getBounds(), x, 368), 0) << readOut.text;
                x += 8;
                continue;
            }
            const int cell = *c == '-' ? 10 : *c - '0';
            EXPECT_EQ (mismatchesOfOpaquePixels (face, digits, { 0, cell * 22, 16, 22 }, x, 368), 0) << readOut.text << " at " << x;
            x += 16;
        }
        EXPECT_EQ (x, 233) << readOut.text;
    }
}

TEST_F (EditorPainting, FaderCapFollowsTheGain)
{
    const std::pair<float, int> cases[] = { { 0.5f, 95 }, { 1.0f, -2 }, { 0.0f, 193 }, { std::numeric_limits<float>::quiet_NaN(), 95 } };
    const auto cap = EmbeddedImages::faderCap();

    for (const auto& [value, top] : cases)
    {
        processor.dbMain->setValueNotifyingHost (value);
        inspector->tick();
        const auto face = snapshot();

        // The fader starts at (166, 62); rows above its top edge are clipped.
        const int firstVisibleRow = juce::jmax (0, -top);
        EXPECT_EQ (mismatchesOfOpaquePixels (face, cap, { 0, firstVisibleRow, cap.getWidth(), cap.getHeight() - firstVisibleRow }, 166, 62 + top + firstVisibleRow), 0)
            << value;
        // The black centre line.
        EXPECT_EQ (face.getPixelAt (190, 62 + top + 35), juce::Colours::black) << value;
    }
}

TEST_F (EditorPainting, SwitchShowsItsLitFrameWhileOn)
{
    // Two frames of 44 rows, one above the other: off at row 0, lit at row 44.
    const auto frames = EmbeddedImages::enableButton();

    // Ends on again, so that both directions of the change are drawn.
    for (const bool on : { true, false, true })
    {
        processor.dbEnable->setValueNotifyingHost (on ? 1.0f : 0.0f);
        inspector->tick();
        const auto face = snapshot();
        EXPECT_EQ (mismatchesOfOpaquePixels (face, frames, { 0, on ? 44 : 0, 44, 44 }, 12, 12), 0) << on;
    }
}

TEST_F (EditorPainting, NoBadgeWithoutAnUpdate)
{
    for (int tick = 0; tick < 3; ++tick)
        inspector->tick();
    EXPECT_FALSE (inspector->notificationButton().isVisible());
    // The same spot where the badge test below finds the red disc.
    EXPECT_NE (snapshot().getPixelAt (230, 18), juce::Colour (0xffff0000));
}

using EditorPaintingWithUpdate = EditorWithUpdateFixture;

TEST_F (EditorPaintingWithUpdate, BadgeShowsOnceTheUpdateCheckHasFoundANewerVersion)
{
    // The answer arrives asynchronously and only sets the flag; the tick after it brings the badge
    // up.
    waitForUpdateFlag();
    inspector->tick();

    EXPECT_TRUE (inspector->notificationButton().isVisible());
    const auto face = snapshot();
    // The badge covers 24 x 24 pixels from (226, 6), so the mark stands on x = 238 and this point
    // lies to its left.
    EXPECT_EQ (face.getPixelAt (230, 18), juce::Colour (0xffff0000)); // the disc
    EXPECT_EQ (face.getPixelAt (238, 12), juce::Colours::white);      // the bar of the mark
    EXPECT_EQ (face.getPixelAt (238, 24), juce::Colours::white);      // its dot
    EXPECT_EQ (face.getPixelAt (238, 21), juce::Colour (0xffff0000)); // the gap between
}

TEST_F (EditorPainting, BannerStripMovesTheWholeFaceDown)
{
    processor.meterLeft = 4.0;
    processor.meterRight = 9.0;
    processor.dbEnable->setValueNotifyingHost (1.0f);
    inspector->deliverNotice (juce::Image (juce::Image::RGB, 300, 30, true));
    inspector->tick();
    // The positions below all count on a strip of 30 rows, so another height ends the test here.
    ASSERT_EQ (editor->getHeight(), 438);

    const auto face = snapshot();
    const auto frames = EmbeddedImages::enableButton();
    const auto digits = EmbeddedImages::digits();

    EXPECT_EQ (litLampsInColumn (face, 34, 30), 4);
    EXPECT_EQ (litLampsInColumn (face, 104, 30), 9);
    // Everything sits 30 lower than without the strip: the switch at 42 instead of 12, the
    // read-out at 398 instead of 368.
    EXPECT_EQ (mismatchesOfOpaquePixels (face, frames, { 0, 44, 44, 44 }, 12, 42), 0);
    EXPECT_EQ (mismatchesOfOpaquePixels (face, digits, { 0, 0, 16, 22 }, 193, 398), 0);
    // A stretch of the left edge that no control covers shows that the background has moved as
    // well.
    EXPECT_EQ (pixelsDifferingFromBackground (face, { 0, 200, 20, 100 }, 30), 0);
}
