/*
 * Counts pixels for the tests that check snapshots of the editor, either against a picture placed
 * on the face or against the bare background. Both helpers return a number instead of asserting,
 * so the caller decides what to expect.
 */
#include "EditorFixture.h"

#include "gui/EmbeddedImages.h"

int mismatchesOfOpaquePixels (const juce::Image& snapshot, const juce::Image& picture, juce::Rectangle<int> source, int x, int y)
{
    int mismatches = 0;
    for (int row = 0; row < source.getHeight(); ++row)
    {
        for (int column = 0; column < source.getWidth(); ++column)
        {
            const auto expected = picture.getPixelAt (source.getX() + column, source.getY() + row);
            // Pixels that are not fully opaque blend with what lies beneath, so they are left out.
            if (expected.getAlpha() == 255 && snapshot.getPixelAt (x + column, y + row) != expected)
                ++mismatches;
        }
    }
    return mismatches;
}

int pixelsDifferingFromBackground (const juce::Image& snapshot, juce::Rectangle<int> area, int top)
{
    // The background moves down with the face: with top at 30, snapshot row 200 is compared with
    // background row 170.
    const auto background = EmbeddedImages::background();
    int differing = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (snapshot.getPixelAt (x, y) != background.getPixelAt (x, y - top))
                ++differing;
    return differing;
}
