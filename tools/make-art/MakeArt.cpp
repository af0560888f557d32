// Draws the eight pictures of the plug-in's face and writes them as PNG files, each at two
// resolutions: name.png for screens at scale 1 and name@2x.png, the same drawing with twice
// the pixels each way, for screens at higher scales:
//   tandrel_make_art <output folder>
// Everything is drawn with code and a fixed random seed, so the art can be reviewed and
// made again. The sizes, frame and cell layouts, and the positions of the features that
// the drawing code lines up with (lamp rows, scale rows, display box, fader well and its
// 0 dB tick, the cap's centre line) are fixed, in the 1x picture's pixels; the 2x picture
// has them at exactly twice those coordinates. The rest is look.
//
// Shapes, text and gradients are drawn in 1x coordinates under a scaling transform, so that
// the 2x picture gets their edges at full detail. What is drawn pixel row by pixel row (the
// grain of brushed metal, the streaks in the chrome) and the glows are drawn at the
// picture's own resolution, so that they are not enlarged.

#include <juce_graphics/juce_graphics.h>
#include <juce_events/juce_events.h>

using namespace juce;

namespace
{
constexpr uint32 panelGrey = 0xff303030;

const char* const fontName = "DejaVu Sans";

Font boldFont (float height) { return Font (fontName, height, Font::bold); }

// A picture of `width` x `height` 1x pixels at `scale` (1 or 2), and a context that draws
// on it in 1x coordinates.
struct Canvas
{
    Canvas (Image::PixelFormat format, int width, int height, int scale)
        : image (format, width * scale, height * scale, true), g (image)
    {
        if (scale != 1)
            g.addTransform (AffineTransform::scale ((float) scale));
    }

    Image image;
    Graphics g;
};

// Runs `draw` with the context in the picture's own pixels, where the 1x coordinate y is
// row y * scale. At scale 1 nothing changes.
template <typename Draw>
void inPicturePixels (Graphics& g, int scale, Draw&& draw)
{
    if (scale == 1)
    {
        draw();
        return;
    }
    g.saveState();
    g.addTransform (AffineTransform::scale (1.0f / (float) scale));
    draw();
    g.restoreState();
}

// Another picture of the same scale, placed with its top left at (x, y), pixel for pixel.
void placePicture (Graphics& g, int scale, const Image& picture, int x, int y)
{
    inPicturePixels (g, scale, [&] { g.drawImageAt (picture, x * scale, y * scale); });
}

//==============================================================================
// Surfaces

// Brushed metal: horizontal grain over a base colour, then a few fine scratches. The grain
// is a pixel row of the picture high at every scale, and the 2x grain is as strong as the 1x
// grain when the 2x picture is seen at 1x size: a row's shade is stronger by the square root
// of two (two independent rows average out by that much) and a streak, half as high, twice as
// bright. The scratches lie in the same places at every scale.
void drawBrushedMetal (Graphics& g, int scale, Rectangle<int> area, Colour base, Random& random, float grain, int scratches)
{
    g.setColour (base);
    g.fillRect (area);

    // At 2x the grain takes numbers of its own, and the scratches the numbers the 1x grain
    // leaves them.
    Random grainRandom (random);
    if (scale != 1)
        for (int draw = 0; draw < area.getHeight() * 7; ++draw)
            random.nextInt();
    auto& rows = scale == 1 ? random : grainRandom;
    const float rowGrain = grain * std::sqrt ((float) scale);
    const float streakGrain = grain * (float) scale;

    inPicturePixels (g, scale, [&]
    {
        const auto pixels = area * scale;
        for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
        {
            const float shade = (rows.nextFloat() - 0.5f) * rowGrain;
            g.setColour ((shade > 0 ? Colours::white : Colours::black).withAlpha (std::abs (shade)));
            g.fillRect (pixels.getX(), y, pixels.getWidth(), 1);

            // Short streaks along the grain.
            for (int streak = 0; streak < 2; ++streak)
            {
                const int x = pixels.getX() + rows.nextInt (jmax (1, pixels.getWidth()));
                const int length = (4 + rows.nextInt (30)) * scale;
                g.setColour (Colours::white.withAlpha (rows.nextFloat() * streakGrain * 0.8f));
                g.fillRect (x, y, length, 1);
            }
        }
    });

    for (int i = 0; i < scratches; ++i)
    {
        const auto start = Point<float> ((float) area.getX() + random.nextFloat() * (float) area.getWidth(),
                                         (float) area.getY() + random.nextFloat() * (float) area.getHeight());
        const float angle = random.nextFloat() * MathConstants<float>::twoPi;
        const float length = 6.0f + random.nextFloat() * 40.0f;
        const auto end = start + Point<float> (std::cos (angle), std::sin (angle)) * length;
        g.setColour (Colours::white.withAlpha (0.04f + random.nextFloat() * 0.08f));
        g.drawLine ({ start, end }, 0.6f);
        g.setColour (Colours::black.withAlpha (0.05f + random.nextFloat() * 0.08f));
        g.drawLine ({ start + Point<float> (0.0f, 1.0f), end + Point<float> (0.0f, 1.0f) }, 0.6f);
    }
}

// A raised or sunken edge: light on one side, dark on the other.
void drawBevel (Graphics& g, Rectangle<float> area, float corner, bool raised, float strength = 0.35f)
{
    const auto light = Colours::white.withAlpha (strength);
    const auto dark = Colours::black.withAlpha (strength + 0.2f);
    ColourGradient edge (raised ? light : dark, area.getTopLeft(), raised ? dark : light, area.getBottomRight(), false);
    g.setGradientFill (edge);
    g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);
}

