// The CLAP editor's loop and its way back to the host. While an editor is open in a host that
// watches descriptors (or, lacking that, gives timers), the plug-in registers what the host's
// thread is to serve, and takes it back when the editor closes; with neither, it asks the host
// for nothing and its own thread serves the editor. In each, a click on the face reaches the
// host as a gesture around the new value, delivered when the host flushes as asked.

#include "Eventually.h"
#include "HostWindows.h"
#include "HostedPlugin.h"
#include "RawClapHost.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h> // after the framework's headers: its macros clash with their names

#include <string>

namespace
{
constexpr clap_id enableId = 0x8ffa382c;

struct LoopCase
{
    const char* name;
    ClapHostOffers offers;
    bool descriptors; // what the host has registered while the editor is open: descriptors,
    int timers;       // and how many timers
};

class ClapEditorLoop : public ::testing::TestWithParam<LoopCase>
{
protected:
    void SetUp() override
    {
        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 256, 408, 0, 0, 0);
        XMapWindow (display, window);
        XSync (display, False);
    }

    void TearDown() override
    {
        if (display == nullptr)
            return;
        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    Display* display = nullptr;
    Window window = 0;
};
} // namespace

TEST_P (ClapEditorLoop, TheHostsThreadRunsItWhileTheEditorIsOpen)
{
    const auto& loop = GetParam();
    RawClapHost host (builtClap().fileOrIdentifier, loop.offers);
    ASSERT_TRUE (host.loaded());

    ASSERT_TRUE (host.createEditor (1.0));
    ASSERT_TRUE (host.attachEditor (window));
    EXPECT_EQ (host.registeredDescriptors() > 0, loop.descriptors);
    EXPECT_EQ (host.registeredTimers(), loop.timers);

    // The face is drawn, and a click on the switch reaches the host.
    const auto serve = [&] { host.serve (std::chrono::milliseconds (10)); };
    const auto face = HostWindows::onlyChildOf (display, window);
    ASSERT_TRUE (Eventually::holdsAfterSteps ([&] { return HostWindows::pixelAt (display, face, 128, 200) != 0; }, Eventually::bound, serve)) << "the face was not drawn";
    HostWindows::click (display, face, 34, 34);
    ASSERT_TRUE (Eventually::holdsAfterSteps ([&] { return host.flushRequests() > 0 && host.parameterValue (enableId) == 0.0; }, Eventually::bound, serve))
        << "the click did not ask the host to flush";
    Eventually::holdsAfterSteps ([&] { host.flush(); return host.eventsSent().size() >= 3; }, Eventually::bound, serve);
    const auto& sent = host.eventsSent();
    ASSERT_EQ (sent.size(), 3u);
    EXPECT_EQ (sent[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ (sent[1].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ (sent[1].value, 0.0);
    EXPECT_EQ (sent[2].type, CLAP_EVENT_PARAM_GESTURE_END);
    for (const auto& event : sent)
        EXPECT_EQ (event.parameter, enableId);

    host.closeEditor();
    EXPECT_EQ (host.registeredDescriptors(), 0);
    EXPECT_EQ (host.registeredTimers(), 0);
}

INSTANTIATE_TEST_SUITE_P (HostLoops, ClapEditorLoop,
                          ::testing::Values (LoopCase { "Descriptors", { true, true }, true, 0 },
                                             LoopCase { "TimersOnly", { false, true }, false, 1 },
                                             LoopCase { "Neither", { false, false }, false, 0 }),
                          [] (const auto& loopCase) { return std::string (loopCase.param.name); });
