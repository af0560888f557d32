// Framework guard (Source/FrameworkGuards/README.md). Answers: the PNG and JPEG readers return from the
//     libraries' fatal-error callbacks; the GIF reader indexes its palette and grows its code
//     stack unchecked.
// Found in: JUCE 7.0.5 (Debian's juce-modules-source).
// Proved by: tests/network/BannerPictureTests.cpp (the picture table),
//     tests/fuzz/FuzzBannerPicture.cpp.

// The banner picture from the vendor's server, decoded with the limits and the error handling
// bytes from outside need. The framework's own readers are not safe on damaged pictures: its
// PNG and JPEG readers return from the libraries' fatal-error callbacks, which libpng and
// libjpeg do not allow (a damaged picture then corrupts the stack), and its GIF reader indexes
// its palette and grows its code stack unchecked. PNG and JPEG are therefore read here through
// the same libraries with their documented error handling, and GIF by a reader of our own.

#include "network/BannerPicture.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>
#include <png.h>
#include <jpeglib.h>

namespace BannerPicture
{
namespace
{
// Whether a decode should give up: its banner has gone, or it has taken its time.
class DecodeBudget
{
public:
    explicit DecodeBudget (const TransferCancellation* cancellationToWatch)
        : cancellation (cancellationToWatch),
          deadline (std::chrono::steady_clock::now() + std::chrono::milliseconds (maxDecodeMs))
    {
    }