// A soft light (or shadow) around a shape, blurred at the picture's own resolution.
void glow (Graphics& g, int scale, const Path& shape, Colour colour, int radius, Point<int> offset = {})
{
    Path inPixels (shape);
    if (scale != 1)
        inPixels.applyTransform (AffineTransform::scale ((float) scale));
    inPicturePixels (g, scale, [&] { DropShadow (colour, radius * scale, offset * scale).drawForPath (g, inPixels); });
}

Path centredText (const String& text, Font font, Rectangle<float> box)
{
    GlyphArrangement glyphs;
    glyphs.addFittedText (font, text, box.getX(), box.getY(), box.getWidth(), box.getHeight(), Justification::centred, 1, 1.0f);
    Path path;
    glyphs.createPath (path);
    return path;
}

//==============================================================================
// Fader track: a recessed slot with a groove, the 0 dB tick at y 135.

Image makeFaderTrack (int scale)
{
    Canvas canvas (Image::RGB, 55, 275, scale);
    auto& g = canvas.g;
    Random random (11);
    drawBrushedMetal (g, scale, { 0, 0, 55, 275 }, Colour (panelGrey), random, 0.06f, 6);

    const Rectangle<float> slot (13.0f, 2.0f, 29.0f, 271.0f);
    g.setColour (Colour (0xff252525));
    g.fillRoundedRectangle (slot, 14.0f);
    ColourGradient inner (Colours::black.withAlpha (0.55f), slot.getX(), 0.0f, Colours::transparentBlack, slot.getX() + 8.0f, 0.0f, false);
    g.setGradientFill (inner);
    g.fillRoundedRectangle (slot, 14.0f);
    drawBevel (g, slot, 14.0f, false, 0.3f);

    // Scale marks beside the slot every 25 pixels, brighter at the 0 dB position.
    for (int y = 12; y <= 262; y += 25)
    {
        g.setColour (Colour (0xff6a6a6a));
        g.fillRect (5, y, 6, 1);
        g.fillRect (44, y, 6, 1);
    }

    g.setColour (Colour (0xffc6c6c6));
    g.fillRect (15, 135, 25, 1);

    g.setColour (Colours::black);
    g.fillRoundedRectangle (26.0f, 10.0f, 3.0f, 255.0f, 1.5f);
    g.setColour (Colours::white.withAlpha (0.12f));
    g.fillRect (29, 10, 1, 255);
    return canvas.image;
}

