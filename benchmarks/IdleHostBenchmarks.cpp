// What loaded, idle plug-ins cost the host that loaded them, format by format: N instances
// with no audio, with and without their editors open, with the network on (a closed port on
// this machine) or off. The host does what a host does while nothing happens: its own loop
// sleeps until it has something to do, and with editors open it gives them their time (the
// raw VST2 host calls effEditIdle and the raw LV2 host the UI's idle call 30 times a second,
// the framework's hosts run their loop). LV2 is hosted through its raw interface, as
// lilv-based hosts do, and with an editor through the framework's host as well.
//
// Two figures, each as a share of one core over the wait: the whole process's processor time
// (`cpu_percent`, every thread, with the host's own per-instance timers: the framework's VST3
// and LV2 hosts poll each instance 60 times a second), and that of the threads the instances
// started (`plugin_threads_percent`, from /proc/self/task/*/schedstat, in nanoseconds). The
// first is also given as a ratio to the same host, same wait, with nothing loaded
// (`HostAlone`, measured first in the same run). `HostWithEmptyWindow` is the framework's host
// with only a window of its own open: the part of its figures with an editor that is the host's.
//
//   xvfb-run -a build/benchmarks/tandrel_idle_benchmarks [--benchmark_filter=VST3]

#include "BareDisplay.h"
#include "HostedPlugin.h"
#include "OfflineEnvironment.h"
#include "RawClapHost.h"
#include "RawLv2Host.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <benchmark/benchmark.h>

#include <X11/Xlib.h> // after the framework's headers: its macros clash with their names
#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
using namespace std::chrono_literals;

constexpr auto wait = 5s;

// Before the wait: background requests end, editors draw, and a window lets go of its drawing
// image three seconds after its last paint (its vertical-blank timer stops then).
constexpr std::chrono::milliseconds settle = 4s;

double processCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1e-9;
}

// Processor time of each thread of this process, in seconds, by thread id.
std::map<std::string, double> threadCpuSeconds()
{
    std::map<std::string, double> result;
    for (const auto& task : std::filesystem::directory_iterator ("/proc/self/task"))
    {
        std::ifstream schedstat (task.path() / "schedstat");
        double nanoseconds = 0.0;
        if (schedstat >> nanoseconds)
            result[task.path().filename().string()] = nanoseconds * 1e-9;
    }
    return result;
}

// Processor time of the threads in `now` that were not in `before`, since `atStart`.
double newThreadsCpuSeconds (const std::map<std::string, double>& before, const std::map<std::string, double>& atStart, const std::map<std::string, double>& now)
{
    double total = 0.0;
    for (const auto& [thread, seconds] : now)
        if (before.count (thread) == 0)
            total += seconds - (atStart.count (thread) != 0 ? atStart.at (thread) : 0.0);
    return total;
}

// Wakes the host's loop once the wait is over. The framework's timers count in whole
// milliseconds of another clock and may call back a little early: it then waits again for
// what is left, since an idle loop may have nothing else to wake it.
class EndOfWait final : private juce::Timer
{
public:
    explicit EndOfWait (std::chrono::steady_clock::time_point endToWaitFor) : end (endToWaitFor) { arm(); }
    ~EndOfWait() override { stopTimer(); }

private:
    void timerCallback() override { arm(); }

    void arm()
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (end - std::chrono::steady_clock::now()).count();
        if (left >= 0)
            startTimer ((int) left + 1);
        else
            stopTimer();
    }

    const std::chrono::steady_clock::time_point end;
};

