// The VST3 module inside Windows (Wine here), opened by the framework's own VST3 host: its
// background tasks against a vendor server on 127.0.0.1, and its editor in a host window.

#include "HostedPlugin.h"
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
// Runs the host's message loop until `done` holds, or a generous bound passes.
template <typename Condition>
bool runMessagesUntil (Condition&& done)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    return true;
}
} // namespace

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

TEST (WindowsVst3, EditorOpensAtItsSizeInAHostWindow)
{
    HostedPlugin host (builtVst3());
    auto instance = host.createInstance();
    ASSERT_NE (instance, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 256);
    EXPECT_EQ (editor->getHeight(), 408);

    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    const auto hostWindow = static_cast<HWND> (editor->getWindowHandle());
    ASSERT_NE (hostWindow, nullptr);

    // The plug-in's view is a window of its own inside the host's.
    HWND view = nullptr;
    ASSERT_TRUE (runMessagesUntil ([&] { return (view = GetWindow (hostWindow, GW_CHILD)) != nullptr; }))
        << "the plug-in made no window in the host's";
    RECT client {};
    GetClientRect (view, &client);
    EXPECT_EQ (client.right - client.left, 256);
    EXPECT_EQ (client.bottom - client.top, 408);

    // What the screen shows there: the face, not an empty window.
    std::vector<unsigned char> pixels;
    EXPECT_TRUE (runMessagesUntil ([&]
    {
        pixels = capturedPixels (hostWindow, 256, 408);
        return distinctColours (pixels) > 100;
    })) << "the window shows hardly any picture";

    if (const char* path = std::getenv ("TANDREL_WINDOWS_SCREENSHOT"))
    {
        EXPECT_TRUE (writePng (path, 256, 408, pixels)) << path;
    }

    editor.reset();
    instance.reset();
}
