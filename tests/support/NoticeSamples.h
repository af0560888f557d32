#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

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

// A feed with text after an instruction inside its root: the framework's XML reader never
// steps over such an instruction.
inline std::string withTextAfterAnInstruction (std::string feed)
{
    const std::string root = "<notices>";
    return feed.insert (feed.find (root) + root.size(), "<?x?>news");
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
// A progressive JPEG as an encoder makes one (ten scans), with its last scan repeated
// `extraScans` times more: each repeat is another pass over the whole picture, which a
// decoder takes in, warning, before it can show a row.
inline std::string progressiveJpeg (int width, int height, int extraScans)
{
    jpeg_compress_struct encoder {};
    jpeg_error_mgr errors {};
    encoder.err = jpeg_std_error (&errors);
    jpeg_create_compress (&encoder);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest (&encoder, &buffer, &size);
    encoder.image_width = (JDIMENSION) width;
    encoder.image_height = (JDIMENSION) height;
    encoder.input_components = 3;
    encoder.in_color_space = JCS_RGB;
    jpeg_set_defaults (&encoder);
    jpeg_simple_progression (&encoder);
    jpeg_start_compress (&encoder, TRUE);

    std::vector<unsigned char> row ((size_t) width * 3);
    for (size_t x = 0; x < (size_t) width; ++x)
    {
        row[x * 3] = 255;
        row[x * 3 + 1] = (unsigned char) (128 + x % 64);
        row[x * 3 + 2] = 0;
    }
    while (encoder.next_scanline < encoder.image_height)
    {
        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines (&encoder, rows, 1);
    }
    jpeg_finish_compress (&encoder);
    std::string bytes (reinterpret_cast<const char*> (buffer), size);
    jpeg_destroy_compress (&encoder);
    std::free (buffer);

    // The last scan runs from its start-of-scan marker to the end-of-image marker.
    const auto lastScan = bytes.rfind ("\xff\xda");
    const auto endOfImage = bytes.size() - 2;
    const auto scan = bytes.substr (lastScan, endOfImage - lastScan);
    std::string repeats;
    repeats.reserve (scan.size() * (size_t) extraScans);
    for (int i = 0; i < extraScans; ++i)
        repeats += scan;
    bytes.insert (endOfImage, repeats);
    return bytes;
}
} // namespace NoticeSamples
