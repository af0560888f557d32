/*
 * Resolves a host name in a child process, so that a lookup can be killed when its transfer is
 * cancelled or its time runs out. lookUp() gives the child a pipe for its answer, then polls that
 * pipe together with an eventfd that cancellation writes to. Once started, the child is reaped
 * however the loop ends, and its addresses count only after the pipe has ended and the exit status
 * is zero.
 */
#include "network/transfer/NameLookup.h"

#include "platform/ChildReaper.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace NameLookup
{
namespace
{
constexpr const char* lookupProgram = "/usr/bin/getent";
// An answer growing past this is abandoned and yields no addresses.
constexpr size_t maxAnswerBytes = 64 * 1024;

// A file descriptor closed with its owner.
struct OwnedDescriptor
{
    explicit OwnedDescriptor (int fd) : value (fd) {}
    ~OwnedDescriptor()
    {
        if (value >= 0)
            close (value);
    }
    OwnedDescriptor (const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator= (const OwnedDescriptor&) = delete;
    int value;
};

bool isIPv4 (const std::string& text)
{
    in_addr address {};
    return inet_pton (AF_INET, text.c_str(), &address) == 1;
}

bool isIPv6 (const std::string& text)
{
    in6_addr address {};
    return inet_pton (AF_INET6, text.c_str(), &address) == 1;
}

// getent's lines: an address, then the socket type and the name. Anything else is dropped.
std::vector<std::string> addressesIn (const std::string& answer)
{
    std::vector<std::string> addresses;
    size_t lineStart = 0;
    while (lineStart < answer.size())
    {
        auto lineEnd = answer.find ('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = answer.size();
        const auto line = answer.substr (lineStart, lineEnd - lineStart);
        const auto address = line.substr (0, line.find_first_of (" \t"));
        // getent repeats an address for each socket type, so three lines for one address give a
        // single entry. The order of first appearance is kept.
        if ((isIPv4 (address) || isIPv6 (address)) && std::find (addresses.begin(), addresses.end(), address) == addresses.end())
            addresses.push_back (address);
        lineStart = lineEnd + 1;
    }
    return addresses;
}

pid_t startLookup (const std::string& hostName, int outputToWrite)
{
    // The answer's pipe alone: none of the host's descriptors.
    posix_spawn_file_actions_t actions;
    ChildReaper::initialiseFileActions (actions, ChildReaper::nullDevice, outputToWrite, ChildReaper::nullDevice);

    posix_spawnattr_t attributes;
    ChildReaper::initialiseSpawnAttributes (attributes, 0);

    // The name is an argument, after "--": nothing in it is read as an option or by a shell.
    const char* const arguments[] = { "getent", "ahosts", "--", hostName.c_str(), nullptr };
    pid_t process = 0;
    // posix_spawn returns its error instead of setting errno. Zero can stand for failure because
    // no child has that process id.
    if (posix_spawn (&process, lookupProgram, &actions, &attributes, const_cast<char* const*> (arguments), environ) != 0)
        process = 0;

    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);
    return process;
}
} // namespace

bool isNumericAddress (const std::string& host)
{
    // A leading "[" is enough for a bracketed IPv6 address; what follows it is not checked here.
    return (! host.empty() && host.front() == '[') || isIPv4 (host) || isIPv6 (host);
}

Result lookUp (const std::string& hostName, TransferCancellation& cancellation, int timeoutMs)
{
#if TANDREL_WITHOUT_NAME_LOOKUP // taken out: curl looks the name up in the host's process
    return {};
#endif
    int outputEnds[2] {};
    // Close-on-exec keeps both ends out of other programs the host may start meanwhile; an
    // inherited write end would hold the pipe open.
    if (pipe2 (outputEnds, O_CLOEXEC) != 0)
        return {};
    const OwnedDescriptor output (outputEnds[0]);
    OwnedDescriptor outputToWrite (outputEnds[1]);

    const OwnedDescriptor wakeUp (eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (wakeUp.value < 0)
        return {};

    const pid_t process = startLookup (hostName, outputToWrite.value);
    if (process == 0)
        return {};
    // While this process holds a write end, read() cannot report the end of the answer. The -1
    // then keeps the destructor from closing the same number twice, when it might already belong
    // to something else.
    close (outputToWrite.value);
    outputToWrite.value = -1;

    Result result { Outcome::notFound, {} };
    std::string answer;
    bool ended = false;
    {
        // Writing makes the eventfd readable, which ends a poll that may have no time limit; the
        // loop condition then sees the cancellation. The descriptor is declared outside this
        // block, so it outlives the waker.
        const TransferCancellation::Waker waker (cancellation, [fd = wakeUp.value]
        {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = write (fd, &one, sizeof (one));
        });

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
        while (! cancellation.isCancelled())
        {
            // -1 makes poll wait without limit, which is what a timeoutMs of zero or less means.
            int waitMs = -1;
            if (timeoutMs > 0)
            {
                // Recomputed each round, so an answer arriving in pieces cannot stretch the
                // deadline. Less than one millisecond left rounds down to 0 and counts as expired.
                waitMs = static_cast<int> (std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now()).count());
                if (waitMs <= 0)
                    break;
            }

            pollfd ready[] = { { output.value, POLLIN, 0 }, { wakeUp.value, POLLIN, 0 } };
            if (poll (ready, 2, waitMs) < 0 && errno != EINTR)
                break;
            // Nothing on the pipe means a wake-up, a time-out or an interrupted poll; the top of
            // the loop decides which ends it. A closed pipe does set revents, even though only
            // POLLIN was asked for.
            if (ready[0].revents == 0)
                continue;

            char buffer[4096];
            const auto count = read (output.value, buffer, sizeof (buffer));
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
            {
                ended = true;
                break;
            }
            answer.append (buffer, static_cast<size_t> (count));
            // Leaves `ended` false, so the child is killed and the partial answer is not used.
            if (answer.size() > maxAnswerBytes)
                break;
        }
    }

    // A lookup that is still running is not waited for: killed, it ends at once.
    if (! ended)
        kill (process, SIGKILL);
    int status = 0;
    // Needed after a kill too, or the child would remain as a zombie; a signal interrupting the
    // wait only repeats it.
    while (waitpid (process, &status, 0) < 0 && errno == EINTR)
    {
    }

    // Tested before the answer, so a cancellation wins even over a lookup that completed.
    if (cancellation.isCancelled())
        return { Outcome::cancelled, {} };
    // A partial answer is never parsed: addresses need both the end of the pipe and a normal exit
    // with status 0. Otherwise the outcome stays notFound, as it does when no line holds an
    // address.
    if (ended && WIFEXITED (status) && WEXITSTATUS (status) == 0)
        result.addresses = addressesIn (answer);
    if (! result.addresses.empty())
        result.outcome = Outcome::found;
    return result;
}
} // namespace NameLookup
