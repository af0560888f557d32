/*
 * Runs a small HTTP server on a thread of its own and gives the tests the means to compare a
 * window's picture with a PNG. The server thread takes one connection at a time and adds finished
 * requests to a list under a mutex, while the test thread polls copies of that list. The picture
 * helpers share one layout, unpadded four-byte BGRA rows from the top, so a capture can go
 * straight to the colour count, the PNG writer or the comparison with a picture read from disk.
 */
#include "WindowsTestSupport.h"

#include <png.h>
#include <shlobj.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

// The address leaves the port at zero, so the system picks a free one and getsockname reads it
// back. Listening starts before the thread does, so clients can connect as soon as the constructor
// returns.
LoopbackVendor::LoopbackVendor()
{
    WSADATA data;
    WSAStartup (MAKEWORD (2, 2), &data);
    listener = socket (AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address));
    listen (listener, 8);
    int length = sizeof (address);
    getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length);
    port = ntohs (address.sin_port);
    thread = std::thread ([this] { serve(); });
}

LoopbackVendor::~LoopbackVendor()
{
    // The flag must be set before the listener closes: closing it makes accept fail, and the loop
    // then has to find the flag set. Winsock is released only after the join, because the thread
    // still uses sockets until then.
    stopping = true;
    closesocket (listener);
    thread.join();
    WSACleanup();
}

std::vector<LoopbackVendor::Request> LoopbackVendor::requests()
{
    const std::lock_guard<std::mutex> lock (mutex);
    return received;
}

bool LoopbackVendor::waitFor (const std::string& start, std::chrono::seconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline)
    {
        // Requests that arrived before the call count too. The match is on the start of the line,
        // so a target with further parameters after `start` is also found.
        for (const auto& request : requests())
            if (request.line.rfind (start, 0) == 0)
                return true;
        Sleep (20);
    }
    return false;
}