//==============================================================================
// Background: the whole face.

Image makeBackground (int scale, const Image& faderTrack)
{
    Canvas canvas (Image::RGB, 256, 408, scale);
    auto& g = canvas.g;
    const Rectangle<int> face (0, 0, 256, 408);
    Random random (7);
    drawBrushedMetal (g, scale, face, Colour (panelGrey), random, 0.07f, 90);
    drawBevel (g, face.toFloat(), 0.0f, true, 0.25f);

    // Recess behind the enable switch, with a light lower edge.
    g.setColour (Colours::black);
    g.fillRect (12, 12, 45, 45);
    g.setColour (Colour (0xff8a8a8a));
    g.fillRect (12, 56, 45, 1);
    g.setColour (Colour (0xff5a5a5a));
    g.fillRect (56, 12, 1, 45);

    // Jack socket and a screw head beside the switch.
    const auto socket = Rectangle<float> (0.0f, 0.0f, 14.0f, 14.0f).withCentre ({ 77.0f, 19.0f });
    g.setGradientFill (ColourGradient (Colour (0xffd0d0d0), socket.getTopLeft(), Colour (0xff505050), socket.getBottomRight(), false));
    g.fillEllipse (socket);
    g.setColour (Colour (0xff101010));
    g.fillEllipse (socket.reduced (3.0f));
    g.setColour (Colour (0xff3a3a3a));
    g.fillEllipse (socket.reduced (5.5f));

    const auto screw = Rectangle<float> (0.0f, 0.0f, 9.0f, 9.0f).withCentre ({ 77.0f, 44.0f });
    g.setGradientFill (ColourGradient (Colour (0xffe0e0e0), screw.getTopLeft(), Colour (0xff606060), screw.getBottomRight(), false));
    g.fillEllipse (screw);
    g.setColour (Colour (0xff404040));
    g.drawLine (73.5f, 44.0f, 80.5f, 44.0f, 1.0f);

    // Ribbed grille down the left edge.
    for (int y = 84; y < 400; y += 4)
    {
        g.setColour (Colour (0xff1a1a1a));
        g.fillRect (1, y, 10, 2);
        g.setColour (Colour (0xff5c5c5c));
        g.fillRect (1, y + 2, 10, 1);
    }

    // Meter window: a raised frame around a darker panel.
    const Rectangle<float> frame (20.0f, 64.0f, 133.0f, 337.0f);
    inPicturePixels (g, scale, [&]
    {
        DropShadow (Colours::black.withAlpha (0.6f), 6 * scale, Point<int> (2, 3) * scale).drawForRectangle (g, frame.toNearestInt() * scale);
    });
    g.setGradientFill (ColourGradient (Colour (0xff4a4a4a), frame.getTopLeft(), Colour (0xff262626), frame.getBottomRight(), false));
    g.fillRoundedRectangle (frame, 7.0f);
    drawBevel (g, frame, 7.0f, true, 0.35f);
    const auto panel = frame.reduced (6.0f);
    g.setColour (Colour (0xff2d2d2d));
    g.fillRoundedRectangle (panel, 4.0f);
    drawBevel (g, panel, 4.0f, false, 0.3f);

    // Unlit lamp slots, one per 20-pixel row from y 87, and the scale between the columns.
    const char* const labels[] = { "+18", "+12", "+9", "+6", "+3", "-0-", "-3", "-6", "-9", "-12", "-18", "-24", "-36", "-48", "INF" };
    for (int row = 0; row < 15; ++row)
    {
        const int top = 87 + 20 * row;
        const auto unlit = row < 5 ? Colour (0xff251515) : row < 8 ? Colour (0xff2a2c1c) : Colour (0xff112700);

        for (const int columnX : { 34, 104 })
        {
            const Rectangle<float> slot ((float) columnX + 2.0f, (float) top + 6.0f, 30.0f, 7.0f);
            g.setColour (Colours::black.withAlpha (0.7f));
            g.fillRoundedRectangle (slot.expanded (1.0f), 2.5f);
            g.setColour (unlit);
            g.fillRoundedRectangle (slot, 2.0f);
            g.setColour (Colours::white.withAlpha (0.06f));
            g.fillRect (slot.withHeight (1.0f).reduced (2.0f, 0.0f));
        }

        g.setColour (Colour (0xffc8c8c8));
        g.fillPath (centredText (labels[row], boldFont (8.5f), { 70.0f, (float) top + 4.0f, 34.0f, 11.0f }));

        if (row == 5)
        {
            g.fillRect (68, top + 9, 3, 1);
            g.fillRect (103, top + 9, 3, 1);
        }
    }

    // Fader well: the track picture itself, so that the track lies exactly on it.
    placePicture (g, scale, faderTrack, 166, 62);

    // OUTPUT and the read-out box.
    g.setColour (Colour (0xff929292));
    g.fillPath (centredText ("OUTPUT", boldFont (10.0f), { 160.0f, 345.0f, 74.0f, 11.0f }));

    const Rectangle<float> display (161.0f, 371.0f, 74.0f, 29.0f);
    g.setGradientFill (ColourGradient (Colour (0xff0e1a0e), 0.0f, display.getY(), Colour (0xff0a0b0a), 0.0f, display.getCentreY(), false));
    g.fillRect (display);
    g.setColour (Colours::black);
    g.drawRect (display.expanded (1.0f), 1.0f);
    g.setColour (Colour (0xff9a9a9a));
    g.fillRect (display.getX() - 1.0f, display.getBottom(), display.getWidth() + 2.0f, 1.0f);

    // Brackets down the right edge, with a bolt at each end.
    for (int y = 76; y < 370; y += 26)
    {
        const Rectangle<float> bracket (236.0f, (float) y, 16.0f, 18.0f);
        g.setGradientFill (ColourGradient (Colour (0xff5a5a5a), bracket.getTopLeft(), Colour (0xff252525), bracket.getBottomRight(), false));
        g.fillRoundedRectangle (bracket, 4.0f);
        drawBevel (g, bracket, 4.0f, true, 0.3f);
    }
    for (const float y : { 66.0f, 392.0f })
    {
        const auto bolt = Rectangle<float> (0.0f, 0.0f, 12.0f, 12.0f).withCentre ({ 244.0f, y });
        g.setGradientFill (ColourGradient (Colour (0xffe8e8e8), bolt.getTopLeft(), Colour (0xff505050), bolt.getBottomRight(), false));
        g.fillEllipse (bolt);
        g.setColour (Colour (0xff303030));
        g.drawLine (bolt.getX() + 2.5f, y, bolt.getRight() - 2.5f, y, 1.2f);
        g.drawLine (244.0f, bolt.getY() + 2.5f, 244.0f, bolt.getBottom() - 2.5f, 1.2f);
    }

    return canvas.image;
}