// The framework's hosts: their loop blocked until the next event, as a host's runs.
void runFrameworkHostLoop (std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    const EndOfWait wakeAtTheEnd (end);
    while (std::chrono::steady_clock::now() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

// A raw host's wait: with editors open it gives them their idle call 30 times a second, as
// hosts do; without, it only sleeps.
template <typename IdleCall>
void idleEditors (std::chrono::milliseconds duration, bool editorsOpen, IdleCall&& idleCall)
{
    if (! editorsOpen)
    {
        std::this_thread::sleep_for (duration);
        return;
    }
    const auto end = std::chrono::steady_clock::now() + duration;
    for (auto next = std::chrono::steady_clock::now(); next < end; next += 33ms)
    {
        idleCall();
        std::this_thread::sleep_until (next + 33ms);
    }
}

class IdleHost
{
public:
    virtual ~IdleHost() = default;
    virtual void openEditors (Display*) = 0;
    // The host's loop for `duration`, doing what it does while nothing happens.
    virtual void run (std::chrono::milliseconds duration) = 0;
};

class Vst2IdleHost final : public IdleHost
{
public:
    explicit Vst2IdleHost (int count)
    {
        library = dlopen (builtVst2().fileOrIdentifier.toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        const auto entry = library != nullptr ? reinterpret_cast<AEffect* (*) (audioMasterCallback)> (dlsym (library, "VSTPluginMain")) : nullptr;
        for (int index = 0; entry != nullptr && index < count; ++index)
            if (auto* effect = entry (callback))
            {
                effect->dispatcher (effect, effOpen, 0, 0, nullptr, 0.0f);
                effects.push_back (effect);
            }
    }

    ~Vst2IdleHost() override
    {
        for (auto* effect : effects)
        {
            if (! windows.empty())
                effect->dispatcher (effect, effEditClose, 0, 0, nullptr, 0.0f);
            effect->dispatcher (effect, effClose, 0, 0, nullptr, 0.0f);
        }
        for (const auto window : windows)
            XDestroyWindow (display, window);
        if (display != nullptr)
            XSync (display, False);
        if (library != nullptr)
            dlclose (library);
    }

    bool loaded (int count) const { return (int) effects.size() == count; }

    void openEditors (Display* d) override
    {
        display = d;
        for (auto* effect : effects)
        {
            const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 256, 408, 0, 0, 0);
            XMapWindow (display, window);
            XSync (display, False);
            effect->dispatcher (effect, effEditOpen, 0, 0, reinterpret_cast<void*> (window), 0.0f);
            windows.push_back (window);
        }
    }

    void run (std::chrono::milliseconds duration) override
    {
        idleEditors (duration, ! windows.empty(), [this]
        {
            for (auto* effect : effects)
                effect->dispatcher (effect, effEditIdle, 0, 0, nullptr, 0.0f);
        });
    }

private:
    static VstIntPtr callback (AEffect*, int opcode, int, VstIntPtr, void*, float)
    {
        switch (opcode)
        {
            case audioMasterVersion:       return 2400;
            case audioMasterGetSampleRate: return 48000;
            case audioMasterGetBlockSize:  return 512;
            default:                       return 0;
        }
    }

    void* library = nullptr;
    std::vector<AEffect*> effects;
    Display* display = nullptr;
    std::vector<Window> windows;
};

class FrameworkIdleHost final : public IdleHost
{
public:
    FrameworkIdleHost (const BuiltFormat& format, int count) : plugin (format)
    {
        for (int index = 0; index < count; ++index)
            if (auto instance = plugin.createInstance())
                instances.push_back (std::move (instance));
    }

    ~FrameworkIdleHost() override
    {
        editors.clear();
        instances.clear();
    }

    bool loaded (int count) const { return (int) instances.size() == count; }

    void openEditors (Display*) override
    {
        for (auto& instance : instances)
            if (auto* editor = instance->createEditorIfNeeded())
            {
                editor->addToDesktop (0);
                editor->setVisible (true);
                editors.emplace_back (editor);
            }
    }

    void run (std::chrono::milliseconds duration) override { runFrameworkHostLoop (duration); }

private:
    HostedPlugin plugin;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    std::vector<std::unique_ptr<juce::AudioProcessorEditor>> editors;
};

// The raw LV2 interface with no editor: the framework's LV2 host would add a worker thread of
// its own that polls every millisecond, which is the host's cost, not the plug-in's.
class RawLv2IdleHost final : public IdleHost
{
public:
    explicit RawLv2IdleHost (int count)
    {
        for (int index = 0; index < count; ++index)
            if (auto host = std::make_unique<RawLv2Host>(); host->loaded())
                hosts.push_back (std::move (host));
    }

    bool loaded (int count) const { return (int) hosts.size() == count; }

    void openEditors (Display*) override
    {
        for (auto& host : hosts)
            uisOpen = host->openUi() || uisOpen;
    }

    // As jalv and Ardour drive an open UI: an idle call about 30 times a second.
    void run (std::chrono::milliseconds duration) override
    {
        idleEditors (duration, uisOpen, [this]
        {
            for (auto& host : hosts)
                host->idleUi();
        });
    }

private:
    std::vector<std::unique_ptr<RawLv2Host>> hosts;
    bool uisOpen = false;
};

// The raw CLAP host: its loop waits on the descriptors the editors registered (with the first
// host that opened one) or its timers; with neither offered, the library's own thread runs
// the editors and the host only sleeps.
class RawClapIdleHost final : public IdleHost
{
public:
    RawClapIdleHost (int count, ClapHostOffers offers)
    {
        for (int index = 0; index < count; ++index)
            if (auto host = std::make_unique<RawClapHost> (builtClap().fileOrIdentifier, offers); host->loaded())
                hosts.push_back (std::move (host));
    }

    ~RawClapIdleHost() override
    {
        hosts.clear();
        for (const auto window : windows)
            XDestroyWindow (display, window);
        if (display != nullptr)
            XSync (display, False);
    }

    bool loaded (int count) const { return (int) hosts.size() == count; }

    void openEditors (Display* d) override
    {
        display = d;
        for (auto& host : hosts)
        {
            const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 256, 408, 0, 0, 0);
            XMapWindow (display, window);
            XSync (display, False);
            if (host->createEditor (1.0))
                host->attachEditor (window);
            windows.push_back (window);
        }
    }

    void run (std::chrono::milliseconds duration) override
    {
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end)
        {
            const auto left = std::chrono::ceil<std::chrono::milliseconds> (end - std::chrono::steady_clock::now());
            hosts.front()->serve (std::min<std::chrono::milliseconds> (left, 100ms));
            for (size_t index = 1; index < hosts.size(); ++index)
                hosts[index]->serve (0ms);
        }
    }

private:
    std::vector<std::unique_ptr<RawClapHost>> hosts;
    Display* display = nullptr;
    std::vector<Window> windows;
};

