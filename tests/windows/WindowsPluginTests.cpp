// The DLL at work inside Windows (Wine here): its background tasks against a vendor server
// on 127.0.0.1, and its window.

#include <pluginterfaces/vst2.x/aeffectx.h>

#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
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

} // namespace

TEST (WindowsPlugin, BackgroundTasksReachTheVendorFromInsideWindows)
{
    LoopbackVendor vendor;
    SetEnvironmentVariableA ("TANDREL_VENDOR_URL", vendor.baseUrl().c_str());
    DeleteFileW (usageSettingsFile().c_str()); // event 1 goes out once a day per settings file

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
    {
        EXPECT_EQ (country, expected);
    }
    EXPECT_NE (eventBody.find ("&r=" + country + "&ac=1&p=14"), std::string::npos) << eventBody;
    EXPECT_EQ (eventBody.rfind ("a=", 0), 0u) << eventBody;

    const auto attributes = GetFileAttributesW (usageSettingsFile().c_str());
    EXPECT_NE (attributes, INVALID_FILE_ATTRIBUTES) << "no usage settings file in the application-data folder";
    SetEnvironmentVariableA ("TANDREL_VENDOR_URL", "http://127.0.0.1:1");
}

namespace
{
// The editor as the host shows it, once the logo shows from the art of the set for `scale`,
// the scale Windows gives the host's window: the size the plug-in gave and what the screen
// shows in its window.
struct ShownEditor
{
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
};

ShownEditor showEditor (float scale)
{
    OpenedPlugin plugin;
    EXPECT_NE (plugin.effect, nullptr);
    if (plugin.effect == nullptr)
        return {};

    ERect* rect = nullptr;
    plugin.dispatch (effEditGetRect, 0, 0, &rect);
    EXPECT_NE (rect, nullptr);
    if (rect == nullptr)
        return {};
    ShownEditor shown { rect->right - rect->left, rect->bottom - rect->top, {} };

    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW (nullptr);
    windowClass.lpszClassName = L"TandrelTestHost";
    RegisterClassW (&windowClass);
    const HWND host = CreateWindowExW (0, L"TandrelTestHost", L"Tandrel", WS_POPUP | WS_VISIBLE, 0, 0, shown.width, shown.height,
                                       nullptr, nullptr, windowClass.hInstance, nullptr);
    EXPECT_NE (host, nullptr);
    plugin.dispatch (effEditOpen, 0, 0, host);

    // The plug-in learns the window's DPI as it opens, and asks the host for its size then: the
    // host window takes the editor's size, as hosts do when asked.
    const HWND editor = GetWindow (host, GW_CHILD);
    EXPECT_NE (editor, nullptr) << "the editor made no window in the host's";
    plugin.dispatch (effEditGetRect, 0, 0, &rect);
    RECT client {};
    GetClientRect (editor, &client);
    EXPECT_EQ (client.right - client.left, rect->right - rect->left);
    EXPECT_EQ (client.bottom - client.top, rect->bottom - rect->top);
    shown.width = client.right - client.left;
    shown.height = client.bottom - client.top;
    SetWindowPos (host, nullptr, 0, 0, shown.width, shown.height, SWP_NOMOVE | SWP_NOZORDER);

    // Painting is asynchronous: the host's messages run until the logo shows (or a generous
    // bound passes). Between whole scales the art is resampled: there the face only has to show.
    const bool wholeScale = scale == 1.0f || scale == 2.0f;
    const auto logo = readPng (TANDREL_RESOURCES_DIR + std::string (scale == 2.0f ? "/logo@2x.png" : "/logo.png"));
    EXPECT_GT (logo.width, 0);
    const auto faceShows = [&]
    {
        shown.pixels = capturedPixels (host, shown.width, shown.height);
        return wholeScale ? mismatchesOfOpaquePixels (shown.pixels, shown.width, logo, 85 * (int) scale, 12 * (int) scale) == 0
                          : distinctColours (shown.pixels) > 100;
    };
    const auto deadline = GetTickCount64() + 60000;
    while (! faceShows() && GetTickCount64() < deadline)
        pumpMessages (50, plugin);
    EXPECT_TRUE (faceShows()) << "the window does not show the face (at whole scales: the logo's art for the scale)";

    plugin.dispatch (effEditClose);
    pumpMessages (200, plugin);
    DestroyWindow (host);
    return shown;
}

} // namespace

TEST (WindowsPlugin, EditorOpensAtItsSizeInAHostWindow)
{
    SetEnvironmentVariableA ("TANDREL_VENDOR_URL", "http://127.0.0.1:1");
    const auto shown = showEditor (1.0f);
    EXPECT_EQ (shown.width, 256);
    EXPECT_EQ (shown.height, 408);
    EXPECT_GT (distinctColours (shown.pixels), 100u) << "the window shows hardly any picture";

    if (const char* path = std::getenv ("TANDREL_WINDOWS_SCREENSHOT"))
    {
        EXPECT_TRUE (writePng (path, shown.width, shown.height, shown.pixels)) << path;
    }
}

// On Windows the framework takes the editor's scale from the host window's DPI: a host that
// is aware of each monitor's DPI gets the face at 150 % (144 DPI) or 200 % (192 DPI), which
// Wine sets through LogPixels (TANDREL_EXPECTED_DPI names the DPI the run was given).
TEST (WindowsPlugin, EditorFollowsTheHostWindowsDpi)
{
    SetEnvironmentVariableA ("TANDREL_VENDOR_URL", "http://127.0.0.1:1");
    SetProcessDpiAwarenessContext (DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const auto dpi = GetDpiForSystem();
    if (const char* expected = std::getenv ("TANDREL_EXPECTED_DPI"))
    {
        EXPECT_EQ (dpi, (UINT) std::atoi (expected));
    }

    const float scale = (float) dpi / 96.0f;
    const auto shown = showEditor (scale);
    std::printf ("at %u DPI the editor is %d x %d\n", dpi, shown.width, shown.height);
    EXPECT_EQ (shown.width, (int) std::lround (256 * scale));
    EXPECT_EQ (shown.height, (int) std::lround (408 * scale));
}
