// Nothing of the plug-in outlives its last instance: a host may unload the library at once.
// The built VST2 and CLAP libraries are loaded as hosts load them, two instances made, an editor opened in
// a window of the host's, its notice banner clicked so that the notice dialog opens, and then,
// with the dialog still open, the editor closed, the instances deleted and the library
// unloaded. No thread, window or child process of the plug-in may be left.

#include "Eventually.h"
#include "HostWindows.h"
#include "HostedPlugin.h"
#include "LoopbackVendor.h"
#include "NoticeSamples.h"
#include "ProcessInspection.h"
#include "RawClapHost.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h> // after the framework's headers: its macros clash with their names
#include <dlfcn.h>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace
{
using PluginEntry = AEffect* (*) (audioMasterCallback);

// The editor asks its host for a taller window once its banner shows.
std::atomic<int> requestedEditorHeight { 0 };

VstIntPtr hostCallback (AEffect*, int opcode, int, VstIntPtr value, void* ptr, float)
{
    switch (opcode)
    {
        case audioMasterCanDo:         return std::string (static_cast<const char*> (ptr)) == "sizeWindow" ? 1 : 0;
        case audioMasterVersion:       return 2400;
        case audioMasterGetSampleRate: return 48000;
        case audioMasterGetBlockSize:  return 512;
        case audioMasterSizeWindow:    requestedEditorHeight = (int) value; return 1;
        default:                       return 0;
    }
}

// The loopback server starts its worker threads a moment after it opens: one request served,
// and they are all there before the plug-in's count begins.
void waitUntilServing (const LoopbackVendor& vendor)
{
    const auto before = vendor.requests().size();
    juce::URL (juce::String (vendor.baseUrl() + "/ready")).createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress));
    EXPECT_TRUE (vendor.waitForRequests (before + 1, Eventually::bound));
}

// A vendor serving a current notice, a host's window on the display, and what the process held
// before the plug-in came: after the plug-in has gone, nothing of it may be left.
class NoticeScene
{
public:
    NoticeScene()
    {
        const auto feed = NoticeSamples::currentFeed (vendor.baseUrl() + "/banner.png", vendor.baseUrl() + "/page.html");
        vendor.setPage ("/info/en.xml", "application/xml", feed);
        vendor.setPage ("/info/jp.xml", "application/xml", feed);
        vendor.setPage ("/banner.png", "image/png", NoticeSamples::pngBytes (400, 30));
        vendor.setPage ("/page.html", "text/html", "<html><body><p>News</p></body></html>");
        waitUntilServing (vendor);

        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;
        hostWindow = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 600, 600, 0, 0, 0);
        XMapWindow (display, hostWindow);
        XSync (display, False);

        windowsBefore = HostWindows::topLevelWindows (display);
        threadsBefore = ProcessInspection::threads();
        childrenBefore = ProcessInspection::childProcesses();
    }

    ~NoticeScene()
    {
        if (display == nullptr)
            return;
        XDestroyWindow (display, hostWindow);
        XCloseDisplay (display);
    }

    void expectNothingOfThePlugInLeft() const
    {
        EXPECT_TRUE (Eventually::holds ([&] { return ProcessInspection::threads() == threadsBefore; }))
            << "threads left:" << ProcessInspection::namesOfThreadsSince (threadsBefore);
        EXPECT_TRUE (Eventually::holds ([&] { return ProcessInspection::childProcesses() == childrenBefore; }))
            << "a child process of the plug-in outlived it";
        EXPECT_TRUE (Eventually::holds ([&] { return HostWindows::topLevelWindows (display) == windowsBefore; })) << "a window of the plug-in outlived it";
    }

    LoopbackVendor vendor;
    const ScopedVendorEnvironment environment { vendor.baseUrl() };
    Display* display = nullptr;
    Window hostWindow = 0;

private:
    std::set<Window> windowsBefore;
    std::map<pid_t, std::string> threadsBefore;
    std::set<pid_t> childrenBefore;
};
} // namespace

