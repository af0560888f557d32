// The update check and the usage-event log against a real HTTP server on 127.0.0.1.

#include "Eventually.h"
#include "LoopbackVendor.h"
#include "PluginProcessor.h"
#include "RawLoopbackServer.h"
#include "ScopedEnvironment.h"
#include "StartedThreads.h"
#include "platform/SettingsFile.h"
#include "network/UsageEvents.h"
#include "network/VendorServer.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <fstream>
#include <sstream>

using namespace std::chrono_literals;

namespace
{
// Runs plug-in instances against local HTTP servers and checks which requests arrive and what the
// settings file holds afterwards. A scoped environment carries the server's address, so it must
// exist before an instance is made. Most tests make the instance in an inner block, wait there for
// the requests they expect, and count only after the block has destroyed it. Instances in one test
// share the server's request list and the time stored under "d", so tests seed that time and count
// from a earlier reading where needed. The fault test builds its own server and environment for
// each case instead of using the fixture.
std::string readFile (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

void writeFile (const std::string& path, const std::string& content)
{
    juce::File (path).getParentDirectory().createDirectory();
    std::ofstream (path, std::ios::binary) << content;
}

// Opens the file anew on each call, so it sees what an instance has saved since the last one. A
// missing "d" reads as 0, which the checks for a time above 0 rely on.
std::int64_t storedTimeOfEventOne()
{
    juce::PropertiesFile settings (SettingsFile::options());
    return settings.getValue ("d").getLargeIntValue();
}

// Saves explicitly so that a failed write shows up here. The ASSERT leaves only this helper: the
// calling test records the failure but carries on.
void storeTimeOfEventOne (std::int64_t secondsSince1970)
{
    juce::PropertiesFile settings (SettingsFile::options());
    settings.setValue ("d", juce::String (secondsSince1970));
    ASSERT_TRUE (settings.save());
}

// Whole seconds, rounded down, so two readings within the same second are equal and time checks
// must allow equality.
std::int64_t nowInSeconds() { return juce::Time::currentTimeMillis() / 1000; }

// Needs at least one network adapter, which the skips at the start of the tests ensure. For code 1
// and "US" the body ends in "&r=US&ac=1&p=14".
std::string expectedBody (int code, const std::string& country)
{
    const auto adapter = juce::MACAddress::getAllAddresses().getFirst().toString();
    return ("a=" + juce::URL::addEscapeChars (adapter, true) + "&r=" + juce::String (country) + "&ac=" + juce::String (code) + "&p=14").toStdString();
}

// Codes in the order in which the vendor lists the requests. The number is read up to the first
// non-digit: "&ac=10&p=14" leaves "10&p=14", which gives 10. A body without "&ac=" would count as
// 0.
std::vector<int> eventCodes (const LoopbackVendor& vendor)
{
    std::vector<int> codes;
    for (const auto& request : vendor.requestsTo ("/api/log.php"))
        codes.push_back (juce::String (request.body).fromFirstOccurrenceOf ("&ac=", false, false).getIntValue());
    return codes;
}

// A deleted instance gives its requests only a short deadline: a test that expects them
// waits for them before it deletes the instance.
bool requestsArrived (const LoopbackVendor& vendor, const std::string& path, size_t count)
{
    // Passes on more requests than asked for, so a test that means an exact number must compare
    // the count itself afterwards.
    return Eventually::holds ([&] { return vendor.requestsTo (path).size() >= count; });
}

// An instance, and the threads it started for its background work.
std::unique_ptr<TandrelAudioProcessor> instanceStartingThreads (std::set<pid_t>& started)
{
    const StartedThreads::ScopedRecording recording;
    auto instance = std::make_unique<TandrelAudioProcessor>();
    started = recording.threads();
    return instance;
}

// GoogleTest makes a new fixture object for each test, so no requests carry over from one test to
// the next.
class InstanceBackgroundTasks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so this also skips the update-check
        // tests.
        if (juce::MACAddress::getAllAddresses().isEmpty())
            GTEST_SKIP() << "this machine has no network adapter, so it sends no usage events";
    }

    LoopbackVendor vendor;
    // Declared after the vendor because it needs its address; it is also destroyed first, while
    // the server still exists.
    ScopedVendorEnvironment environment { vendor.baseUrl() };
};
} // namespace

