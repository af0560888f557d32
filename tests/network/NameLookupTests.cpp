// Host names are looked up by the system's resolver in a child process, so that a lookup that
// never answers holds nothing: not a cancel, not the deletion of an instance, and nothing of
// it outlives the instance. The stand-in resolver preloaded into that process answers for the
// tests' names (see StandInLookup.c).

#include "Eventually.h"
#include "LoopbackVendor.h"
#include "network/transfer/NameLookup.h"
#include "PluginProcessor.h"
#include "ProcessInspection.h"
#include "ScopedEnvironment.h"
#include "TimeBounds.h"
#include "network/UsageEvents.h"
#include "network/transfer/WebTransfer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <unistd.h>

using namespace std::chrono_literals;

namespace
{
class NameLookups : public ::testing::Test
{
protected:
    static bool lookupRunning()
    {
        for (const auto child : ProcessInspection::childProcesses())
            if (ProcessInspection::nameOf (child) == "getent")
                return true;
        return false;
    }

    static std::string withPort (const std::string& host, const LoopbackVendor& vendor)
    {
        const auto base = vendor.baseUrl();
        return "http://" + host + base.substr (base.rfind (':'));
    }

    const ScopedEnvironment standIn { {}, { { "LD_PRELOAD", TANDREL_STAND_IN_LOOKUP } } };
};

WebTransfer::Request requestFor (const std::string& address, juce::int64 maxBodyBytes = 0)
{
    WebTransfer::Request request;
    request.url = juce::URL (juce::String (address));
    request.maxBodyBytes = maxBodyBytes;
    request.timeoutMs = 30000;
    return request;
}
} // namespace

TEST_F (NameLookups, FindTheAddressesTheSystemGives)
{
    struct Case
    {
        const char* name;
        NameLookup::Outcome outcome;
        const char* firstAddress;
    };
    const Case cases[] = {
        { "vendor.tandrel.test", NameLookup::Outcome::found, "127.0.0.1" },
        { "no-such-name.invalid", NameLookup::Outcome::notFound, nullptr },
        { "--help", NameLookup::Outcome::notFound, nullptr }, // a name, not an option of the program
        { "-s", NameLookup::Outcome::notFound, nullptr },
    };

    TransferCancellation never;
    for (const auto& lookup : cases)
    {
        const auto result = NameLookup::lookUp (lookup.name, never, 10000);
        EXPECT_EQ (result.outcome, lookup.outcome) << lookup.name;
        if (lookup.firstAddress != nullptr)
        {
            ASSERT_FALSE (result.addresses.empty()) << lookup.name;
            EXPECT_EQ (result.addresses.front(), lookup.firstAddress) << lookup.name;
        }
    }

    const auto localhost = NameLookup::lookUp ("localhost", never, 10000);
    EXPECT_EQ (localhost.outcome, NameLookup::Outcome::found);
    for (const auto& address : localhost.addresses)
        EXPECT_TRUE (address == "127.0.0.1" || address == "::1") << address;

    for (const auto* numeric : { "127.0.0.1", "[::1]", "::1" })
        EXPECT_TRUE (NameLookup::isNumericAddress (numeric)) << numeric;
    for (const auto* name : { "localhost", "vendor.tandrel.test", "" })
        EXPECT_FALSE (NameLookup::isNumericAddress (name)) << name;
}

// The host's descriptors without close-on-exec (here a pipe's two ends) stay out of the
// lookup's process, which gets its standard three alone.
TEST_F (NameLookups, TheLookupGetsNoDescriptorOfTheHost)
{
    int hostPipe[2] {};
    ASSERT_EQ (pipe (hostPipe), 0);
    const juce::TemporaryFile record;
    const ScopedEnvironment recording ({}, { { "TANDREL_LOOKUP_DESCRIPTORS", record.getFile().getFullPathName().toRawUTF8() } });

    TransferCancellation never;
    const auto outcome = NameLookup::lookUp ("vendor.tandrel.test", never, 10000).outcome;
    close (hostPipe[0]);
    close (hostPipe[1]);
    EXPECT_EQ (outcome, NameLookup::Outcome::found);

    juce::StringArray descriptors;
    descriptors.addLines (record.getFile().loadFileAsString().trimEnd());
    descriptors.sort (false);
    EXPECT_EQ (descriptors.joinIntoString (" "), "0 1 2") << "the host's were " << hostPipe[0] << " and " << hostPipe[1];
}

// A lookup that never answers ends when cancelled, at once, and its process with it; one
// with a time ends at its time.
TEST_F (NameLookups, ALookupThatNeverAnswersEndsAtACancelOrItsTime)
{
    const auto childrenBefore = ProcessInspection::childProcesses();

    TransferCancellation cancellation;
    auto lookup = std::async (std::launch::async, [&cancellation] { return NameLookup::lookUp ("vendor.hangs.test", cancellation, 0); });
    ASSERT_TRUE (Eventually::holds ([] { return lookupRunning(); }));
    cancellation.cancel();
    const bool ended = lookup.wait_for (10s) == std::future_status::ready;
    // A lookup the cancel did not end is ended here, so that the test fails instead of
    // waiting for ever on it.
    if (! ended)
        for (const auto child : ProcessInspection::childProcesses())
            if (childrenBefore.count (child) == 0)
                kill (child, SIGKILL);
    ASSERT_TRUE (ended) << "the cancelled lookup went on";
    EXPECT_EQ (lookup.get().outcome, NameLookup::Outcome::cancelled);
    EXPECT_EQ (ProcessInspection::childProcesses(), childrenBefore) << "the lookup's process is left";

    TransferCancellation never;
    EXPECT_EQ (NameLookup::lookUp ("vendor.hangs.test", never, 50).outcome, NameLookup::Outcome::notFound);
    EXPECT_EQ (ProcessInspection::childProcesses(), childrenBefore);
}

