// The DLL at work inside Windows (Wine here): its background tasks against a vendor server
// on 127.0.0.1, and its window.

#include <pluginterfaces/vst2.x/aeffectx.h>

#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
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
        EXPECT_EQ (country, expected);
    EXPECT_NE (eventBody.find ("&r=" + country + "&ac=1&p=14"), std::string::npos) << eventBody;
    EXPECT_EQ (eventBody.rfind ("a=", 0), 0u) << eventBody;

    const auto attributes = GetFileAttributesW (usageSettingsFile().c_str());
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
    auto pixels = capturedPixels (host, width, height);
    const auto deadline = GetTickCount64() + 60000;
    while (distinctColours (pixels) <= 100 && GetTickCount64() < deadline)
    {
        pumpMessages (50, plugin);
        pixels = capturedPixels (host, width, height);
    }
    EXPECT_GT (distinctColours (pixels), 100u) << "the window shows hardly any picture";

    if (const char* path = std::getenv ("TANDREL_WINDOWS_SCREENSHOT"))
    {
        EXPECT_TRUE (writePng (path, width, height, pixels)) << path;
    }

    plugin.dispatch (effEditClose);
    pumpMessages (200, plugin);
    DestroyWindow (host);
}
