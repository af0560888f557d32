// The CLAP library's editor inside Windows (Wine here), embedded by our raw CLAP host in a host
// window (the gui extension's win32 parent) at the scale the host sets: what the screen shows
// in the plug-in's window.

#include "HostedPlugin.h"
#include "RawClapHost.h"
#include "RunMessagesUntil.h"
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Runs one test body per scale: the editor is created at that scale and its size checked, then it
// is attached to a host window and the screen polled until the logo's art for that scale appears
// pixel for pixel.
class WindowsClapEditor : public ::testing::TestWithParam<double>
{
};
} // namespace

TEST_P (WindowsClapEditor, OpensAtTheHostsScaleInAHostWindow)
{
    const double scale = GetParam();
    RawClapHost host (builtClap().fileOrIdentifier);
    ASSERT_TRUE (host.loaded());
    ASSERT_TRUE (host.createEditor (scale));
    const auto size = host.editorSize();
    ASSERT_TRUE (size);
    // At scale 2.0 this gives 512 x 816.
    const int width = juce::roundToInt (256 * scale), height = juce::roundToInt (408 * scale);
    EXPECT_EQ ((int) size->first, width);
    EXPECT_EQ ((int) size->second, height);

    juce::Component hostWindow;
    hostWindow.setSize (width, height);
    // The native window exists only from here on, so this must come before the handle is read.
    hostWindow.addToDesktop (0);
    hostWindow.setVisible (true);
    const auto parent = static_cast<HWND> (hostWindow.getWindowHandle());
    ASSERT_TRUE (host.attachEditor (reinterpret_cast<std::uintptr_t> (parent)));

    HWND view = nullptr;
    ASSERT_TRUE (runMessagesUntil ([&] { return (view = GetWindow (parent, GW_CHILD)) != nullptr; })) << "no window of the plug-in's in the host's";
    const bool sharp = scale > 1.0;
    const auto logo = readPng (TANDREL_RESOURCES_DIR + std::string (sharp ? "/logo@2x.png" : "/logo.png"));
    // An unreadable file gives an empty picture, which has no pixels to mismatch and would let the
    // comparison below pass.
    ASSERT_GT (logo.width, 0);
    std::vector<unsigned char> pixels;
    EXPECT_TRUE (runMessagesUntil ([&]
    {
        pixels = capturedPixels (view, width, height);
        return mismatchesOfOpaquePixels (pixels, width, logo, sharp ? 170 : 85, sharp ? 24 : 12) == 0;
    })) << "the window does not show the logo's " << (sharp ? "2x" : "1x") << " art";
    // Locals are destroyed in reverse order, hostWindow before host, so the editor is closed while
    // its parent window still exists.
    host.closeEditor();
}

// Test names cannot contain the dot of 1.0. Another scale needs its own name here, or it would be
// a second "Two".
INSTANTIATE_TEST_SUITE_P (Scales, WindowsClapEditor, ::testing::Values (1.0, 2.0),
                          [] (const auto& scale) { return scale.param == 1.0 ? std::string ("One") : std::string ("Two"); });