TEST_F (InstanceBackgroundTasks, UpdateCheckAsksOnceForThisVersion)
{
    {
        TandrelAudioProcessor processor;
        ASSERT_TRUE (requestsArrived (vendor, "/tandrel_update.php", 1));
    }

    // Read after the instance is gone, so a second check sent during its lifetime would be counted
    // too.
    const auto checks = vendor.requestsTo ("/tandrel_update.php");
    ASSERT_EQ (checks.size(), 1u);
    EXPECT_EQ (checks[0].method, "GET");
    EXPECT_EQ (checks[0].target, "/tandrel_update.php?v=1.1.1");
    EXPECT_EQ (checks[0].body, "");
}

TEST_F (InstanceBackgroundTasks, OnlyStatus202MeansANewerVersion)
{
    for (const auto& [status, expected] : std::vector<std::pair<int, bool>> { { 202, true }, { 200, false }, { 204, false }, { 404, false }, { 500, false } })
    {
        vendor.setUpdateStatus (status);
        const auto before = vendor.requestsTo ("/tandrel_update.php").size();

        std::set<pid_t> started;
        const auto processor = instanceStartingThreads (started);
        ASSERT_TRUE (vendor.waitForRequests (before + 1, Eventually::bound));

        // The flag is set a moment after the answer, and false is also the starting state: it
        // is read once the update thread, the one of the instance's threads that ends while
        // the instance lives, has ended.
        EXPECT_TRUE (Eventually::holds ([&started] { return StartedThreads::anyEnded (started); })) << "status " << status << ": the update check never ended";
        EXPECT_EQ (processor->updateAvailable.load(), expected) << "status " << status;
    }
}

TEST_F (InstanceBackgroundTasks, FirstInstanceOfTheDaySendsEventOneAndStoresItsTime)
{
    // Taken before the instance is made: the stored time must lie between this reading and one
    // taken at the end.
    const auto before = nowInSeconds();
    {
        TandrelAudioProcessor processor;
        ASSERT_TRUE (requestsArrived (vendor, "/api/log.php", 1));
    }

    const auto events = vendor.requestsTo ("/api/log.php");
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].method, "POST");
    EXPECT_EQ (events[0].body, expectedBody (1, "US"));

    EXPECT_GE (storedTimeOfEventOne(), before);
    EXPECT_LE (storedTimeOfEventOne(), nowInSeconds());
    // Looks at the raw text as well, so the entry's name in the file is checked without going
    // through the settings class.
    EXPECT_NE (readFile (environment.settingsFilePath()).find ("name=\"d\""), std::string::npos);
}

TEST_F (InstanceBackgroundTasks, EventOneIsHeldBackWithinADayOfTheStoredTime)
{
    struct Case
    {
        const char* description;
        std::int64_t storedOffset; // from now, in seconds
        bool sent;
    };

    // A day is 86400 seconds and the limit itself counts as a day. The -86390 case leaves ten
    // seconds for the instance to start before the time would become old enough; a delay in the
    // two cases at the limit only makes the time older, which leaves their result unchanged.
    const Case cases[] = {
        { "a moment ago", -5, false },
        { "just under a day ago", -86390, false },
        { "exactly a day ago", -86400, true },
        { "a day ago", -86401, true },
        { "in the future", 50000, false },
        { "zero means never", std::numeric_limits<std::int64_t>::min(), true },
    };

    for (const auto& heldCase : cases)
    {
        // The minimum value is a marker, not an offset: it stores a plain 0 instead of a time
        // relative to now.
        const auto stored = heldCase.storedOffset == std::numeric_limits<std::int64_t>::min() ? 0 : nowInSeconds() + heldCase.storedOffset;
        storeTimeOfEventOne (stored);
        // The vendor keeps the requests of earlier cases, so each case counts from here.
        const auto before = eventCodes (vendor).size();

        {
            TandrelAudioProcessor processor;
            // A held-back event gives nothing to wait for; those cases rely on the count after
            // destruction.
            if (heldCase.sent)
            {
                EXPECT_TRUE (requestsArrived (vendor, "/api/log.php", before + 1)) << heldCase.description;
            }
        }

        EXPECT_EQ (eventCodes (vendor).size() - before, heldCase.sent ? 1u : 0u) << heldCase.description;
        if (! heldCase.sent)
        {
            EXPECT_EQ (storedTimeOfEventOne(), stored) << heldCase.description;
        }
    }
}

