// Plays a host that exits without deleting its plug-in, as crash handlers, forced quits and
// scanner processes do: it makes an instance, waits for a line on its standard input if told
// to ("after-line"), then calls exit (0) with the instance alive.
//
// It also holds the plug-in to its word: an exit handler of its own, registered before the
// instance installs the plug-in's and so run after it, ends the process with status 3 if a
// thread the instance started is still there, unless the plug-in's handler waited its whole
// deadline for them.

#include "PluginProcessor.h"
#include "ProcessInspection.h"

#include <juce_events/juce_events.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace
{
std::map<pid_t, std::string> threadsBeforeTheInstance;
std::chrono::steady_clock::time_point exitCalledAt;

// A thread that has ended but that the kernel has not yet taken away shows as a zombie, or
// not at all.
int runningThreadsOfTheInstance()
{
    const auto self = gettid();
    int running = 0;
    for (const auto& [thread, name] : ProcessInspection::threads())
        if (thread != self && threadsBeforeTheInstance.count (thread) == 0)
            if (const auto fields = ProcessInspection::statFieldsOf (thread); ! fields.empty() && fields[0] != "Z" && fields[0] != "X")
                ++running;
    return running;
}

void expectTheInstancesThreadsEnded()
{
    const auto handlerReturnedAfter = std::chrono::steady_clock::now() - exitCalledAt;
    if (handlerReturnedAfter >= TandrelAudioProcessor::exitDeadline)
        return; // it waited its whole deadline: a thread held beyond it is left as it is

    // A thread joined a moment ago may still be on its way out of the kernel: it is gone long
    // before the deadline, where one still inside a request stays.
    int running = runningThreadsOfTheInstance();
    while (running > 0 && std::chrono::steady_clock::now() - exitCalledAt < TandrelAudioProcessor::exitDeadline)
    {
        usleep (1000);
        running = runningThreadsOfTheInstance();
    }

    if (running > 0)
    {
        std::fprintf (stderr, "%d threads of the instance were still running when the plug-in's exit handler returned, %lld ms after exit\n",
                      running, (long long) std::chrono::duration_cast<std::chrono::milliseconds> (handlerReturnedAfter).count());
        _exit (3);
    }
}
} // namespace

int main (int argc, char** argv)
{
    const bool waitForLine = argc > 1 && std::strcmp (argv[1], "after-line") == 0;

    [[maybe_unused]] const auto* juce = new juce::ScopedJuceInitialiser_GUI();
    threadsBeforeTheInstance = ProcessInspection::threads();
    std::atexit (expectTheInstancesThreadsEnded);
    [[maybe_unused]] const auto* instance = new TandrelAudioProcessor();

    if (waitForLine)
        while (std::getchar() != '\n' && ! std::feof (stdin)) {}

    exitCalledAt = std::chrono::steady_clock::now();
    std::exit (0);
}
