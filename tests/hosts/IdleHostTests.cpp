// A loaded instance that nothing asks anything of (no editor, no audio, the network off) costs
// its host nothing: the plug-in's threads sleep until there is something to do. The host's
// own loop taking over and handing back (an editor opened and closed, an idle call) still
// happens at once, and afterwards they sleep again. An open editor with nothing new to show
// costs its tick and no more, and still follows the host (IdleEditor, at the end).
//
// A thread's wake-ups are its context switches (/proc/self/task/*/status). The framework's
// message thread, polling every millisecond, woke some five hundred times in the half second
// each look lasts here; asleep, it wakes not at all.

#include "EditorHosts.h"
#include "Eventually.h"
#include "FaceCapture.h"
#include "HangWatchdog.h"
#include "HostWindows.h"
#include "ProcessInspection.h"
#include "RawLv2Host.h"
#include "ScopedEnvironment.h"
#include "TimeBounds.h"
#include "state/ParameterIDs.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h> // after the framework's headers: its macros clash with their names
#include <X11/extensions/XRes.h>
#include <dlfcn.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace std::chrono_literals;

// A look long enough for a polling thread to show itself many times over.
constexpr auto quietInterval = 500ms;
// Wake-ups a sleeping thread may still have in one look (a stray signal, the scheduler).
constexpr long sleepingWakeUps = 5;
// An open editor's tick, 15 times a look, wakes the framework's timer thread (and the message
// thread, where it is the plug-in's): some 30 to 50 wake-ups. A window timer at 100 Hz
// beside it makes them a hundred and more where the host runs the plug-in's loop freely (the
// VST3 host's run loop); where the host's idle call drives it, it is held to that call's pace.
constexpr long restingEditorWakeUps = 70;

long wakeUpsOf (pid_t thread)
{
    std::ifstream status ("/proc/self/task/" + std::to_string (thread) + "/status");
    long total = 0;
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("voluntary_ctxt_switches:", 0) == 0 || line.rfind ("nonvoluntary_ctxt_switches:", 0) == 0)
        {
            // The count after the colon and the tab, read without the process's locale.
            const auto digits = line.find_first_of ("0123456789", line.find (':'));
            long count = 0;
            if (digits != std::string::npos)
                std::from_chars (line.data() + digits, line.data() + line.size(), count);
            total += count;
        }
    return total;
}

// How often the threads that were not there `before` woke up while `wait` ran.
template <typename Wait>
long wakeUpsOfNewThreadsDuring (const std::map<pid_t, std::string>& before, Wait&& wait)
{
    std::map<pid_t, long> atStart;
    for (const auto& [thread, name] : ProcessInspection::threads())
        if (before.count (thread) == 0)
            atStart[thread] = wakeUpsOf (thread);

    wait();

    long woken = 0;
    for (const auto& [thread, count] : atStart)
        if (const auto now = wakeUpsOf (thread); now > 0)
            woken += now - count;
    return woken;
}

// How often they woke up during one quiet interval.
long wakeUpsOfNewThreadsWhileQuiet (const std::map<pid_t, std::string>& before)
{
    return wakeUpsOfNewThreadsDuring (before, [] { std::this_thread::sleep_for (quietInterval); }); // the measure itself, not a wait for an event
}

// The wake-ups of the fewest look out of a few: what is still settling (a timer's last
// message, a thread just handed back, an emulator's slowness) has a look to end in, where a
// thread that polls wakes hundreds of times in every one.
long wakeUpsOfNewThreadsOnceSettled (const std::map<pid_t, std::string>& before)
{
    long fewest = wakeUpsOfNewThreadsWhileQuiet (before);
    for (int look = 1; look < 4 && fewest > sleepingWakeUps; ++look)
        fewest = std::min (fewest, wakeUpsOfNewThreadsWhileQuiet (before));
    return fewest;
}