//==============================================================================
// Logo: "Tandrel" in slanted chrome letters over a chrome bar.

Image makeLogo (int scale)
{
    Canvas canvas (Image::ARGB, 165, 47, scale);
    auto& g = canvas.g;

    Path letters;
    {
        GlyphArrangement glyphs;
        glyphs.addLineOfText (Font (fontName, 40.0f, Font::bold), "Tandrel", 0.0f, 0.0f);
        glyphs.createPath (letters);
        letters.applyTransform (AffineTransform::shear (-0.22f, 0.0f));
        letters.applyTransform (letters.getTransformToScaleToFit ({ 5.0f, 6.0f, 155.0f, 27.0f }, false));
    }
    Path bar;
    bar.addRoundedRectangle (4.0f, 36.0f, 157.0f, 4.0f, 1.5f);

    Path whole (letters);
    whole.addPath (bar);
    glow (g, scale, whole, Colours::black.withAlpha (0.75f), 4, { 1, 2 });

    ColourGradient chrome (Colour (0xffffffff), 0.0f, 6.0f, Colour (0xff5e6166), 0.0f, 40.0f, false);
    chrome.addColour (0.35, Colour (0xffc9ccd1));
    chrome.addColour (0.5, Colour (0xff7d8086));
    chrome.addColour (0.55, Colour (0xffeef0f2));
    chrome.addColour (0.8, Colour (0xffa4a7ac));
    g.setGradientFill (chrome);
    g.fillPath (whole);

    // Brushed streaks inside the chrome.
    Random random (3);
    g.saveState();
    g.reduceClipRegion (whole);
    inPicturePixels (g, scale, [&]
    {
        for (int y = 6 * scale; y < 41 * scale; ++y)
        {
            g.setColour (Colours::white.withAlpha (random.nextFloat() * 0.18f));
            g.fillRect (0, y, 165 * scale, 1);
        }
    });
    g.restoreState();

    g.setColour (Colour (0xff1c1d20));
    g.strokePath (whole, PathStrokeType (0.8f));
    return canvas.image;
}

