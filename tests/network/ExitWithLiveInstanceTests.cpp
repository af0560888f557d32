// A host that exits with an instance alive runs the exit handlers while the instance's
// background threads may still be starting or inside a request. The plug-in's handler ends
// them before anything they use is destroyed: the stand-in host fails (status 3) if one is
// still running after it, and under AddressSanitizer a freed object read there ends the child
// with a report instead of a clean exit.

#include "LoopbackVendor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>

extern char** environ;

namespace
{
struct ExitedChild
{
    int status = -1;
    std::string errorOutput;
};

// Starts the stand-in host; 'beforeExit' runs once it is going, with a pipe to its standard
// input, before that pipe is closed.
template <typename BeforeExit>
ExitedChild runExitingHost (const char* mode, BeforeExit&& beforeExit)
{
    std::array<int, 2> input {}, errors {};
    if (pipe2 (input.data(), O_CLOEXEC) != 0 || pipe2 (errors.data(), O_CLOEXEC) != 0)
        return {};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, errors[1], STDERR_FILENO);

    char* const arguments[] = { const_cast<char*> (TANDREL_EXIT_PROGRAM), const_cast<char*> (mode), nullptr };
    pid_t child = 0;
    const auto spawned = posix_spawn (&child, TANDREL_EXIT_PROGRAM, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy (&actions);
    close (input[0]);
    close (errors[1]);

    ExitedChild result;
    if (spawned == 0)
    {
        beforeExit (input[1]);
        close (input[1]);

        char buffer[4096];
        for (ssize_t bytes; (bytes = read (errors[0], buffer, sizeof (buffer))) != 0;)
            if (bytes > 0)
                result.errorOutput.append (buffer, static_cast<size_t> (bytes));
            else if (errno != EINTR)
                break;

        while (waitpid (child, &result.status, 0) < 0 && errno == EINTR) {}
    }
    else
    {
        close (input[1]);
    }
    close (errors[0]);
    return result;
}

void expectCleanExit (const ExitedChild& child, const std::string& when)
{
    EXPECT_TRUE (WIFEXITED (child.status) && WEXITSTATUS (child.status) == 0) << when << ": status " << child.status << "\n" << child.errorOutput;
    EXPECT_EQ (child.errorOutput.find ("Sanitizer"), std::string::npos) << when << "\n" << child.errorOutput;
}
// Waits until the server has seen an update check.
bool updateCheckArrives (const LoopbackVendor& vendor)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (vendor.requestsTo ("/tandrel_update.php").empty())
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ! vendor.waitForRequests (vendor.requests().size() + 1, left))
            return false;
    }
    return true;
}
} // namespace

TEST (ExitWithLiveInstance, TheExitHandlersDestroyNothingTheBackgroundThreadsStillUse)
{
    for (int run = 0; run < 20; ++run)
    {
        // Servers of its own for each child: a stalled request holds one of a server's few
        // threads, and a late request of one child is never taken for the next one's.
        LoopbackVendor startingVendor, requestVendor;
        startingVendor.setBehaviour (LoopbackVendor::Behaviour::stall);
        requestVendor.setBehaviour (LoopbackVendor::Behaviour::stall);

        {
            // At once: the threads are starting their requests while the exit handlers run.
            const ScopedVendorEnvironment environment (startingVendor.baseUrl());
            expectCleanExit (runExitingHost ("at-once", [] (int) {}), "exit at once, run " + std::to_string (run));
        }
        {
            // In a request: the update check has reached the server, which never answers.
            const ScopedVendorEnvironment environment (requestVendor.baseUrl());
            bool arrived = false;
            expectCleanExit (runExitingHost ("after-line", [&] (int input)
                             {
                                 arrived = updateCheckArrives (requestVendor);
                                 [[maybe_unused]] const auto written = write (input, "\n", 1);
                             }),
                             "exit in a request, run " + std::to_string (run));
            EXPECT_TRUE (arrived) << "run " << run;
        }
    }
}