// How often they woke up during one quiet interval in which the host gives an open editor
// its time (`idle`), 30 times a second, as hosts do.
template <typename Idle>
long wakeUpsOfNewThreadsWhileHosting (const std::map<pid_t, std::string>& before, Idle&& idle)
{
    return wakeUpsOfNewThreadsDuring (before, [&idle]
    {
        const auto end = std::chrono::steady_clock::now() + quietInterval;
        for (auto next = std::chrono::steady_clock::now(); next < end; next += 33ms)
        {
            idle();
            std::this_thread::sleep_until (next + 33ms); // the host's cadence, part of the measure
        }
    });
}

// The host's side of one idle instance.
class IdleHost
{
public:
    virtual ~IdleHost() = default;
    virtual bool loaded() const = 0;
    // The host's loop takes the plug-in's messages over for a moment and hands them back.
    virtual void takeOverAndHandBack() = 0;
};

// The raw VST2 interface: an idle call makes the host's thread the plug-in's message thread
// for its length.
class Vst2IdleHost final : public IdleHost
{
public:
    Vst2IdleHost()
    {
        library = dlopen (builtVst2().fileOrIdentifier.toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        const auto entry = library != nullptr ? reinterpret_cast<AEffect* (*) (audioMasterCallback)> (dlsym (library, "VSTPluginMain")) : nullptr;
        effect = entry != nullptr ? entry ([] (AEffect*, int opcode, int, VstIntPtr, void*, float) -> VstIntPtr { return opcode == audioMasterVersion ? 2400 : 0; }) : nullptr;
        if (effect != nullptr)
            effect->dispatcher (effect, effOpen, 0, 0, nullptr, 0.0f);
    }

    ~Vst2IdleHost() override
    {
        if (effect != nullptr)
            effect->dispatcher (effect, effClose, 0, 0, nullptr, 0.0f);
        if (library != nullptr)
            dlclose (library);
    }

    bool loaded() const override { return effect != nullptr; }
    void takeOverAndHandBack() override { effect->dispatcher (effect, effEditIdle, 0, 0, nullptr, 0.0f); }

private:
    void* library = nullptr;
    AEffect* effect = nullptr;
};

// The framework's VST3 host and the raw CLAP host: an editor attached to the host's loop (the
// VST3 run loop, the CLAP host's descriptor support), then closed.
class EditorIdleHost final : public IdleHost
{
public:
    explicit EditorIdleHost (Format format) : host (makeHost (format)) {}

    // A host that made its window on the display destroys it as it goes: the display outlives it.
    ~EditorIdleHost() override
    {
        host.reset();
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool loaded() const override { return host != nullptr; }

    void takeOverAndHandBack() override
    {
        if (display == nullptr)
            display = XOpenDisplay (nullptr);
        EXPECT_NE (host->openEditor (display), 0u);
        host->closeEditor();
    }

private:
    std::unique_ptr<Host> host;
    Display* display = nullptr;
};

// The raw LV2 interface, as hosts built on lilv use it: the UI opened in a window of the
// host's, then cleaned up.
class Lv2IdleHost final : public IdleHost
{
public:
    bool loaded() const override { return host.loaded(); }
    void takeOverAndHandBack() override { EXPECT_TRUE (host.openAndCloseUi()); }

private:
    RawLv2Host host;
};

class IdleInstance : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        // The framework's host makes its own display connection and timer thread when it
        // first needs them: they are there before the plug-in's threads are told apart.
        juce::Desktop::getInstance().getDisplays();
        struct HostTimer final : juce::Timer
        {
            void timerCallback() override {}
        } hostTimer;
        hostTimer.startTimer (1000);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        hostTimer.stopTimer();
    }

    std::unique_ptr<IdleHost> makeIdleHost()
    {
        switch (GetParam())
        {
            case Format::vst2: return std::make_unique<Vst2IdleHost>();
            case Format::vst3: return std::make_unique<EditorIdleHost> (Format::vst3);
            case Format::lv2:  return std::make_unique<Lv2IdleHost>();
            case Format::clap: return std::make_unique<EditorIdleHost> (Format::clap);
        }
        return nullptr;
    }

