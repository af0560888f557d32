// The VST3 module inside Windows (Wine here), opened by the framework's own VST3 host: its
// background tasks against a vendor server on 127.0.0.1, and its editor in a host window.

#include "HostedPlugin.h"
#include "RunMessagesUntil.h"
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
TEST (WindowsVst3, BackgroundTasksReachTheVendorFromInsideWindows)
{
    LoopbackVendor vendor;
    SetEnvironmentVariableA ("TANDREL_VENDOR_URL", vendor.baseUrl().c_str());
    DeleteFileW (usageSettingsFile().c_str()); // event 1 goes out once a day per settings file

    {
        HostedPlugin host (builtVst3());
        auto instance = host.createInstance();
        ASSERT_NE (instance, nullptr);
        EXPECT_TRUE (vendor.waitFor ("GET /tandrel_update.php?v=1.1.1", std::chrono::seconds (60)));
        EXPECT_TRUE (vendor.waitFor ("POST /api/log.php", std::chrono::seconds (60)));
    }
    SetEnvironmentVariableA ("TANDREL_VENDOR_URL", "http://127.0.0.1:1");

    std::string eventBody;
    for (const auto& request : vendor.requests())
        if (request.line == "POST /api/log.php")
            eventBody = request.body;

    // The VST3 build names its format with the same digit on every system.
    std::printf ("event: %s\n", eventBody.c_str());
    EXPECT_EQ (eventBody.rfind ("a=", 0), 0u) << eventBody;
    EXPECT_NE (eventBody.find ("&r=" + countryFromWindows() + "&ac=1&p=14"), std::string::npos) << eventBody;
}

// The editor in a host window at a scale the host sets (the view's content scale factor),
// once the logo shows from the art of that scale's set; what the screen shows in it.
std::vector<unsigned char> showEditor (float scale)
{
    HostedPlugin host (builtVst3());
    auto instance = host.createInstance();
    EXPECT_NE (instance, nullptr);
    if (instance == nullptr)
        return {};

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    EXPECT_NE (editor, nullptr);
    if (editor == nullptr)
        return {};
    EXPECT_EQ (editor->getWidth(), 256);
    EXPECT_EQ (editor->getHeight(), 408);

    if (scale != 1.0f)
        editor->setScaleFactor (scale);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    const auto hostWindow = static_cast<HWND> (editor->getWindowHandle());
    EXPECT_NE (hostWindow, nullptr);

    // The plug-in's view is a window of its own inside the host's, at the scale's size.
    const int width = juce::roundToInt (256 * scale), height = juce::roundToInt (408 * scale);
    HWND view = nullptr;
    RECT client {};
    EXPECT_TRUE (runMessagesUntil ([&]
    {
        view = GetWindow (hostWindow, GW_CHILD);
        if (view == nullptr)
            return false;
        GetClientRect (view, &client);
        return client.right - client.left == width && client.bottom - client.top == height;
    })) << "the plug-in's window is " << client.right - client.left << " x " << client.bottom - client.top;

    const bool sharp = scale > 1.0f;
    const auto logo = readPng (TANDREL_RESOURCES_DIR + std::string (sharp ? "/logo@2x.png" : "/logo.png"));
    EXPECT_GT (logo.width, 0);
    std::vector<unsigned char> pixels;
    EXPECT_TRUE (runMessagesUntil ([&]
    {
        pixels = capturedPixels (view, width, height);
        return mismatchesOfOpaquePixels (pixels, width, logo, sharp ? 170 : 85, sharp ? 24 : 12) == 0;
    })) << "the window does not show the logo's " << (sharp ? "2x" : "1x") << " art";

    editor.reset();
    instance.reset();
    return pixels;
}
} // namespace

TEST (WindowsVst3, EditorOpensAtItsSizeInAHostWindow)
{
    const auto pixels = showEditor (1.0f);
    EXPECT_GT (distinctColours (pixels), 100u) << "the window shows hardly any picture";
    if (const char* path = std::getenv ("TANDREL_WINDOWS_SCREENSHOT"))
    {
        EXPECT_TRUE (writePng (path, 256, 408, pixels)) << path;
    }
}

TEST (WindowsVst3, AtTheScaleTheHostSetsTheEditorIsSharp)
{
    showEditor (2.0f);
}
