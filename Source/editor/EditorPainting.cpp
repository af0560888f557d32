// The face behind the controls: panel, LED read-out and lamp meters.

#include "gui/EmbeddedImages.h"
#include "gui/FacePictures.h"
#include "PluginEditor.h"

// Draws the background first, then the read-out and both meters over it, from the shown values the
// editor holds. Every y is moved down by the banner strip. ledArea and meterColumnArea work out
// the places of the read-out and the meters from the same constants and picture sizes as the
// drawing methods, so a change of layout has to reach both.
void TandrelAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    const int strip = bannerStripHeight;

    FacePictures::draw (g, EmbeddedImages::Picture::background, { 0, strip, faceWidth, faceHeight },
                        EmbeddedImages::background().getBounds());

    // What the last tick took in, whenever the window is drawn.
    drawLedNumber (g, strip + ledTop, shownGainText);
    drawMeterColumn (g, leftMeterX, shownMeterLeft);
    drawMeterColumn (g, rightMeterX, shownMeterRight);
}

juce::Rectangle<int> TandrelAudioProcessorEditor::ledArea() const
{
    // Five cells at most, right-aligned in the display box.
    const auto digits = EmbeddedImages::digits();
    // The digits picture stacks 11 cells of equal height, so one eleventh is the height of a
    // glyph.
    return { ledLeft, bannerStripHeight + ledTop, 5 * digits.getWidth(), digits.getHeight() / 11 };
}

// The whole column, lit or not, while drawMeterColumn fills only its lower part.
juce::Rectangle<int> TandrelAudioProcessorEditor::meterColumnArea (int x) const
{
    const auto lamps = EmbeddedImages::meterLamps();
    return { x, bannerStripHeight + meterTop, lamps.getWidth(), lamps.getHeight() };
}

void TandrelAudioProcessorEditor::drawLedNumber (juce::Graphics& g, int y, const juce::String& text)
{
    // Longer text loses its end: "-12.55" shows as "-12.5".
    const int length = juce::jmin (5, text.length());

    // Right-aligned in the display box: the last cell always ends at x 233.
    const int digitWidth = EmbeddedImages::digits().getWidth();
    const int pointWidth = EmbeddedImages::digitPoint().getWidth();
    // Four characters start one digit width right of ledLeft, five start at ledLeft itself.
    int x = ledLeft + (5 - length) * digitWidth;

    for (int i = 0; i < length; ++i)
    {
        // The step is the width of the glyph before: "-3.5" moves by a digit, a digit, then a
        // point.
        if (i > 0)
            x += text[i - 1] == '.' ? pointWidth : digitWidth;
        drawLedGlyph (g, x, y, static_cast<juce::juce_wchar> (text[i]));
    }
}

void TandrelAudioProcessorEditor::drawLedGlyph (juce::Graphics& g, int x, int y, juce::juce_wchar character)
{
    if (character == '.')
    {
        FacePictures::drawAt (g, EmbeddedImages::Picture::digitPoint, x, y);
        return;
    }

    const auto digits = EmbeddedImages::digits();
    const int cellHeight = digits.getHeight() / 11;
    // Cells 0 to 9 are the digits and 10 is the minus; any other character shows as 0. With cells
    // 20 high, '7' is cut from y 140.
    const int cell = character >= '0' && character <= '9' ? static_cast<int> (character - '0') : character == '-' ? 10 : 0;
    FacePictures::draw (g, EmbeddedImages::Picture::digits, { x, y, digits.getWidth(), cellHeight },
                        { 0, cell * cellHeight, digits.getWidth(), cellHeight });
}

void TandrelAudioProcessorEditor::drawMeterColumn (juce::Graphics& g, int x, double meterStep)
{
    // Lit from the bottom: the lowest `meterStep` lamps of the column.
    const auto lamps = EmbeddedImages::meterLamps();
    const int width = lamps.getWidth();
    const int height = lamps.getHeight();
    // The integer division comes first, giving whole pixels per lamp: a column 150 high at step 3
    // lights 30. Step 0 lights nothing.
    const int litHeight = static_cast<int> (static_cast<double> (height / 15) * meterStep);

    // Source and target both take the bottom litHeight rows, so each lamp stays in its place.
    if (litHeight > 0)
        FacePictures::draw (g, EmbeddedImages::Picture::meterLamps, { x, bannerStripHeight + meterTop + height - litHeight, width, litHeight },
                            { 0, height - litHeight, width, litHeight });
}