TEST_F (InstanceBackgroundTasks, SecondInstanceOfTheDaySendsNoEventOne)
{
    {
        TandrelAudioProcessor first;
        ASSERT_TRUE (requestsArrived (vendor, "/api/log.php", 1));
        // Both requests of the first instance must be in before the second starts, so that a
        // second update check can only come from the second instance.
        ASSERT_TRUE (requestsArrived (vendor, "/tandrel_update.php", 1));
    }
    {
        TandrelAudioProcessor second;
        ASSERT_TRUE (requestsArrived (vendor, "/tandrel_update.php", 2));
    }

    EXPECT_EQ (eventCodes (vendor), std::vector<int> { 1 });
    EXPECT_EQ (vendor.requestsTo ("/tandrel_update.php").size(), 2u);
}

TEST_F (InstanceBackgroundTasks, EditorEventsAreSentEveryTimeAndLeaveTheStoredTimeAlone)
{
    const auto stored = nowInSeconds() - 100;
    // A time 100 seconds old holds event 1 back, which leaves only the three pushed events in the
    // log.
    storeTimeOfEventOne (stored);

    {
        TandrelAudioProcessor processor;
        processor.pushUsageEvent (UsageEvents::noticeFeedRequested);
        processor.pushUsageEvent (UsageEvents::noticeBannerClicked);
        processor.pushUsageEvent (UsageEvents::noticeFeedRequested);
        ASSERT_TRUE (requestsArrived (vendor, "/api/log.php", 3));
    }

    // The repeated 10 shows that these events have no once-a-day limit.
    EXPECT_EQ (eventCodes (vendor), (std::vector<int> { 10, 11, 10 }));
    EXPECT_EQ (vendor.requestsTo ("/api/log.php").back().body, expectedBody (10, "US"));
    EXPECT_EQ (storedTimeOfEventOne(), stored);
}

TEST_F (InstanceBackgroundTasks, UnreadableSettingsFileBlocksEveryEventAndStaysAsItIs)
{
    // Cut off inside an attribute, so it cannot be parsed as XML.
    const std::string damaged = "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"d\" val=";
    writeFile (environment.settingsFilePath(), damaged);

    {
        TandrelAudioProcessor processor;
        processor.pushUsageEvent (UsageEvents::noticeFeedRequested);
        processor.pushUsageEvent (UsageEvents::noticeBannerClicked);
    }

    EXPECT_TRUE (vendor.requestsTo ("/api/log.php").empty());
    // Compared byte for byte: an instance may neither repair nor replace the file.
    EXPECT_EQ (readFile (environment.settingsFilePath()), damaged);
    // No wait comes before this count, so it depends on the check having reached the server by the
    // time the destructor returns.
    EXPECT_EQ (vendor.requestsTo ("/tandrel_update.php").size(), 1u) << "the update check does not depend on the file";
}

TEST_F (InstanceBackgroundTasks, CountryComesFromTheLocale)
{
    for (const auto& [lang, country] : std::vector<std::pair<const char*, const char*>> { { "ja_JP.UTF-8", "JP" }, { "C", "US" }, { nullptr, "US" } })
    {
        // Must be in place before the instance is made and lasts for one round of the loop.
        const auto locale = scopedLocale ("LANG", lang);
        // Keeps event 1 out of each round, so the last logged request is the banner click with
        // code 11.
        storeTimeOfEventOne (nowInSeconds() - 100);
        {
            const auto before = vendor.requestsTo ("/api/log.php").size();
            TandrelAudioProcessor processor;
            processor.pushUsageEvent (UsageEvents::noticeBannerClicked);
            ASSERT_TRUE (requestsArrived (vendor, "/api/log.php", before + 1));
        }
        EXPECT_EQ (vendor.requestsTo ("/api/log.php").back().body, expectedBody (11, country)) << (lang ? lang : "(unset)");
    }
}