    bool exhausted() const
    {
        return (cancellation != nullptr && cancellation->isCancelled()) || std::chrono::steady_clock::now() > deadline;
    }

private:
    const TransferCancellation* cancellation;
    std::chrono::steady_clock::time_point deadline;
};

bool sizeIsSane (juce::int64 width, juce::int64 height)
{
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide && width * height <= maxPixels;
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

// libjpeg reports its progress once a row of blocks, also while it takes in scan after scan;
// a decode past its scans or its budget leaves as a fatal error does.
struct JpegProgress
{
    jpeg_progress_mgr manager;
    const DecodeBudget* budget;
};

void watchProgress (j_common_ptr common)
{
    const auto* decoder = reinterpret_cast<j_decompress_ptr> (common);
    const auto* progress = reinterpret_cast<const JpegProgress*> (common->progress);
    if (decoder->input_scan_number > maxScans || progress->budget->exhausted())
        leaveDecoder (common);
}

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

juce::Image decodeJpeg (const juce::MemoryBlock& data, const DecodeBudget& budget)
{
    jpeg_decompress_struct decoder {};
    JpegErrors errors {};
    decoder.err = jpeg_std_error (&errors.manager);
    errors.manager.error_exit = leaveDecoder;
    errors.manager.output_message = ignoreMessage;
    errors.manager.emit_message = ignoreWarning;
    jpeg_create_decompress (&decoder);

    JpegProgress progress {};
    progress.manager.progress_monitor = watchProgress;
    progress.budget = &budget;
    decoder.progress = &progress.manager;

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


// GIF: the first image of the file, with its own or the global palette and the transparent
// colour of the graphic control extension before it. Every read is checked against the end
// of the data; a stream that ends early or refers to a code not yet defined leaves the rest
// of the picture transparent.
struct GifBytes
{
    const unsigned char* bytes;
    size_t size;
    size_t at = 0;

    bool has (size_t count) const { return count <= size - at; }
    int next() { return bytes[at++]; }
    int nextShort()
    {
        const int value = bytes[at] | (bytes[at + 1] << 8);
        at += 2;
        return value;
    }
};

struct GifPalette
{
    std::array<juce::PixelARGB, 256> colours {};
    int count = 0;
};

bool readGifPalette (GifBytes& in, int flags, GifPalette& palette)
{
    if ((flags & 0x80) == 0)
        return true;

    palette.count = 2 << (flags & 7);
    if (! in.has (3 * (size_t) palette.count))
        return false;

    for (int i = 0; i < palette.count; ++i)
    {
        const auto red = (juce::uint8) in.next(), green = (juce::uint8) in.next(), blue = (juce::uint8) in.next();
        palette.colours[(size_t) i] = juce::PixelARGB (255, red, green, blue);
    }
    return true;
}

// Data sub-blocks up to the empty one, joined when asked for; false when the data ends first.
bool readGifSubBlocks (GifBytes& in, std::vector<unsigned char>* joined)
{
    for (;;)
    {
        if (! in.has (1))
            return false;
        const auto length = (size_t) in.next();
        if (length == 0)
            return true;
        if (! in.has (length))
            return false;
        if (joined != nullptr)
            joined->insert (joined->end(), in.bytes + in.at, in.bytes + in.at + length);
        in.at += length;
    }
}

// Variable-length LZW codes to colour indices, at most `count` of them.
std::vector<unsigned char> decodeGifCodes (const std::vector<unsigned char>& codes, int minimumCodeSize, size_t count, const DecodeBudget& budget)
{
    constexpr int tableSize = 4096;
    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;

    std::vector<std::uint16_t> prefix (tableSize);
    std::vector<unsigned char> suffix (tableSize), reversed, indices;
    reversed.reserve (tableSize + 1);
    indices.reserve (count);

    int codeSize = minimumCodeSize + 1, nextCode = clearCode + 2, previous = -1;
    unsigned char first = 0;
    const size_t totalBits = codes.size() * 8;

    for (size_t bitPosition = 0, step = 0; indices.size() < count && bitPosition + (size_t) codeSize <= totalBits; ++step)
    {
        if (step % 65536 == 0 && budget.exhausted())
            return {};

        int code = 0;
        for (int bit = 0; bit < codeSize; ++bit, ++bitPosition)
            code |= ((codes[bitPosition >> 3] >> (bitPosition & 7)) & 1) << bit;

        if (code == clearCode)
        {
            codeSize = minimumCodeSize + 1;
            nextCode = clearCode + 2;
            previous = -1;
            continue;
        }
        if (code == endCode)
            break;

        if (previous < 0)
        {
            if (code > clearCode)
                break;
            first = (unsigned char) code;
            indices.push_back (first);
            previous = code;
            continue;
        }
        if (code > nextCode)
            break; // no such entry yet

        // Every entry's prefix is an older code, so the walk ends at a root.
        reversed.clear();
        int current = code;
        if (code == nextCode)
        {
            reversed.push_back (first);
            current = previous;
        }
        while (current >= clearCode)
        {
            reversed.push_back (suffix[(size_t) current]);
            current = prefix[(size_t) current];
        }
        first = (unsigned char) current;
        reversed.push_back (first);

        for (auto index = reversed.rbegin(); index != reversed.rend() && indices.size() < count; ++index)
            indices.push_back (*index);

        if (nextCode < tableSize)
        {
            prefix[(size_t) nextCode] = (std::uint16_t) previous;
            suffix[(size_t) nextCode] = first;
            ++nextCode;
            if (nextCode == (1 << codeSize) && codeSize < 12)
                ++codeSize;
        }
        previous = code;
    }
    return indices;
}

juce::Image decodeGif (const juce::MemoryBlock& data, const DecodeBudget& budget)
{
    GifBytes in { static_cast<const unsigned char*> (data.getData()), data.getSize() };
    if (! in.has (13))
        return {};

    in.at = 10;
    GifPalette globalPalette;
    const int screenFlags = in.next();
    in.at += 2;
    if (! readGifPalette (in, screenFlags, globalPalette))
        return {};

    int transparent = -1;
    for (;;)
    {
        if (! in.has (1))
            return {};

        const int block = in.next();
        if (block == ';')
            return {};

        if (block == '!')
        {
            if (! in.has (1))
                return {};
            const int label = in.next();
            if (label == 0xf9 && in.has (5) && in.bytes[in.at] >= 4)
                transparent = (in.bytes[in.at + 1] & 1) != 0 ? in.bytes[in.at + 4] : -1;
            if (! readGifSubBlocks (in, nullptr))
                return {};
            continue;
        }

        if (block != ',')
            continue; // stray bytes between blocks are passed over, as other readers do

        if (! in.has (9))
            return {};
        in.at += 4;
        const int width = in.nextShort(), height = in.nextShort(), imageFlags = in.next();
        if (! sizeIsSane (width, height))
            return {};

        GifPalette localPalette;
        if (! readGifPalette (in, imageFlags, localPalette) || ! in.has (1))
            return {};
        const auto& palette = (imageFlags & 0x80) != 0 ? localPalette : globalPalette;

        const int minimumCodeSize = in.next();
        if (minimumCodeSize < 1 || minimumCodeSize > 8)
            return {};

        std::vector<unsigned char> codes;
        readGifSubBlocks (in, &codes); // a stream cut short still shows what it holds
        const auto indices = decodeGifCodes (codes, minimumCodeSize, (size_t) width * (size_t) height, budget);
        if (budget.exhausted())
            return {};

        // Interlaced pictures store every 8th row from 0, every 8th from 4, every 4th from 2,
        // then every 2nd from 1.
        std::vector<int> rows;
        if ((imageFlags & 0x40) != 0)
        {
            for (const auto& [start, step] : { std::pair { 0, 8 }, std::pair { 4, 8 }, std::pair { 2, 4 }, std::pair { 1, 2 } })
                for (int row = start; row < height; row += step)
                    rows.push_back (row);
        }
        else
        {
            for (int row = 0; row < height; ++row)
                rows.push_back (row);
        }

        juce::Image picture (juce::Image::ARGB, width, height, true);
        const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);
        for (size_t i = 0; i < indices.size(); ++i)
        {
            const int index = indices[i];
            if (index < palette.count && index != transparent)
            {
                auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer ((int) (i % (size_t) width), rows[i / (size_t) width]));
                *pixel = palette.colours[(size_t) index];
            }
        }
        return picture;
    }
}
} // namespace

juce::Image decode (const juce::MemoryBlock& data, const TransferCancellation* cancellation)
{
    if (data.getSize() < 5)
        return {};
#if TANDREL_WITHOUT_BANNER_PICTURE // taken out: the framework's own readers
    return juce::ImageFileFormat::loadFrom (data.getData(), data.getSize());
#endif

    // PNG decoding costs what its pixels and bytes do, both bounded; the others are watched.
    const DecodeBudget budget (cancellation);

    if (startsWith (data, { 0x89, 'P', 'N', 'G' }))
        return decodePng (data);

    if (startsWith (data, { 0xff, 0xd8 }))
        return decodeJpeg (data, budget);

    if (startsWith (data, { 'G', 'I', 'F', '8', '7', 'a' }) || startsWith (data, { 'G', 'I', 'F', '8', '9', 'a' }))
        return decodeGif (data, budget);

    return {};
}
} // namespace BannerPicture
