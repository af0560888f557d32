#include "noticepage/ViewerProcess.h"

#include "platform/ChildReaper.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
void closeIfOpen (int& fd)
{
    if (fd >= 0)
        close (fd);
    fd = -1;
}
} // namespace

std::unique_ptr<ViewerProcess> ViewerProcess::start (const juce::File& program, unsigned long window, const juce::String& address)
{
    int commands[2] = { -1, -1 }, events[2] = { -1, -1 };
    if (pipe2 (commands, O_CLOEXEC) != 0)
        return {};
    if (pipe2 (events, O_CLOEXEC) != 0)
    {
        closeIfOpen (commands[0]);
        closeIfOpen (commands[1]);
        return {};
    }

    // The viewer gets its two pipe ends and nothing else of the host's: no open file,
    // socket or device, no blocked or ignored signal.
    posix_spawn_file_actions_t files;
    ChildReaper::initialiseFileActions (files, commands[0], events[1], ChildReaper::hostsOwn);
    // A process group of its own, so that a viewer that has to be killed takes whatever
    // it started with it.
    posix_spawnattr_t attributes;
    ChildReaper::initialiseSpawnAttributes (attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup (&attributes, 0);

    const auto path = program.getFullPathName().toStdString();
    const auto windowText = std::to_string (window);
    const auto addressText = address.toStdString();
    char* const arguments[] = { const_cast<char*> (path.c_str()), const_cast<char*> (windowText.c_str()),
                                const_cast<char*> (addressText.c_str()), nullptr };
    pid_t process = 0;
    const int failure = posix_spawn (&process, path.c_str(), &files, &attributes, arguments, environ);
    posix_spawn_file_actions_destroy (&files);
    posix_spawnattr_destroy (&attributes);

    closeIfOpen (commands[0]);
    closeIfOpen (events[1]);
    if (failure != 0) // missing, not executable, no resources
    {
        closeIfOpen (commands[1]);
        closeIfOpen (events[0]);
        return {};
    }

    fcntl (commands[1], F_SETFL, fcntl (commands[1], F_GETFL) | O_NONBLOCK);
    fcntl (events[0], F_SETFL, fcntl (events[0], F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<ViewerProcess> (new ViewerProcess (process, commands[1], events[0]));
}

ViewerProcess::ViewerProcess (pid_t processToUse, int commandsToUse, int eventsToUse)
    : process (processToUse), processHandle (ChildReaper::openProcessHandle (processToUse)), commands (commandsToUse), events (eventsToUse)
{
}

ViewerProcess::~ViewerProcess()
{
    if (events >= 0)
        juce::LinuxEventLoop::unregisterFdCallback (events);
    // The end of its input tells the viewer to leave.
    closeIfOpen (commands);
    closeIfOpen (events);

    if (! endsWithin (gracefulEndMs))
    {
        kill (-process, SIGKILL);
        // Ending a large process takes a while on a busy machine; nothing waits longer.
        if (! endsWithin (killedEndMs) && processHandle >= 0)
        {
            ChildReaper::reapWhenEnded (process, processHandle); // once it has ended
            processHandle = -1;
        }
    }
    closeIfOpen (processHandle);
}

void ViewerProcess::whenReadable (std::function<void()> callback)
{
    juce::LinuxEventLoop::registerFdCallback (events, [callback = std::move (callback)] (int) { callback(); });
}

ViewerProcess::Reading ViewerProcess::readLines (std::vector<std::string>& lines)
{
    return received.readFrom (events, lines, 16);
}

bool ViewerProcess::send (const std::string& line)
{
    ssize_t written;
    do
        written = write (commands, line.data(), line.size());
    while (written < 0 && errno == EINTR);
    return written == static_cast<ssize_t> (line.size());
}

void ViewerProcess::killNow() { kill (-process, SIGKILL); }

bool ViewerProcess::endsWithin (int milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    for (;;)
    {
        const auto reaped = waitpid (process, nullptr, WNOHANG);
        if (reaped == process || (reaped < 0 && errno == ECHILD)) // ECHILD: the host reaped it
            return true;

        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;

        if (processHandle >= 0)
        {
            pollfd ended { processHandle, POLLIN, 0 };
            poll (&ended, 1, static_cast<int> (left));
        }
        else // a kernel without process handles: look again shortly
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (std::min<long long> (left, 2)));
        }
    }
}