//==============================================================================
// Enable switch: off (top) and lit (bottom), 44 x 44 each.

Path lightningBolt (float offsetY)
{
    Path bolt;
    bolt.startNewSubPath (25.0f, 9.0f + offsetY);
    bolt.lineTo (14.0f, 24.5f + offsetY);
    bolt.lineTo (21.0f, 24.5f + offsetY);
    bolt.lineTo (18.0f, 36.0f + offsetY);
    bolt.lineTo (30.5f, 19.0f + offsetY);
    bolt.lineTo (23.5f, 19.0f + offsetY);
    bolt.lineTo (27.5f, 9.0f + offsetY);
    bolt.closeSubPath();
    return bolt;
}

Image makeEnableButton (int scale)
{
    Canvas canvas (Image::ARGB, 44, 88, scale);
    auto& g = canvas.g;

    for (const bool lit : { false, true })
    {
        const float top = lit ? 44.0f : 0.0f;
        const Rectangle<float> frame (0.0f, top, 44.0f, 44.0f);

        g.setColour (Colour (0xff141414));
        g.fillRect (frame);
        g.setGradientFill (ColourGradient (Colour (0xff8c8c8c), frame.getTopLeft(), Colour (0xff2a2a2a), frame.getBottomRight(), false));
        g.fillRoundedRectangle (frame.reduced (1.0f), 4.0f);

        const auto body = frame.reduced (5.0f);
        const auto bodyColour = lit ? Colour (0xffb86542) : Colour (0xff555151);
        g.setGradientFill (ColourGradient (bodyColour.brighter (lit ? 0.35f : 0.15f), body.getCentreX(), body.getY(),
                                           bodyColour.darker (0.35f), body.getCentreX(), body.getBottom(), false));
        g.fillRoundedRectangle (body, 3.0f);
        drawBevel (g, body, 3.0f, true, 0.3f);

        if (lit)
        {
            ColourGradient warmth (Colour (0xffffc890).withAlpha (0.55f), body.getCentre(), Colour (0x00ff8040), body.getTopLeft(), true);
            g.setGradientFill (warmth);
            g.fillRoundedRectangle (body, 3.0f);
        }

        const auto bolt = lightningBolt (top);
        if (lit)
            glow (g, scale, bolt, Colour (0xffffe0b0), 5);
        g.setColour (lit ? Colours::white : Colour (0xff9a9898));
        g.fillPath (bolt);
        g.setColour (Colours::black.withAlpha (lit ? 0.25f : 0.45f));
        g.strokePath (bolt, PathStrokeType (0.6f));
    }

    return canvas.image;
}

//==============================================================================
// Fader cap: ribbed silver, opaque over x 12-41 and y 4-67, centre line at rows 35-36.