// A transfer's deadline bounds its name lookup too, with no other time-out to end it.
TEST_F (NameLookups, ATransfersDeadlineEndsALookupThatNeverAnswers)
{
    const auto childrenBefore = ProcessInspection::childProcesses();
    TransferCancellation cancellation;
    auto request = requestFor ("http://vendor.hangs.test:1/info/en.xml", 100);
    request.timeoutMs = 0;
    request.totalTimeoutMs = 300;

    auto transfer = std::async (std::launch::async, [&] { return WebTransfer::fetch (request, cancellation); });
    const bool returned = transfer.wait_for (Eventually::bound) == std::future_status::ready;
    cancellation.cancel(); // a lookup that went on past the bound ends here
    ASSERT_TRUE (returned);
    EXPECT_FALSE (transfer.get().answered);
    EXPECT_EQ (ProcessInspection::childProcesses(), childrenBefore) << "the lookup's process is left";
}

// Names reach the server through the looked-up address, redirects included: to another name,
// to a path, and with the method each redirect asks for.
TEST_F (NameLookups, RequestsByNameAndTheirRedirectsReachTheServer)
{
    LoopbackVendor vendor;
    vendor.setPage ("/page.txt", "text/plain", "the page");
    vendor.setRedirect ("/elsewhere", withPort ("other.tandrel.test", vendor) + "/page.txt", 302);
    vendor.setRedirect ("/here", "/page.txt", 301);
    vendor.setRedirect ("/see-other", "/page.txt", 303);
    vendor.setRedirect ("/temporary", "/api/log.php", 307);
    vendor.setRedirect ("/gone-nowhere", withPort ("nowhere.invalid", vendor) + "/page.txt", 302);
    TransferCancellation never;

    for (const auto* path : { "/page.txt", "/elsewhere", "/here" })
    {
        const auto reply = WebTransfer::fetch (requestFor (withPort ("vendor.tandrel.test", vendor) + path, 100), never);
        EXPECT_TRUE (reply.answered) << path;
        EXPECT_EQ (reply.body.toString(), "the page") << path;
    }
    EXPECT_FALSE (WebTransfer::fetch (requestFor (withPort ("vendor.tandrel.test", vendor) + "/gone-nowhere", 100), never).answered);
    EXPECT_FALSE (WebTransfer::fetch (requestFor (withPort ("nowhere.invalid", vendor) + "/page.txt", 100), never).answered);

    struct PostCase
    {
        const char* path;
        const char* methodAfter;
    };
    for (const auto& post : { PostCase { "/see-other", "GET" }, PostCase { "/temporary", "POST" } })
    {
        auto request = requestFor (withPort ("vendor.tandrel.test", vendor) + post.path);
        request.postData = juce::MemoryBlock ("a=1", 3);
        const auto before = vendor.requests().size();
        EXPECT_TRUE (WebTransfer::fetch (request, never).answered) << post.path;
        const auto requests = vendor.requests();
        ASSERT_EQ (requests.size(), before + 2) << post.path;
        EXPECT_EQ (requests.back().method, post.methodAfter) << post.path;
    }
}

// An instance whose update check waits on a lookup that never answers is deleted within its
// bound, and leaves no thread and no process behind.
TEST_F (NameLookups, DeletingAnInstanceWhileItsLookupHangsStaysWithinItsBound)
{
    LoopbackVendor unreachable;
    const ScopedVendorEnvironment environment (withPort ("vendor.hangs.test", unreachable));
    // One request served: the server's worker threads are all there before the count.
    TransferCancellation never;
    ASSERT_TRUE (WebTransfer::fetch (requestFor (unreachable.baseUrl() + "/ready"), never).answered);
    const auto threadsBefore = ProcessInspection::threads();
    const auto childrenBefore = ProcessInspection::childProcesses();

    std::chrono::steady_clock::time_point start;
    {
        TandrelAudioProcessor processor;
        ASSERT_TRUE (Eventually::holds ([] { return lookupRunning(); })) << "the update check never looked the name up";
        processor.pushUsageEvent (UsageEvents::noticeFeedRequested);
        start = std::chrono::steady_clock::now();
    }
    const std::chrono::duration<double, std::milli> deletion = std::chrono::steady_clock::now() - start;

    EXPECT_LE (deletion.count(), TimeBounds::instanceDeletionMs);
    EXPECT_EQ (ProcessInspection::childProcesses(), childrenBefore) << "a lookup outlived the instance";
    EXPECT_TRUE (Eventually::holds ([&] { return ProcessInspection::threads() == threadsBefore; }))
        << "threads left:" << ProcessInspection::namesOfThreadsSince (threadsBefore);
    EXPECT_EQ (unreachable.requests().size(), 1u) << "only the test's own";
}