enum class Editors { closed, open };
enum class Network { off, on };

double hostAloneShare = 0.0;

void report (benchmark::State& state, double cpuSeconds, double pluginThreadsSeconds, double wallSeconds)
{
    const double share = cpuSeconds / wallSeconds;
    state.counters["cpu_percent"] = 100.0 * share;
    state.counters["plugin_threads_percent"] = 100.0 * pluginThreadsSeconds / wallSeconds;
    state.counters["ratio_to_host_alone"] = hostAloneShare > 0.0 ? share / hostAloneShare : 0.0;
}

// The host alone: the framework's loop and an idle wait, nothing loaded.
void HostAlone (benchmark::State& state)
{
    for (auto _ : state)
    {
        const auto cpuBefore = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        runFrameworkHostLoop (std::chrono::duration_cast<std::chrono::milliseconds> (wait));
        const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        const double cpu = processCpuSeconds() - cpuBefore;
        hostAloneShare = cpu / wall;
        state.counters["cpu_percent"] = 100.0 * hostAloneShare;
    }
}

// The framework's host with one empty window of the editor's size open and nothing loaded:
// what such a host's own window costs it (its peer's repaint and vertical-blank timers),
// against which its figures with an editor open are read.
void HostWithEmptyWindow (benchmark::State& state)
{
    for (auto _ : state)
    {
        juce::Component window;
        window.setSize (256, 408);
        window.addToDesktop (0);
        window.setVisible (true);
        runFrameworkHostLoop (settle);

        const auto cpuBefore = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        runFrameworkHostLoop (std::chrono::duration_cast<std::chrono::milliseconds> (wait));
        const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        state.counters["cpu_percent"] = 100.0 * (processCpuSeconds() - cpuBefore) / wall;
    }
}

