// The banner picture from the vendor's server, decoded with the limits and the error handling
// bytes from outside need. The framework's own PNG and JPEG readers return from the libraries'
// fatal-error callbacks, which libpng and libjpeg do not allow: a damaged picture then
// corrupts the stack. PNG and JPEG are therefore read here through the same libraries with
// their documented error handling. The framework's GIF reader indexes its palette and grows
// its code stack unchecked on a damaged stream, so GIF pictures are not taken.

#include "NoticeFeed.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <png.h>
#include <jpeglib.h>

namespace NoticeFeed
{
namespace
{
bool sizeIsSane (juce::int64 width, juce::int64 height)
{
    return width > 0 && height > 0 && width <= maxPictureSide && height <= maxPictureSide && width * height <= maxPicturePixels;
}

bool startsWith (const juce::MemoryBlock& data, std::initializer_list<unsigned char> signature)
{
    if (data.getSize() < signature.size())
        return false;
    const auto* bytes = static_cast<const unsigned char*> (data.getData());
    return std::equal (signature.begin(), signature.end(), bytes);
}

void premultiply (juce::Image& picture)
{
    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y))->premultiply();
}

// libpng's simplified interface keeps its own error handling and reports failure.
juce::Image decodePng (const juce::MemoryBlock& data)
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    if (! png_image_begin_read_from_memory (&png, data.getData(), data.getSize()))
        return {};

    if (! sizeIsSane (png.width, png.height))
    {
        png_image_free (&png);
        return {};
    }

    png.format = PNG_FORMAT_BGRA; // the framework's ARGB pixels in memory, unpremultiplied
    juce::Image picture (juce::Image::ARGB, (int) png.width, (int) png.height, false);
    bool read = false;
    {
        const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);
        read = pixels.pixelStride == 4
            && png_image_finish_read (&png, nullptr, pixels.data, (png_int_32) pixels.lineStride, nullptr) != 0;
    }
    png_image_free (&png);

    if (! read)
        return {};
    premultiply (picture);
    return picture;
}

// libjpeg's fatal errors leave through longjmp to the one function that set the mark. Those
// functions hold no object with a destructor, so nothing is skipped on the way out.
struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

void leaveDecoder (j_common_ptr decoder) { std::longjmp (reinterpret_cast<JpegErrors*> (decoder->err)->escape, 1); }
void ignoreMessage (j_common_ptr) {}
void ignoreWarning (j_common_ptr, int) {}

bool startJpeg (jpeg_decompress_struct& decoder, JpegErrors& errors, const juce::MemoryBlock& data)
{
    if (setjmp (errors.escape) != 0)
        return false;

    jpeg_mem_src (&decoder, static_cast<const unsigned char*> (data.getData()), (unsigned long) data.getSize());
    if (jpeg_read_header (&decoder, TRUE) != JPEG_HEADER_OK || ! sizeIsSane (decoder.image_width, decoder.image_height))
        return false;

    decoder.out_color_space = JCS_EXT_BGRA; // opaque ARGB pixels as the framework lays them out
    return jpeg_start_decompress (&decoder) != 0 && decoder.output_components == 4;
}

bool readJpegRows (jpeg_decompress_struct& decoder, JpegErrors& errors, const juce::Image::BitmapData& pixels)
{
    if (setjmp (errors.escape) != 0)
        return false;

    while (decoder.output_scanline < decoder.output_height)
    {
        JSAMPROW row = pixels.getLinePointer ((int) decoder.output_scanline);
        if (jpeg_read_scanlines (&decoder, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress (&decoder);
    return true;
}

juce::Image decodeJpeg (const juce::MemoryBlock& data)
{
    jpeg_decompress_struct decoder {};
    JpegErrors errors {};
    decoder.err = jpeg_std_error (&errors.manager);
    errors.manager.error_exit = leaveDecoder;
    errors.manager.output_message = ignoreMessage;
    errors.manager.emit_message = ignoreWarning;
    jpeg_create_decompress (&decoder);

    juce::Image picture;
    bool read = false;
    if (startJpeg (decoder, errors, data))
    {
        picture = juce::Image (juce::Image::ARGB, (int) decoder.output_width, (int) decoder.output_height, false);
        const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);
        read = pixels.pixelStride == 4 && readJpegRows (decoder, errors, pixels);
    }

    jpeg_destroy_decompress (&decoder);
    return read ? picture : juce::Image();
}

} // namespace

juce::Image decodeBannerImage (const juce::MemoryBlock& data)
{
    if (data.getSize() < 5)
        return {};

    if (startsWith (data, { 0x89, 'P', 'N', 'G' }))
        return decodePng (data);

    if (startsWith (data, { 0xff, 0xd8 }))
        return decodeJpeg (data);

    return {};
}
} // namespace NoticeFeed
