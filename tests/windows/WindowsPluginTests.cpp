// The DLL at work inside Windows (Wine here): its background tasks against a vendor server
// on 127.0.0.1, and its window.

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <gtest/gtest.h>

#include <png.h>
#include <winsock2.h>
#include <ws2tcpip.h>
#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
VstIntPtr hostCallback (AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// The plug-in as a host opens it, closed again when this goes away.
class OpenedPlugin
{
public:
    OpenedPlugin()
    {
        library = LoadLibraryW (L"" TANDREL_VST2_LIBRARY);
        if (library == nullptr)
            return;
        using PluginEntry = AEffect* (*) (audioMasterCallback);
        const auto entry = reinterpret_cast<PluginEntry> (reinterpret_cast<void*> (GetProcAddress (library, "VSTPluginMain")));
        effect = entry != nullptr ? entry (hostCallback) : nullptr;
        if (effect != nullptr)
            dispatch (effOpen);
    }

    ~OpenedPlugin()
    {
        if (effect != nullptr)
            dispatch (effClose); // waits for the background tasks
    }

    VstIntPtr dispatch (int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    HMODULE library = nullptr;
    AEffect* effect = nullptr;
};

// A vendor server on 127.0.0.1 that answers the update check with 202, everything else with
// 200, and records each request as "METHOD target" and its body.
class LoopbackVendor
{
public:
    struct Request
    {
        std::string line, body;
    };

    LoopbackVendor()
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

    ~LoopbackVendor()
    {
        stopping = true;
        closesocket (listener);
        thread.join();
        WSACleanup();
    }

    std::vector<Request> requests()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return received;
    }

    bool waitFor (const std::string& start, std::chrono::seconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline)
        {
            for (const auto& request : requests())
                if (request.line.rfind (start, 0) == 0)
                    return true;
            Sleep (20);
        }
        return false;
    }

    int port = 0;

private:
    void serve()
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
                    const auto field = headers.find ("\r\ncontent-length:");
                    bodyLength = field != std::string::npos ? std::stoul (headers.substr (field + 17)) : 0;
                }
                if (headerEnd != std::string::npos && text.size() >= headerEnd + 4 + bodyLength)
                    break;
            }

            const auto line = text.substr (0, text.find (" HTTP/"));
            const bool updateCheck = line.find ("/tandrel_update.php") != std::string::npos;
            const std::string answer = updateCheck ? "HTTP/1.1 202 Accepted\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
                                                   : "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nOK";
            send (client, answer.data(), (int) answer.size(), 0);
            closesocket (client);

            if (headerEnd != std::string::npos)
            {
                const std::lock_guard<std::mutex> lock (mutex);
                received.push_back ({ line, text.substr (headerEnd + 4) });
            }
        }
    }

    SOCKET listener = INVALID_SOCKET;
    std::atomic<bool> stopping { false };
    std::thread thread;
    std::mutex mutex;
    std::vector<Request> received;
};

std::wstring settingsFile()
{
    wchar_t folder[MAX_PATH] = {};
    SHGetFolderPathW (nullptr, CSIDL_APPDATA, nullptr, 0, folder);
    return std::wstring (folder) + L"\\QUILLFEN-AUDIO\\Tandrel.info";
}

std::string countryFromWindows()
{
    char country[16] = {};
    GetLocaleInfoA (LOCALE_USER_DEFAULT, LOCALE_SISO3166CTRYNAME, country, sizeof (country));
    return country;
}

void pumpMessages (int milliseconds, OpenedPlugin& plugin)
{
    const auto end = GetTickCount64() + (ULONGLONG) milliseconds;
    while (GetTickCount64() < end)
    {
        MSG message;
        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
        }
        plugin.dispatch (effEditIdle);
        Sleep (10);
    }
}

// Writes 32-bit BGRA rows (top row first) as an RGB PNG.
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
} // namespace

