// When the operating system refuses a thread, making the instance fails with the standard
// library's error, after the thread that did start has finished its work.

#include "Eventually.h"
#include "LoopbackVendor.h"
#include "PluginProcessor.h"
#include "StartedThreads.h"
#include "ThreadRefusal.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

TEST (ConstructionFailure, RefusedUpdateThreadFailsConstructionAfterTheLogThreadEnds)
{
    if (juce::MACAddress::getAllAddresses().isEmpty())
        GTEST_SKIP() << "no network adapter";

    LoopbackVendor vendor;
    ScopedVendorEnvironment environment (vendor.baseUrl());

    {
        const ScopedThreadRefusal refuseSecondThread (1); // the log thread starts, the update thread does not
        EXPECT_THROW (TandrelAudioProcessor processor, std::system_error);
    }

    // Event 1 was queued before the failure and still went out; no update check was made.
    ASSERT_EQ (vendor.requestsTo ("/api/log.php").size(), 1u);
    EXPECT_TRUE (vendor.requestsTo ("/tandrel_update.php").empty());
}

TEST (ConstructionFailure, RefusedLogThreadFailsConstructionWithoutSendingAnything)
{
    LoopbackVendor vendor;
    ScopedVendorEnvironment environment (vendor.baseUrl());

    std::set<pid_t> started;
    {
        const ScopedThreadRefusal refuseFirstThread (0);
        const StartedThreads::ScopedRecording recording;
        EXPECT_THROW (TandrelAudioProcessor processor, std::system_error);
        started = recording.threads();
    }

    // The wait ends with a request, or once whatever it started has ended: then nothing of it
    // is left to send.
    EXPECT_TRUE (Eventually::holds ([&] { return ! vendor.requests().empty() || StartedThreads::allEnded (started); }))
        << "a thread of the failed instance lives on";
    EXPECT_TRUE (vendor.requests().empty());
}
