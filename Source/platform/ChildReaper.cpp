#include "platform/ChildReaper.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
class Reaper final : private juce::DeletedAtShutdown
{
public:
    // The last instance is going: what is still pending was killed and is ending. A large
    // process on a busy machine may take a good part of a second for that, and once the
    // plug-in has gone nothing would reap it: it would stay a zombie in the host. One bound
    // covers them all.
    ~Reaper() override
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (shutdownBoundMs);
        for (const auto& [handle, process] : pending)
        {
            juce::LinuxEventLoop::unregisterFdCallback (handle);
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now()).count();
            pollfd ended { handle, POLLIN, 0 };
            poll (&ended, 1, static_cast<int> (std::max<long long> (left, 0)));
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
            juce::LinuxEventLoop::unregisterFdCallback (readyHandle);
            close (readyHandle);
            pending.erase (entry);
        });
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (Reaper)

private:
    static constexpr int shutdownBoundMs = 1000;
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
    posix_spawnattr_setsigdefault (&attributes, &signals);
    posix_spawnattr_setflags (&attributes, static_cast<short> (POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | extraFlags));
}

void initialiseFileActions (posix_spawn_file_actions_t& actions, int input, int output, int error)
{
    posix_spawn_file_actions_init (&actions);
    const int sources[] = { input, output, error };
    for (int target = STDIN_FILENO; target <= STDERR_FILENO; ++target)
    {
        const int source = sources[target];
        if (source == nullDevice)
            posix_spawn_file_actions_addopen (&actions, target, "/dev/null", target == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
        else if (source >= 0)
            posix_spawn_file_actions_adddup2 (&actions, source, target);
    }
    // Last: the descriptors put in place above may have come from above 2.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np (&actions, STDERR_FILENO + 1);
#else
 #error "posix_spawn_file_actions_addclosefrom_np is needed to keep the host's descriptors from children"
#endif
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
