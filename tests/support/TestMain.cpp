#include "BareDisplay.h"
#include "LeftoverCheck.h"
#include "OfflineEnvironment.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <csignal>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append (new LeftoverCheck);

    // Test servers close connections under the client's feet.
    std::signal (SIGPIPE, SIG_IGN);

    prepareBareDisplayForJuce();
    reportXErrorsWithoutExiting();
    const OfflineEnvironment offline;
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