    const ScopedEnvironment networkOff { {}, { { "TANDREL_NETWORK", "off" } } };
};

std::string formatName (const ::testing::TestParamInfo<Format>& info)
{
    const char* names[] = { "VST2", "VST3", "LV2", "CLAP" };
    return names[(int) info.param];
}
} // namespace

TEST_P (IdleInstance, ItsThreadsSleepAndStillHandOverAtOnce)
{
    // A message thread that never hears it should stop holds the host for ever, first when
    // the instance is made (the wrappers hand the loop over while they make it).
    const HangWatchdog watchdog ("making an idle instance, and its host's loop taking its messages over and handing them back",
                                  std::chrono::seconds ((int) (15 * TimeBounds::slowdown)));
    const auto hostThreads = ProcessInspection::threads();
    const auto host = makeIdleHost();
    ASSERT_TRUE (host->loaded());

    EXPECT_LE (wakeUpsOfNewThreadsOnceSettled (hostThreads), sleepingWakeUps) << "the plug-in's threads kept waking while it was idle";

    host->takeOverAndHandBack();

    EXPECT_LE (wakeUpsOfNewThreadsOnceSettled (hostThreads), sleepingWakeUps) << "the plug-in's threads kept waking once the host handed its loop back";
}

INSTANTIATE_TEST_SUITE_P (EveryFormat, IdleInstance, ::testing::Values (Format::vst2, Format::vst3, Format::lv2, Format::clap), formatName);

// An open editor with nothing new to show: its own 33 ms tick goes on, but once its window has
// drawn everything and let go of its drawing image (three seconds after the last paint) the
// window's vertical-blank timer rests, where it used to wake the message thread a hundred
// times a second. Host automation then still moves the face at once.
//
// LV2 is hosted through its raw interface here: the framework's LV2 host starts a worker
// thread with the instance that polls every millisecond, which would hide the editor's own.
namespace
{
// The raw LV2 host as a host of an editor: its window on the screen, so that the face can be
// read back, and the gain set as LV2 hosts set it.
class RawLv2EditorHost final : public Host
{
public:
    void setDisplayScale (float) override {}

    Window openEditor (Display* display, int faceWidth) override
    {
        return lv2.openUi (RawLv2Host::HostWindow::mapped) ? faceWindow (display, faceWidth) : 0;
    }

    Window faceWindow (Display* display, int faceWidth) override
    {
        return lv2.hostWindow() != 0 ? HostWindows::deepestOfWidth (display, lv2.hostWindow(), faceWidth) : 0;
    }

    void raise (Display* display) override
    {
        if (lv2.hostWindow() != 0)
            XRaiseWindow (display, lv2.hostWindow());
    }

    // The host's own timer paces its idle calls.
    void idle() override
    {
        lv2.idleUi();
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    void closeEditor() override { lv2.closeUi(); }
    float parameterValue (int) override { return -1.0f; }
    void setParameterValue (int index, float value) override { lv2.setParameter (index == 1 ? ParameterIDs::gain : ParameterIDs::enable, value); }
    void removeAtOnce() override { lv2.closeUi(); }

private:
    RawLv2Host lv2;
};

// Whether the X client that made `window` holds a shared-memory segment there: the framework
// draws a window through an image it shares with the X server, and lets go of it once the
// window has had nothing to draw for three seconds.
bool holdsADrawingImage (Display* display, Window window)
{
    int count = 0;
    XResType* types = nullptr;
    if (window == 0 || XResQueryClientResources (display, window, &count, &types) == 0)
        return true;
    const Atom segment = XInternAtom (display, "ShmSeg", False);
    bool holds = false;
    for (int i = 0; i < count; ++i)
        holds = holds || (types[i].resource_type == segment && types[i].count > 0);
    XFree (types);
    return holds;
}

// Where a face at scale 1 shows the gain: the fader and the read-out (the editor's layout).
struct Area
{
    int x, y, width, height;
};
constexpr Area faderArea { 166, 62, 55, 275 }, readOutArea { 161, 368, 80, 22 };

bool differWithin (const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& now, Area area)
{
    constexpr int faceWidth = 256;
    if (before.size() != now.size() || now.size() < (size_t) (faceWidth * (area.y + area.height)))
        return false;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            if (before[(size_t) (y * faceWidth + x)] != now[(size_t) (y * faceWidth + x)])
                return true;
    return false;
}

class IdleEditor : public IdleInstance
{
protected:
    std::unique_ptr<Host> makeEditorHost()
    {
        if (GetParam() == Format::lv2)
            return std::make_unique<RawLv2EditorHost>();
        return makeHost (GetParam());
    }