template <typename MakeHost>
void idle (benchmark::State& state, MakeHost makeHost, Editors editors, Network network)
{
    if (network == Network::off)
        setenv ("TANDREL_NETWORK", "off", 1);
    else
        unsetenv ("TANDREL_NETWORK");

    const int count = (int) state.range (0);
    Display* display = editors == Editors::open ? XOpenDisplay (nullptr) : nullptr;
    for (auto _ : state)
    {
        const auto threadsBefore = threadCpuSeconds();
        auto host = makeHost (count);
        if (! host->loaded (count))
        {
            state.SkipWithError ("the plug-in did not load");
            break;
        }
        if (display != nullptr)
            host->openEditors (display);
        host->run (settle);

        const auto threadsAtStart = threadCpuSeconds();
        const auto cpuBefore = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        host->run (std::chrono::duration_cast<std::chrono::milliseconds> (wait));
        const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        const double cpu = processCpuSeconds() - cpuBefore;
        report (state, cpu, newThreadsCpuSeconds (threadsBefore, threadsAtStart, threadCpuSeconds()), wall);
    }
    if (display != nullptr)
        XCloseDisplay (display);
}

auto vst2 = [] (int count) { return std::make_unique<Vst2IdleHost> (count); };
auto vst3 = [] (int count) { return std::make_unique<FrameworkIdleHost> (builtVst3(), count); };
auto lv2 = [] (int count) { return std::make_unique<FrameworkIdleHost> (builtLv2(), count); };
auto rawLv2 = [] (int count) { return std::make_unique<RawLv2IdleHost> (count); };
auto clap = [] (int count) { return std::make_unique<RawClapIdleHost> (count, ClapHostOffers { true, true }); };
auto clapWithoutHostLoop = [] (int count) { return std::make_unique<RawClapIdleHost> (count, ClapHostOffers { false, false }); };

void registerAll()
{
    benchmark::RegisterBenchmark ("HostAlone", HostAlone)->Iterations (1)->Unit (benchmark::kSecond);
    benchmark::RegisterBenchmark ("HostWithEmptyWindow", HostWithEmptyWindow)->Iterations (1)->Unit (benchmark::kSecond);
    const auto add = [] (const char* name, auto makeHost, Editors editors, Network network)
    {
        benchmark::RegisterBenchmark (name, [=] (benchmark::State& state) { idle (state, makeHost, editors, network); })
            ->Arg (1)->Arg (8)->Iterations (1)->Unit (benchmark::kSecond);
    };
    add ("VST2/NoEditor/NetworkOff", vst2, Editors::closed, Network::off);
    add ("VST2/NoEditor/NetworkOn", vst2, Editors::closed, Network::on);
    add ("VST2/Editor/NetworkOff", vst2, Editors::open, Network::off);
    add ("VST3/NoEditor/NetworkOff", vst3, Editors::closed, Network::off);
    add ("VST3/NoEditor/NetworkOn", vst3, Editors::closed, Network::on);
    add ("VST3/Editor/NetworkOff", vst3, Editors::open, Network::off);
    add ("LV2/NoEditor/NetworkOff", rawLv2, Editors::closed, Network::off);
    add ("LV2/NoEditor/NetworkOn", rawLv2, Editors::closed, Network::on);
    add ("LV2/Editor/NetworkOff", rawLv2, Editors::open, Network::off);
    add ("CLAP/NoEditor/NetworkOff", clap, Editors::closed, Network::off);
    add ("CLAP/NoEditor/NetworkOn", clap, Editors::closed, Network::on);
    add ("CLAP/Editor/NetworkOff", clap, Editors::open, Network::off);
    add ("CLAP/Editor/WithoutHostLoop/NetworkOff", clapWithoutHostLoop, Editors::open, Network::off);
    // The framework's own LV2 host polls its worker thread every millisecond (its cost, not the
    // plug-in's, though it counts among the threads that came with the instance).
    add ("LV2/Editor/FrameworkHost/NetworkOff", lv2, Editors::open, Network::off);
}
} // namespace

int main (int argc, char** argv)
{
    prepareBareDisplayForJuce(); // the editors need a display: run under xvfb-run -a
    const OfflineEnvironment offline;
    const juce::ScopedJuceInitialiser_GUI juce;

    registerAll();
    ::benchmark::Initialize (&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
