// Framework guard (see ../README.md). Answers: on Linux, while no host loop drives the
//     framework (VST2 and LV2 with no editor open, VST3 before a view is attached), the plug-in
//     wrappers' own message thread polls the event loop and sleeps one millisecond between
//     polls: about a thousand wake-ups a second at high priority, some 3 % of a core for a
//     loaded plug-in that does nothing, in every instance's host, on battery too.
// Found in: JUCE 7.0.5 (Debian's juce-modules-source), juce_LinuxMessageThread.h; unchanged in
//     8.0.12. cmake/FrameworkFixes.cmake stops the build if that loop changes shape.
// Proved by: tests/hosts/IdleHostTests.cpp (the thread sleeps while idle; messages, timers and
//     handovers to the host's loop still happen at once), benchmarks/IdleHostBenchmarks.cpp.

// The wrappers' thread runs `while (! threadShouldExit()) if (! dispatch (true)) sleep (1);`.
// The build points the wrappers' calls at `tandrelDispatchNextMessage` instead (cmake/
// FrameworkFixes.cmake), which, on that thread, first sleeps in poll() until one of the event
// loop's file descriptors is ready (the message queue, which timers and posted messages write
// to; the X connection; our child processes) or the thread is asked to stop, then dispatches
// as the framework does. Calls from a host's thread (the host-driven loop) pass straight on.

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace juce
{
// The framework's own, in juce_linux_Messaging.cpp.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);

bool tandrelDispatchNextMessage (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// The name the wrappers give their thread, checked in the framework by cmake/FrameworkFixes.cmake.
constexpr const char* pluginMessageThreadName = TANDREL_FRAMEWORK_MESSAGE_THREAD_NAME;

// Wakes the sleeping thread when it is asked to stop: the host's loop is taking over, or the
// last instance is going. One per library, as the wrappers' thread is.
class StopSignal final : private juce::Thread::Listener
{
public:
    StopSignal() : handle (eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~StopSignal() override
    {
        if (handle >= 0)
            close (handle);
    }

    // Sleeps until a descriptor of the event loop is ready or `thread` is asked to stop.
    void sleepUntilSomethingToDo (juce::Thread& thread)
    {
        if (handle < 0)
            return; // no descriptor to wake on: the framework's own polling goes on

        thread.addListener (this);
        eventfd_t discarded;
        eventfd_read (handle, &discarded);

        // Asked before the listener was there: the flag shows it. Asked after: the listener
        // writes to `handle`.
        if (! thread.threadShouldExit())
        {
            std::vector<pollfd> watched;
            for (const int descriptor : juce::LinuxEventLoopInternal::getRegisteredFds())
                watched.push_back ({ descriptor, POLLIN, 0 });
            watched.push_back ({ handle, POLLIN, 0 });

            while (poll (watched.data(), watched.size(), -1) < 0 && errno == EINTR)
            {
            }
        }

        thread.removeListener (this);
    }

private:
    void exitSignalSent() override { eventfd_write (handle, 1); }

    const int handle;
};

bool isPluginMessageThread (const juce::Thread* thread)
{
    return thread != nullptr && thread->getThreadName() == pluginMessageThreadName;
}
} // namespace

bool juce::tandrelDispatchNextMessage (bool returnIfNoPendingMessages)
{
    if (auto* thread = Thread::getCurrentThread(); returnIfNoPendingMessages && isPluginMessageThread (thread))
    {
        static StopSignal stopSignal;
        stopSignal.sleepUntilSomethingToDo (*thread);
    }
    return dispatchNextMessageOnSystemQueue (returnIfNoPendingMessages);
}