    // The fewest wake-ups of the threads since `before` in one look, looked at until they
    // rest or the bound ends.
    template <typename Idle>
    long restingWakeUps (const std::map<pid_t, std::string>& before, Idle&& idle)
    {
        long fewest = wakeUpsOfNewThreadsWhileHosting (before, idle);
        Eventually::holdsAfterSteps ([&] { return (fewest = std::min (fewest, wakeUpsOfNewThreadsWhileHosting (before, idle))) <= restingEditorWakeUps; },
                                     bound, [] {});
        return fewest;
    }

    const std::chrono::milliseconds bound { (int) (20000 * TimeBounds::slowdown) };
};
} // namespace

TEST_P (IdleEditor, ItsWindowRestsAndStillFollowsTheHost)
{
    const auto hostThreads = ProcessInspection::threads();
    // Closed after the host, which made its window on it.
    const std::unique_ptr<Display, int (*) (Display*)> connection (XOpenDisplay (nullptr), XCloseDisplay);
    Display* display = connection.get();
    ASSERT_NE (display, nullptr);
    const auto host = makeEditorHost();
    ASSERT_NE (host->openEditor (display), 0u);
    const auto idle = [&] { host->idle(); };
    const auto face = [&]
    {
        XSync (display, False);
        return HostWindows::pixelsOf (display, host->faceWindow (display, 256));
    };
    ASSERT_TRUE (Eventually::holdsAfterSteps ([&] { return showsLogoAtItsPlace ({ 256, 408, face() }); }, bound, idle)) << "the face was not drawn";

    // At rest. Where the host's idle calls pace the editor's loop (VST2, LV2), its wake-ups are
    // held to that pace whether the window's timer runs or not; what shows the rest there is the
    // window letting go of the image it drew in, after which its timer stops at the next tick.
    const auto holdsItsImage = [&] { return holdsADrawingImage (display, host->faceWindow (display, 256)); };
    ASSERT_TRUE (Eventually::holdsAfterSteps (holdsItsImage, bound, idle)) << "the face was drawn without an image shared with the X server";
    EXPECT_TRUE (Eventually::holdsAfterSteps ([&] { return ! holdsItsImage(); }, bound, idle)) << "the window kept its drawing image";
    EXPECT_LE (restingWakeUps (hostThreads, idle), restingEditorWakeUps) << "the editor's threads kept waking";

    const auto before = face();
    host->setParameterValue (1, 0.9f);
    EXPECT_TRUE (Eventually::holdsAfterSteps ([&]
    {
        const auto now = face();
        return differWithin (before, now, faderArea) && differWithin (before, now, readOutArea);
    }, std::chrono::milliseconds ((int) (2000 * TimeBounds::slowdown)), idle))
        << "the resting window did not follow the automated gain: its fader and read-out stayed";

    host->closeEditor();
}

INSTANTIATE_TEST_SUITE_P (EveryFormat, IdleEditor, ::testing::Values (Format::vst2, Format::vst3, Format::lv2, Format::clap), formatName);