TEST_F (InstanceBackgroundTasks, DestructionSendsQueuedEventsInOrderUntilItsDeadlineAndDropsTheRest)
{
    // Each answer takes far longer than the deadline: the event under way when it passes is
    // cut off, and what is still queued is never sent.
    vendor.setAnswerDelay (10s);
    const std::vector<int> pushed { 10, 11, 10, 11, 10 };

    std::set<pid_t> started;
    {
        const auto processor = instanceStartingThreads (started);
        ASSERT_TRUE (requestsArrived (vendor, "/api/log.php", 1));
        ASSERT_TRUE (requestsArrived (vendor, "/tandrel_update.php", 1));
        for (const auto code : pushed)
            processor->pushUsageEvent (code);
    }

    // Nothing arrives after the destructor has returned: the wait ends with a request that
    // does, or once the threads that could send one have ended.
    const auto atDestruction = vendor.requests();
    EXPECT_TRUE (Eventually::holds ([&] { return vendor.requests().size() != atDestruction.size() || StartedThreads::allEnded (started); }))
        << "a thread of the instance outlived it";
    EXPECT_EQ (vendor.requests().size(), atDestruction.size());

    // What went out is the queue's beginning, in order; the end was dropped.
    std::vector<int> expected { 1 };
    expected.insert (expected.end(), pushed.begin(), pushed.end());
    const auto sent = eventCodes (vendor);
    ASSERT_LT (sent.size(), expected.size());
    EXPECT_TRUE (std::equal (sent.begin(), sent.end(), expected.begin()));

    // The settings file was written whole before any send, and stays readable.
    juce::PropertiesFile settings (SettingsFile::options());
    EXPECT_TRUE (settings.isValidFile());
    EXPECT_GT (storedTimeOfEventOne(), 0);
}

// Servers that misbehave: no crash, destruction cut off by its deadline instead of waiting
// for the transfers' time-outs, and the settings file holds exactly what it would hold after
// a good answer.
TEST (BackgroundTaskFaults, BadServersDelayTheDeletionOnlyUntilItsDeadline)
{
    if (juce::MACAddress::getAllAddresses().isEmpty())
        GTEST_SKIP() << "no network adapter";

    struct Case
    {
        const char* description;
        // A factory, so a server exists only while its own case runs. Null means a raw server or,
        // for the refused connection, none at all.
        std::function<std::unique_ptr<LoopbackVendor>()> vendor;
        RawLoopbackServer::Mode rawMode;
        bool asHttps = false; // the address says https; the server speaks plain HTTP
    };

    // Sets the behaviour before handing the server over, so no request meets the default one. The
    // behaviour is captured by value because the returned function outlives this call.
    const auto behaving = [] (LoopbackVendor::Behaviour behaviour)
    {
        return [behaviour]
        {
            auto vendor = std::make_unique<LoopbackVendor>();
            vendor->setBehaviour (behaviour);
            return vendor;
        };
    };

    const Case cases[] = {
        { "refused connection", nullptr, RawLoopbackServer::Mode::garbage },
        { "accepts and never answers", behaving (LoopbackVendor::Behaviour::stall), {} },
        { "redirect loop", behaving (LoopbackVendor::Behaviour::redirectLoop), {} },
        { "500 errors", behaving (LoopbackVendor::Behaviour::serverError), {} },
        { "50 MiB body", behaving (LoopbackVendor::Behaviour::hugeBody), {} },
        { "garbage bytes", nullptr, RawLoopbackServer::Mode::garbage },
        { "one byte a second", nullptr, RawLoopbackServer::Mode::drip },
        { "https address answered without TLS", behaving (LoopbackVendor::Behaviour::answer), {}, true },
    };

    for (const auto& faultCase : cases)
    {
        const std::string description = faultCase.description;
        std::unique_ptr<LoopbackVendor> vendor = faultCase.vendor ? faultCase.vendor() : nullptr;
        std::unique_ptr<RawLoopbackServer> raw;
        // The refused case is told apart by its description, so changing that text would start a
        // raw server for it; its mode in the table is not used.
        if (vendor == nullptr && description != "refused connection")
            raw = std::make_unique<RawLoopbackServer> (faultCase.rawMode);

        // The refused case needs nothing to be listening on port 1.
        auto url = vendor ? vendor->baseUrl() : raw ? raw->baseUrl() : std::string ("http://127.0.0.1:1");
        if (faultCase.asHttps)
            url.replace (0, 4, "https");
        ScopedVendorEnvironment environment (url);

        std::chrono::steady_clock::time_point start;
        {
            TandrelAudioProcessor processor;
            // Event 1 is on its way (its time stored first), event 10 queued behind it.
            EXPECT_TRUE (Eventually::holds ([] { return storedTimeOfEventOne() > 0; })) << description;
            processor.pushUsageEvent (UsageEvents::noticeFeedRequested);
            // Taken as the last step in the block, so the measured time is that of the destructor.
            start = std::chrono::steady_clock::now();
        }
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

        // The deadline, then cancelled transfers that end at once. Any wait for the server
        // takes one 3 s time-out at least; the slack below it is for a busy machine.
        EXPECT_LT (seconds, VendorServer::timeoutMs / 1000.0 - 0.5) << description;
        std::cout << "[ destroyed ] " << description << ": " << seconds << " s" << std::endl;
    }
}
