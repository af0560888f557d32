#include "gui/FacePictures.h"

namespace FacePictures
{
void draw (juce::Graphics& g, EmbeddedImages::Picture which, juce::Rectangle<int> destination, juce::Rectangle<int> source)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // A little above 1, so that rounding in a host's transform never picks the 2x set.
    const int resolution = scale > 1.001f ? 2 : 1;
    const auto image = EmbeddedImages::picture (which, resolution);
    const auto part = source * resolution;

    // Nearest pixel where the art meets the screen's pixels one to one; filtered elsewhere.
    const bool oneToOne = juce::approximatelyEqual (scale, static_cast<float> (resolution));
    const juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (oneToOne ? juce::Graphics::lowResamplingQuality : juce::Graphics::highResamplingQuality);
    g.drawImage (image, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                 part.getX(), part.getY(), part.getWidth(), part.getHeight());
}

void drawAt (juce::Graphics& g, EmbeddedImages::Picture which, int x, int y)
{
    const auto size = EmbeddedImages::picture (which).getBounds();
    draw (g, which, size.withPosition (x, y), size);
}
} // namespace FacePictures
