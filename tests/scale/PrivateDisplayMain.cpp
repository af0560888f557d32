// The test program for what the desktop's settings change: it sets them on an X server of its
// own (the X resources and the settings daemon's selection belong to the whole display, and
// tests running beside this one must not see them). The server is started before anything
// opens a display, and ends with the program, however it ends.

#include "BareDisplay.h"
#include "LeftoverCheck.h"
#include "OfflineEnvironment.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
pid_t server = -1;

void endServer()
{
    if (server > 0)
    {
        kill (server, SIGTERM);
        waitpid (server, nullptr, 0);
        server = -1;
    }
}

// Starts Xvfb on a display number it picks itself, and points DISPLAY at it.
bool startPrivateDisplay()
{
    int numberPipe[2];
    if (pipe (numberPipe) != 0)
        return false;

    server = fork();
    if (server == 0)
    {
        prctl (PR_SET_PDEATHSIG, SIGTERM);
        close (numberPipe[0]);
        const auto fd = std::to_string (numberPipe[1]);
        execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset", (char*) nullptr);
        _exit (127);
    }
    close (numberPipe[1]);
    if (server < 0)
        return false;

    std::string number;
    char c = 0;
    while (read (numberPipe[0], &c, 1) == 1 && c != '\n')
        number += c;
    close (numberPipe[0]);
    if (number.empty())
        return false;

    setenv ("DISPLAY", (":" + number).c_str(), 1);
    std::atexit (endServer);
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append (new LeftoverCheck);
    std::signal (SIGPIPE, SIG_IGN);

    // Listing the tests needs no display.
    if (::testing::GTEST_FLAG (list_tests))
        return RUN_ALL_TESTS();

    if (! startPrivateDisplay() || ! prepareBareDisplayForJuce())
    {
        std::fprintf (stderr, "No X server of its own could be started (Xvfb)\n");
        endServer();
        return 1;
    }
    reportXErrorsWithoutExiting();
    int result = 0;
    {
        const OfflineEnvironment offline;
        const juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    endServer();
    return result;
}