TEST (LastInstance, LeavesNoThreadWindowOrChildProcessOnceDeletedWithItsNoticeDialogOpen)
{
    NoticeScene scene;
    ASSERT_NE (scene.display, nullptr);
    auto& vendor = scene.vendor;
    Display* display = scene.display;
    const Window hostWindow = scene.hostWindow;

    void* library = dlopen (builtVst2().fileOrIdentifier.toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (library, nullptr) << dlerror();
    const auto entry = reinterpret_cast<PluginEntry> (dlsym (library, "VSTPluginMain"));
    ASSERT_NE (entry, nullptr);

    AEffect* effects[] = { entry (hostCallback), entry (hostCallback) };
    for (auto* effect : effects)
    {
        ASSERT_NE (effect, nullptr);
        effect->dispatcher (effect, effOpen, 0, 0, nullptr, 0.0f);
    }

    // As hosts on Linux do, the host's thread gives the editor its time through effEditIdle,
    // on a timer of its own (the pause between calls is that timer, not a wait for an event).
    auto* withEditor = effects[0];
    const auto idleUntil = [withEditor] (auto condition)
    {
        return Eventually::holdsAfterSteps (condition, std::chrono::seconds (20), [withEditor]
        {
            withEditor->dispatcher (withEditor, effEditIdle, 0, 0, nullptr, 0.0f);
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        });
    };

    requestedEditorHeight = 0;
    withEditor->dispatcher (withEditor, effEditOpen, 0, 0, reinterpret_cast<void*> (hostWindow), 0.0f);
    ASSERT_TRUE (idleUntil ([] { return requestedEditorHeight == 438; }))
        << "the banner never showed; feed requests: " << vendor.requestsTo ("/info/").size();

    const Window editorWindow = HostWindows::onlyChildOf (display, hostWindow);
    ASSERT_NE (editorWindow, 0u);
    HostWindows::click (display, editorWindow, 100, 15);
    EXPECT_TRUE (idleUntil ([&vendor] { return vendor.requestsTo ("/page.html").size() == 1; })) << "the notice dialog never loaded its page";

    // Closed and deleted at once, with no idle call between.
    withEditor->dispatcher (withEditor, effEditClose, 0, 0, nullptr, 0.0f);
    for (auto* effect : effects)
        effect->dispatcher (effect, effClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ (dlclose (library), 0);

    scene.expectNothingOfThePlugInLeft();
}

// The LV2 build as lilv loads it (the framework's LV2 host is built on lilv): instances made,
// run and freed, the world that loaded the library freed, and nothing of the plug-in left.
TEST (LastInstance, Lv2LeavesNoThreadOrChildProcessOnceFreed)
{
    LoopbackVendor vendor;
    const ScopedVendorEnvironment environment (vendor.baseUrl());
    waitUntilServing (vendor);
    const auto threadsBefore = ProcessInspection::threads();
    const auto childrenBefore = ProcessInspection::childProcesses();

    {
        HostedPlugin plugin (builtLv2());
        ASSERT_NE (plugin.description(), nullptr);

        auto first = plugin.createInstance();
        auto second = plugin.createInstance();
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);

        // Each instance's update check has reached the server: its threads are at work.
        EXPECT_TRUE (Eventually::holds ([&vendor] { return vendor.requestsTo ("/tandrel_update.php").size() >= 2; }));

        juce::AudioBuffer<float> buffer (4, 512);
        buffer.clear();
        juce::MidiBuffer midi;
        first->processBlock (buffer, midi);
        second->processBlock (buffer, midi);
    }

    // The framework's host lets go of the library on its message thread.
    EXPECT_TRUE (Eventually::holdsWhilePumping ([&] { return ProcessInspection::threads() == threadsBefore; }))
        << "threads left:" << ProcessInspection::namesOfThreadsSince (threadsBefore);
    EXPECT_EQ (ProcessInspection::childProcesses(), childrenBefore);
}

// The CLAP build as a CLAP host drives it, with the host's loop serving the editor and with the
// library's own message thread doing so (a host that offers neither descriptors nor timers):
// two instances, the notice dialog open in one, the editor closed, both instances destroyed
// at once and the library unloaded.
class LastClapInstance : public ::testing::TestWithParam<ClapHostOffers>
{
};

TEST_P (LastClapInstance, LeavesNoThreadWindowOrChildProcessOnceDestroyedWithItsNoticeDialogOpen)
{
    NoticeScene scene;
    ASSERT_NE (scene.display, nullptr);
    auto& vendor = scene.vendor;

    auto first = std::make_unique<RawClapHost> (builtClap().fileOrIdentifier, GetParam());
    auto second = std::make_unique<RawClapHost> (builtClap().fileOrIdentifier, GetParam());
    ASSERT_TRUE (first->loaded() && second->loaded());
    const auto idleUntil = [&first] (auto condition)
    { return Eventually::holdsAfterSteps (condition, std::chrono::seconds (20), [&first] { first->serve (std::chrono::milliseconds (10)); }); };

    ASSERT_TRUE (first->createEditor (1.0));
    ASSERT_TRUE (first->attachEditor (scene.hostWindow));
    ASSERT_TRUE (idleUntil ([&] { return ! first->resizeRequests().empty() && first->resizeRequests().back().second == 438; }))
        << "the banner never showed; feed requests: " << vendor.requestsTo ("/info/").size();

    const Window editorWindow = HostWindows::onlyChildOf (scene.display, scene.hostWindow);
    ASSERT_NE (editorWindow, 0u);
    HostWindows::click (scene.display, editorWindow, 100, 15);
    EXPECT_TRUE (idleUntil ([&vendor] { return vendor.requestsTo ("/page.html").size() == 1; })) << "the notice dialog never loaded its page";

    // Closed and destroyed at once, with no turn of the host's loop between.
    first->closeEditor();
    first.reset();
    second.reset();

    scene.expectNothingOfThePlugInLeft();
}

INSTANTIATE_TEST_SUITE_P (HostLoops, LastClapInstance,
                          ::testing::Values (ClapHostOffers { true, true }, ClapHostOffers { false, false }, ClapHostOffers { false, true }),
                          [] (const auto& offers) { return std::string (offers.param.descriptors ? "Descriptors" : offers.param.timers ? "TimersOnly" : "Neither"); });