void LoopbackVendor::serve()
{
    while (! stopping)
    {
        const SOCKET client = accept (listener, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            continue;

        std::string text;
        char buffer[4096];
        size_t headerEnd = std::string::npos;
        size_t bodyLength = 0;
        // TCP may deliver a request in pieces, so reading goes on until the headers and the
        // announced body are complete or the client stops sending.
        for (;;)
        {
            const int got = recv (client, buffer, sizeof (buffer), 0);
            if (got <= 0)
                break;
            text.append (buffer, (size_t) got);
            if (headerEnd == std::string::npos && (headerEnd = text.find ("\r\n\r\n")) != std::string::npos)
            {
                std::string headers = text.substr (0, headerEnd);
                std::transform (headers.begin(), headers.end(), headers.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
                // The leading line break ties the match to the start of a header line, and 17 is
                // the length of the whole search text. Without the header the body counts as
                // empty.
                const auto field = headers.find ("\r\ncontent-length:");
                bodyLength = field != std::string::npos ? std::stoul (headers.substr (field + 17)) : 0;
            }
            // The 4 is the blank line's "\r\n\r\n": with headerEnd at 100 and a 20-byte body, the
            // request is complete at 124 bytes.
            if (headerEnd != std::string::npos && text.size() >= headerEnd + 4 + bodyLength)
                break;
        }

        const auto line = text.substr (0, text.find (" HTTP/"));
        const bool updateCheck = line.find ("/tandrel_update.php") != std::string::npos;
        const std::string answer = updateCheck ? "HTTP/1.1 202 Accepted\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
                                               : "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nOK";
        send (client, answer.data(), (int) answer.size(), 0);
        closesocket (client);

        // A connection that ended before its headers did gets an answer but is not recorded.
        if (headerEnd != std::string::npos)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            received.push_back ({ line, text.substr (headerEnd + 4) });
        }
    }
}

std::wstring usageSettingsFile()
{
    wchar_t folder[MAX_PATH] = {};
    SHGetFolderPathW (nullptr, CSIDL_APPDATA, nullptr, 0, folder);
    return std::wstring (folder) + L"\\QUILLFEN-AUDIO\\Tandrel.info";
}

std::string countryFromWindows()
{
    // The zeroed buffer makes a failed lookup return an empty string.
    char country[16] = {};
    GetLocaleInfoA (LOCALE_USER_DEFAULT, LOCALE_SISO3166CTRYNAME, country, sizeof (country));
    return country;
}


std::vector<unsigned char> capturedPixels (HWND window, int width, int height)
{
    const HDC screen = GetDC (window);
    const HDC memory = CreateCompatibleDC (screen);
    BITMAPINFO format {};
    format.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    format.bmiHeader.biWidth = width;
    // A negative height asks for rows from the top down; a positive one would deliver the picture
    // upside down.
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection (memory, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    const auto previous = SelectObject (memory, bitmap);
    BitBlt (memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    // GDI may batch drawing calls, so the copy has to be finished before the bitmap's memory is
    // read directly.
    GdiFlush();
    std::vector<unsigned char> pixels (static_cast<unsigned char*> (bits), static_cast<unsigned char*> (bits) + width * height * 4);
    // The bitmap must be out of the context before it is deleted, and its memory goes with it,
    // hence the copy into `pixels` first.
    SelectObject (memory, previous);
    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (window, screen);
    return pixels;
}

size_t distinctColours (const std::vector<unsigned char>& bgra)
{
    std::vector<unsigned> colours;
    // The fourth byte is left out, so pixels that differ only there count as one colour.
    for (size_t i = 0; i + 3 < bgra.size(); i += 4)
        colours.push_back ((unsigned) bgra[i] | (unsigned) bgra[i + 1] << 8 | (unsigned) bgra[i + 2] << 16);
    // Sorting puts equal colours side by side, which std::unique needs to drop every repeat.
    std::sort (colours.begin(), colours.end());
    return (size_t) (std::unique (colours.begin(), colours.end()) - colours.begin());
}

bool writePng (const std::string& path, int width, int height, const std::vector<unsigned char>& bgra)
{
    FILE* file = std::fopen (path.c_str(), "wb");
    if (file == nullptr)
        return false;
    auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto* info = png_create_info_struct (png);
    png_init_io (png, file);
    png_set_IHDR (png, info, (png_uint_32) width, (png_uint_32) height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                  PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info (png, info);
    std::vector<unsigned char> row ((size_t) width * 3);
    for (int y = 0; y < height; ++y)
    {
        // `2 - c` turns BGR into RGB: for x = 1 in row 0, the red byte row[3] comes from bgra[6].
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                row[(size_t) (x * 3 + c)] = bgra[(size_t) ((y * width + x) * 4 + (2 - c))];
        png_write_row (png, row.data());
    }
    png_write_end (png, nullptr);
    png_destroy_write_struct (&png, &info);
    std::fclose (file);
    return true;
}

Picture readPng (const std::string& path)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (! png_image_begin_read_from_file (&image, path.c_str()))
        return {};
    // The format must be set before PNG_IMAGE_SIZE, which depends on it; libpng converts the
    // file's own format to it.
    image.format = PNG_FORMAT_BGRA;
    Picture picture { (int) image.width, (int) image.height, std::vector<unsigned char> (PNG_IMAGE_SIZE (image)) };
    if (! png_image_finish_read (&image, nullptr, picture.bgra.data(), 0, nullptr))
        return {};
    return picture;
}

int mismatchesOfOpaquePixels (const std::vector<unsigned char>& captured, int width, const Picture& picture, int x, int y)
{
    int mismatches = 0;
    for (int row = 0; row < picture.height; ++row)
    {
        for (int column = 0; column < picture.width; ++column)
        {
            const auto* expected = &picture.bgra[(size_t) ((row * picture.width + column) * 4)];
            // With a 256-wide capture and the picture at (85, 12), its first pixel is at (12 * 256
            // + 85) * 4 = 12628.
            const auto offset = (size_t) (((y + row) * width + x + column) * 4);
            // Partly transparent pixels are skipped because the screen shows them blended with
            // what lies beneath. A pixel past the capture's end counts as a mismatch, and that
            // test comes before the reads. An empty picture yields 0, so callers must check
            // separately that it loaded.
            if (expected[3] == 255 && (offset + 2 >= captured.size() || captured[offset] != expected[0]
                                       || captured[offset + 1] != expected[1] || captured[offset + 2] != expected[2]))
                ++mismatches;
        }
    }
    return mismatches;
}
