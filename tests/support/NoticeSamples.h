#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

// What a vendor's server serves for a notice: the feed's text and a banner picture.
namespace NoticeSamples
{
// A feed with one notice, current from 2000 until `publishEnd`, with a 640 x 480 dialog.
inline std::string feedWith (const std::string& publishEnd, const std::string& imageURL = "http://127.0.0.1:1/banner.png",
                             const std::string& pageURL = "http://127.0.0.1:1/page.html")
{
    return "<?xml version=\"1.0\"?><notices><banner imageURL=\"" + imageURL + "\" publishStart=\"2000-01-01T00:00:00Z\" publishEnd=\""
         + publishEnd + "\"/><dialog pageURL=\"" + pageURL + "\" title=\"News\" width=\"640\" height=\"480\"/></notices>";
}

// A feed whose notice stays current for the life of any test.
inline std::string currentFeed (const std::string& imageURL, const std::string& pageURL)
{
    return feedWith ("2099-01-01T00:00:00Z", imageURL, pageURL);
}

// An orange picture, as PNG bytes.
inline std::string pngBytes (int width, int height)
{
    juce::Image picture (juce::Image::RGB, width, height, true);
    picture.clear (picture.getBounds(), juce::Colours::orange);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (picture, out);
    return std::string (static_cast<const char*> (out.getData()), out.getDataSize());
}
} // namespace NoticeSamples