TEST (WindowsPlugin, BackgroundTasksReachTheVendorFromInsideWindows)
{
    LoopbackVendor vendor;
    const auto url = "http://127.0.0.1:" + std::to_string (vendor.port);
    SetEnvironmentVariableA ("TANDREL_VENDOR_URL", url.c_str());
    DeleteFileW (settingsFile().c_str()); // event 1 goes out once a day per settings file

    {
        OpenedPlugin plugin;
        ASSERT_NE (plugin.effect, nullptr);
        EXPECT_TRUE (vendor.waitFor ("GET /tandrel_update.php?v=1.1.1", std::chrono::seconds (60)));
        EXPECT_TRUE (vendor.waitFor ("POST /api/log.php", std::chrono::seconds (60)));
    }

    std::string eventBody;
    for (const auto& request : vendor.requests())
        if (request.line == "POST /api/log.php")
            eventBody = request.body;

    const auto country = countryFromWindows();
    std::printf ("country from the Windows locale: %s; event: %s\n", country.c_str(), eventBody.c_str());
    ASSERT_EQ (country.size(), 2u);
    if (const char* expected = std::getenv ("TANDREL_EXPECTED_COUNTRY"))
        EXPECT_EQ (country, expected);
    EXPECT_NE (eventBody.find ("&r=" + country + "&ac=1&p=14"), std::string::npos) << eventBody;
    EXPECT_EQ (eventBody.rfind ("a=", 0), 0u) << eventBody;

    const auto attributes = GetFileAttributesW (settingsFile().c_str());
    EXPECT_NE (attributes, INVALID_FILE_ATTRIBUTES) << "no usage settings file in the application-data folder";
    SetEnvironmentVariableA ("TANDREL_VENDOR_URL", "http://127.0.0.1:1");
}

TEST (WindowsPlugin, EditorOpensAtItsSizeInAHostWindow)
{
    SetEnvironmentVariableA ("TANDREL_VENDOR_URL", "http://127.0.0.1:1");
    OpenedPlugin plugin;
    ASSERT_NE (plugin.effect, nullptr);

    ERect* rect = nullptr;
    plugin.dispatch (effEditGetRect, 0, 0, &rect);
    ASSERT_NE (rect, nullptr);
    EXPECT_EQ (rect->right - rect->left, 256);
    EXPECT_EQ (rect->bottom - rect->top, 408);

    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW (nullptr);
    windowClass.lpszClassName = L"TandrelTestHost";
    RegisterClassW (&windowClass);
    const HWND host = CreateWindowExW (0, L"TandrelTestHost", L"Tandrel", WS_POPUP | WS_VISIBLE, 0, 0, 256, 408,
                                       nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE (host, nullptr);

    plugin.dispatch (effEditOpen, 0, 0, host);

    const HWND editor = GetWindow (host, GW_CHILD);
    ASSERT_NE (editor, nullptr) << "the editor made no window in the host's";
    RECT client {};
    GetClientRect (editor, &client);
    EXPECT_EQ (client.right - client.left, 256);
    EXPECT_EQ (client.bottom - client.top, 408);

    // What the screen shows there: the face, not an empty window. Painting is asynchronous;
    // the host's messages run until the face shows (or a generous bound passes).
    const int width = 256, height = 408;
    const HDC screen = GetDC (host);
    const HDC memory = CreateCompatibleDC (screen);
    BITMAPINFO format {};
    format.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection (memory, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject (memory, bitmap);

    std::vector<unsigned char> pixels;
    const auto distinctColoursOnScreen = [&]
    {
        BitBlt (memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
        GdiFlush();
        pixels.assign (static_cast<unsigned char*> (bits), static_cast<unsigned char*> (bits) + width * height * 4);
        std::vector<unsigned> colours;
        for (size_t i = 0; i < pixels.size(); i += 4)
            colours.push_back ((unsigned) pixels[i] | (unsigned) pixels[i + 1] << 8 | (unsigned) pixels[i + 2] << 16);
        std::sort (colours.begin(), colours.end());
        return std::unique (colours.begin(), colours.end()) - colours.begin();
    };

    const auto deadline = GetTickCount64() + 60000;
    while (distinctColoursOnScreen() <= 100 && GetTickCount64() < deadline)
        pumpMessages (50, plugin);
    EXPECT_GT (distinctColoursOnScreen(), 100) << "the window shows hardly any picture";

    if (const char* path = std::getenv ("TANDREL_WINDOWS_SCREENSHOT"))
        EXPECT_TRUE (writePng (path, width, height, pixels)) << path;

    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (host, screen);

    plugin.dispatch (effEditClose);
    pumpMessages (200, plugin);
    DestroyWindow (host);
}