Image makeFaderCap (int scale)
{
    Canvas canvas (Image::ARGB, 55, 72, scale);
    auto& g = canvas.g;

    // Shadow to the right (to x 47) and below (to y 71).
    g.setColour (Colours::black.withAlpha (0.55f));
    g.fillRect (14, 6, 34, 66);
    g.setColour (Colours::black.withAlpha (0.3f));
    g.fillRect (42, 8, 6, 64);

    const Rectangle<int> body (12, 4, 30, 64);
    for (int y = body.getY(); y < body.getBottom(); ++y)
    {
        const int band = (y - body.getY()) % 6;
        const float level = band < 2 ? 0.92f : band < 4 ? 0.72f : 0.55f;
        const float towardsEnds = std::abs ((float) (y - 36) / 32.0f);
        g.setColour (Colour::greyLevel (jlimit (0.0f, 1.0f, level - towardsEnds * 0.18f)));
        g.fillRect (body.getX(), y, body.getWidth(), 1);
    }
    ColourGradient sides (Colours::black.withAlpha (0.35f), 12.0f, 0.0f, Colours::transparentBlack, 20.0f, 0.0f, false);
    g.setGradientFill (sides);
    g.fillRect (body);
    ColourGradient rightSide (Colours::transparentBlack, 34.0f, 0.0f, Colours::black.withAlpha (0.35f), 42.0f, 0.0f, false);
    g.setGradientFill (rightSide);
    g.fillRect (body);

    g.setColour (Colours::white.withAlpha (0.8f));
    g.fillRect (body.getX(), body.getY(), body.getWidth(), 1);
    g.setColour (Colours::black.withAlpha (0.6f));
    g.fillRect (body.getX(), body.getBottom() - 1, body.getWidth(), 1);

    g.setColour (Colours::black);
    g.fillRect (body.getX(), 35, body.getWidth(), 2);
    return canvas.image;
}

//==============================================================================
// Lit lamps: 15 cells of 34 x 20, red, yellow, green from the top.

Image makeMeterLamps (int scale)
{
    Canvas canvas (Image::ARGB, 34, 300, scale);
    auto& g = canvas.g;

    for (int cell = 0; cell < 15; ++cell)
    {
        const auto centre = cell < 5 ? Colour (0xffff5959) : cell < 8 ? Colour (0xfffff285) : Colour (0xff6be806);
        const float top = (float) (cell * 20);

        g.saveState();
        g.reduceClipRegion (0, cell * 20, 34, 20);
        Path lamp;
        lamp.addRoundedRectangle (2.0f, top + 6.0f, 30.0f, 7.0f, 2.0f);
        glow (g, scale, lamp, centre.withAlpha (0.85f), 4);

        g.setGradientFill (ColourGradient (centre.brighter (0.5f), 17.0f, top + 9.5f, centre.darker (0.25f), 2.0f, top + 6.0f, true));
        g.fillPath (lamp);
        g.setColour (Colours::white.withAlpha (0.35f));
        g.fillRect (5.0f, top + 7.0f, 24.0f, 1.0f);
        g.restoreState();
    }

    return canvas.image;
}

//==============================================================================
// LED digits: 0-9 and minus in 16 x 22 cells, and the point.

Path segmentPath (char segment, float top)
{
    // Seven rounded segments inside x 2-12, y 2-19 of the cell.
    const float left = 2.0f, right = 13.0f, upper = top + 2.0f, middle = top + 9.5f, lower = top + 18.0f, thick = 2.0f;
    Path path;
    switch (segment)
    {
        case 'a': path.addRoundedRectangle (left + 1.5f, upper, right - left - 3.0f, thick, 1.0f); break;
        case 'g': path.addRoundedRectangle (left + 1.5f, middle, right - left - 3.0f, thick, 1.0f); break;
        case 'd': path.addRoundedRectangle (left + 1.5f, lower, right - left - 3.0f, thick, 1.0f); break;
        case 'f': path.addRoundedRectangle (left, upper + 1.5f, thick, middle - upper - 1.5f, 1.0f); break;
        case 'b': path.addRoundedRectangle (right - thick, upper + 1.5f, thick, middle - upper - 1.5f, 1.0f); break;
        case 'e': path.addRoundedRectangle (left, middle + 2.0f, thick, lower - middle - 2.0f, 1.0f); break;
        case 'c': path.addRoundedRectangle (right - thick, middle + 2.0f, thick, lower - middle - 2.0f, 1.0f); break;
        default: break;
    }
    return path;
}

