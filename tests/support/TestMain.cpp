#include "BareDisplay.h"
#include "LeftoverCheck.h"
#include "OfflineEnvironment.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append (new LeftoverCheck);

    // Test servers close connections under the client's feet.
    std::signal (SIGPIPE, SIG_IGN);

    // A display whose atoms are not all there fails every test program at once, the same way
    // every time, instead of one test at random with an X error.
    if (std::getenv ("DISPLAY") != nullptr && ! prepareBareDisplayForJuce())
    {
        std::fprintf (stderr, "The test display at %s cannot be prepared\n", std::getenv ("DISPLAY"));
        return 1;
    }
    if (std::getenv ("DISPLAY") != nullptr && ! keepEveryWindowsPixelsItsOwn())
    {
        std::fprintf (stderr, "The test display at %s cannot keep windows' pixels their own (Composite)\n", std::getenv ("DISPLAY"));
        return 1;
    }
    reportXErrorsWithoutExiting();
    const OfflineEnvironment offline;
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
