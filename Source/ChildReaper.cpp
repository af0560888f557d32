/*
 * Reaps child processes without blocking the message loop. A child with a process handle waits in
 * a map until the loop reports that handle readable; one without gets a single non-blocking
 * waitpid. The map has no lock, so reaping is requested on the message thread.
 */
#include "ChildReaper.h"

#include <juce_events/juce_events.h>

#include <map>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
class Reaper final : private juce::DeletedAtShutdown
{
public:
    ~Reaper() override
    {
        // Each child gets at most 100 ms to end, so three still running delay shutdown by about
        // 300 ms; WNOHANG then leaves them unreaped.
        for (const auto& [handle, process] : pending)
        {
            juce::LinuxEventLoop::unregisterFdCallback (handle);
            pollfd ended { handle, POLLIN, 0 };
            poll (&ended, 1, 100);
            waitpid (process, nullptr, WNOHANG);
            close (handle);
        }
        clearSingletonInstance();
    }

    void reapWhenEnded (pid_t process, int handle)
    {
        pending.emplace (handle, process);
        juce::LinuxEventLoop::registerFdCallback (handle, [this] (int readyHandle)
        {
            const auto entry = pending.find (readyHandle);
            if (entry == pending.end())
                return;
            waitpid (entry->second, nullptr, WNOHANG);
            // Unregistered before closing, since a closed descriptor number can be reused while
            // the loop still watches it.
            juce::LinuxEventLoop::unregisterFdCallback (readyHandle);
            close (readyHandle);
            pending.erase (entry);
        });
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (Reaper)

private:
    std::map<int, pid_t> pending; // by process handle
};

JUCE_IMPLEMENT_SINGLETON (Reaper)
} // namespace

namespace ChildReaper
{
void initialiseSpawnAttributes (posix_spawnattr_t& attributes, short extraFlags)
{
    posix_spawnattr_init (&attributes);
    sigset_t signals;
    sigemptyset (&signals);
    posix_spawnattr_setsigmask (&attributes, &signals);
    sigfillset (&signals);
    // Signals the host ignores would otherwise stay ignored in the child after exec.
    posix_spawnattr_setsigdefault (&attributes, &signals);
    // posix_spawn applies the mask and defaults only with these flags; extraFlags joins them
    // because this call replaces the whole set.
    posix_spawnattr_setflags (&attributes, static_cast<short> (POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | extraFlags));
}

int openProcessHandle (pid_t process)
{
#ifdef SYS_pidfd_open
    return static_cast<int> (syscall (SYS_pidfd_open, process, 0));
#else
    (void) process;
    return -1;
#endif
}

void reapWhenEnded (pid_t process, int handle)
{
    if (handle < 0)
        handle = openProcessHandle (process);
    if (handle < 0)
    {
        waitpid (process, nullptr, WNOHANG); // a kernel without process handles: one look
        return;
    }
    Reaper::getInstance()->reapWhenEnded (process, handle);
}
} // namespace ChildReaper