const Colour ledOrange (0xffff9a2d);

void drawLed (Graphics& g, int scale, const Path& shape)
{
    glow (g, scale, shape, ledOrange.withAlpha (0.6f), 3);
    g.setColour (ledOrange);
    g.fillPath (shape);
    g.setColour (Colour (0xffffd9a8).withAlpha (0.5f));
    g.fillPath (shape, AffineTransform::scale (1.0f, 0.5f, shape.getBounds().getCentreX(), shape.getBounds().getY()));
}

Image makeDigits (int scale)
{
    const char* const segments[] = { "abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg", "g" };

    Canvas canvas (Image::ARGB, 16, 242, scale);
    auto& g = canvas.g;

    for (int cell = 0; cell < 11; ++cell)
    {
        const float top = (float) (cell * 22);
        Path digit;
        for (const char* segment = segments[cell]; *segment != 0; ++segment)
            digit.addPath (segmentPath (*segment, top));

        g.saveState();
        g.reduceClipRegion (0, cell * 22, 16, 22);
        drawLed (g, scale, digit);
        g.restoreState();
    }

    return canvas.image;
}

Image makeDigitPoint (int scale)
{
    Canvas canvas (Image::ARGB, 8, 22, scale);
    Path dot;
    dot.addRectangle (3.0f, 18.0f, 2.0f, 2.0f);
    drawLed (canvas.g, scale, dot);
    return canvas.image;
}

// The demo notice's banner for the local vendor server: wider than the strip, so it scrolls.
Image makeDemoBanner()
{
    Image banner (Image::RGB, 420, 30, true);
    Graphics g (banner);
    g.setGradientFill (ColourGradient (Colour (0xff1d3b5c), 0, 0, Colour (0xff6a2c70), 420, 0, false));
    g.fillAll();
    g.setColour (Colours::white);
    g.setFont (Font ("DejaVu Sans", 15.0f, Font::bold));
    g.drawText ("NEW  Tandrel Sidechain Presets  -  free for owners", 10, 0, 410, 30, Justification::centredLeft);
    return banner;
}

bool writePng (const Image& image, const File& file)
{
    file.deleteFile();
    FileOutputStream out (file);
    PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::cerr << "usage: tandrel_make_art <output folder> [<vendor site folder>]\n";
        return 2;
    }

    ScopedJuceInitialiser_GUI juce;
    const File folder = File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    folder.createDirectory();

    for (const int scale : { 1, 2 })
    {
        const auto track = makeFaderTrack (scale);
        const std::pair<const char*, Image> pictures[] = {
            { "background", makeBackground (scale, track) },
            { "logo", makeLogo (scale) },
            { "enable_button", makeEnableButton (scale) },
            { "fader_track", track },
            { "fader_cap", makeFaderCap (scale) },
            { "meter_lamps", makeMeterLamps (scale) },
            { "digits", makeDigits (scale) },
            { "digit_point", makeDigitPoint (scale) },
        };

        for (const auto& [name, image] : pictures)
        {
            const auto file = folder.getChildFile (String (name) + (scale == 1 ? "" : "@2x") + ".png");
            if (! writePng (image, file))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return 1;
            }
            std::cout << file.getFullPathName() << "\n";
        }
    }

    if (argc == 3)
    {
        const auto banner = File::getCurrentWorkingDirectory().getChildFile (argv[2]).getChildFile ("banner.png");
        if (! writePng (makeDemoBanner(), banner))
        {
            std::cerr << "cannot write " << banner.getFullPathName() << "\n";
            return 1;
        }
        std::cout << banner.getFullPathName() << "\n";
    }

    return 0;
}
