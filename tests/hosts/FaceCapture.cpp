/*
 * Polls a host's editor window until its pixels match what a test expects, and compares captures
 * with pictures from the resources folder. shownFace() raises the host's window, reads the face
 * and passes a capture of the requested size to a predicate. The default predicate is the logo
 * check, which accepts a capture only when no opaque pixel differs.
 */
#include "FaceCapture.h"

#include "Eventually.h"

#include <X11/Xlib.h> // after the framework's headers: its macros clash with their names

#include <chrono>

juce::Image facePicture (const char* file)
{
    return juce::ImageFileFormat::loadFrom (juce::File (TANDREL_RESOURCES_DIR).getChildFile (file));
}

int mismatchesOfOpaquePixels (const Capture& window, const juce::Image& art, int x, int y)
{
    // A window whose pixels could not be read shows nothing of the art.
    if (window.pixels.size() != (size_t) (window.width * window.height))
        return art.getWidth() * art.getHeight();

    int mismatches = 0;
    for (int row = 0; row < art.getHeight(); ++row)
    {
        for (int column = 0; column < art.getWidth(); ++column)
        {
            const auto expected = art.getPixelAt (column, row);
            // The bounds are tested before at() indexes the pixels, so art reaching past the right
            // or bottom edge counts as mismatched; x and y must not be negative.
            if (expected.getAlpha() == 255
                && (x + column >= window.width || y + row >= window.height || window.at (x + column, y + row) != (expected.getARGB() & 0xffffffu)))
                ++mismatches;
        }
    }
    return mismatches;
}

bool showsLogoAtItsPlace (const Capture& window)
{
    // Whole-number division gives 2 for 512; 300 gives 1 and then fails the exact width test.
    const int scale = window.width / 256;
    if (scale < 1 || window.width != 256 * scale)
        return false;
    return mismatchesOfOpaquePixels (window, facePicture (scale > 1 ? "logo@2x.png" : "logo.png"), 85 * scale, 12 * scale) == 0;
}

Capture shownFace (Host& host, Display* display, int width, int height, std::function<bool (const Capture&)> isDrawn)
{
    if (! isDrawn)
        isDrawn = showsLogoAtItsPlace;

    Capture window;
    Eventually::holdsAfterSteps ([&]
    {
        host.raise (display);
        XSync (display, False);
        const Window face = host.faceWindow (display, width);
        window = { HostWindows::widthOf (display, face), HostWindows::heightOf (display, face), HostWindows::pixelsOf (display, face) };
        if (window.width != width || window.height != height || window.pixels.size() != (size_t) (width * height))
            return false;
        return isDrawn (window);
    }, std::chrono::seconds (20), [&host] { host.idle(); });
    return window;
}
