#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <windows.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // No instance talks to a vendor but the loopback servers the tests start themselves.
    SetEnvironmentVariableA ("TANDREL_VENDOR_URL", "http://127.0.0.1:1");
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
