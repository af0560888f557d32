/*
 * Draws the fader, the enable switch and the logo from the embedded pictures, and the update badge
 * from plain shapes. The fader is painted in two passes, the track and then the cap over it, with
 * the cap's place worked out from the slider's position. Sizes are taken from the 1x pictures,
 * while FacePictures chooses the resolution when it draws. Most of the bounds passed in are
 * ignored, so the components have to be laid out to fit the art.
 */
#include "gui/LookAndFeels.h"

#include "gui/EmbeddedImages.h"
#include "gui/FacePictures.h"

CustomLookAndFeel::CustomLookAndFeel()
{
    setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xffff0000));
    setColour (juce::Slider::thumbColourId, juce::Colour (0xfff2f2f2));
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00ffffff));
    setColour (juce::Slider::trackColourId, juce::Colour (0xff000000));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xffffffff));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xffff0000));
    // The on state swaps the two colours of the off state. They are read back here, so both must
    // be set before these lines.
    setColour (juce::TextButton::buttonOnColourId, findColour (juce::TextButton::textColourOffId));
    setColour (juce::TextButton::textColourOnId, findColour (juce::TextButton::buttonColourId));
}

void CustomLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                          float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void CustomLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int, int, int, int, float, float, float,
                                                    juce::Slider::SliderStyle style, juce::Slider&)
{
    const bool horizontal = style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
                         || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
    // The track goes at the component's origin, not at x and y; the horizontal styles get no
    // background at all.
    if (! horizontal)
        FacePictures::drawAt (g, EmbeddedImages::Picture::faderTrack, 0, 0);
}

// Scales the thumb position and shifts it up by the radius. With maxSliderPos 200, radius 10 and
// half height 20 the factor is 170 / 210, about 0.81: position 0 gives -10, and position 100 gives
// 70.95, cut to 70. The sum of radius and maxSliderPos is the divisor and must not be 0.
int CustomLookAndFeel::capTopFor (float sliderPos, float maxSliderPos, int thumbRadius, int capHalfHeight)
{
    // Single precision, in exactly this order, truncated toward zero.
    const float radius = static_cast<float> (thumbRadius);
    // Regrouping the terms can push a result across a whole number, and the cap would then jump by
    // a pixel.
    const float top = (maxSliderPos - static_cast<float> (capHalfHeight) - radius) / (radius + maxSliderPos) * sliderPos - radius;
    return static_cast<int> (top);
}

void CustomLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                               float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const int thumbRadius = getSliderThumbRadius (slider);

    // Only the plain vertical style has a cap picture; all others get the framework's own thumb.
    if (style != juce::Slider::LinearVertical)
    {
        juce::LookAndFeel_V2::drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    // Halving drops a remainder: a cap 31 pixels high would count as 15.
    const auto capHeight = EmbeddedImages::faderCap().getHeight();
    FacePictures::drawAt (g, EmbeddedImages::Picture::faderCap, 0, capTopFor (sliderPos, maxSliderPos, thumbRadius, capHeight / 2));
}

void CustomLookAndFeel_EnableBtn::drawTickBox (juce::Graphics& g, juce::Component&, float, float, float, float, bool ticked, bool, bool, bool)
{
    // Two frames stacked: off on top, lit below.
    const auto frames = EmbeddedImages::enableButton();
    const int width = frames.getWidth();
    // For a picture 40 rows high the off frame starts at row 0 and the lit one at row 20. With an
    // odd number of rows the last would never be drawn.
    const int frameHeight = frames.getHeight() / 2;
    FacePictures::draw (g, EmbeddedImages::Picture::enableButton, { 0, 0, width, frameHeight },
                        { 0, ticked ? frameHeight : 0, width, frameHeight });
}

// ImageButton calls this only while it has a valid image of its own, even though that image is not
// the one drawn.
void CustomLookAndFeel_Logo::drawImageButton (juce::Graphics& g, juce::Image*, int imageX, int imageY, int, int, const juce::Colour&,
                                              float imageOpacity, juce::ImageButton&)
{
    // Set before the drawing, which uses the opacity the context has at that moment.
    g.setOpacity (imageOpacity);
    FacePictures::drawAt (g, EmbeddedImages::Picture::logo, imageX, imageY);
}

void CustomLookAndFeel_NoticationBtn::drawImageButton (juce::Graphics& g, juce::Image*, int, int, int, int, const juce::Colour&, float, juce::ImageButton&)
{
    // The badge has a fixed size of 24 x 24 from the button's origin, whatever the button's
    // bounds. The disc is filled first so that the mark lies on top.
    juce::Path disc;
    disc.addEllipse (0.0f, 0.0f, 24.0f, 24.0f);
    g.setColour (juce::Colour (0xffff0000));
    g.fillPath (disc);

    juce::Path exclamationMark;
    // Bar and dot both span x 10 to 14, which leaves 10 free on either side of the 24.
    exclamationMark.addRectangle (10.0f, 4.0f, 4.0f, 10.0f);
    exclamationMark.addRectangle (10.0f, 17.0f, 4.0f, 4.0f);
    g.setColour (juce::Colour (0xffffffff));
    g.fillPath (exclamationMark);
}
