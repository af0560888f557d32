// The notice job end to end against a loopback server, through the real editor: when the feed
// is asked for, what shows, and how the job ends with the editor. Reading the feed has a file
// of its own.

#include "EditorFixture.h"
#include "HangWatchdog.h"
#include "network/NoticeFeed.h"
#include "NoticeSamples.h"
#include "ScopedEnvironment.h"
#include "VendorFaults.h"

#include <algorithm>

using NoticeSamples::feedWith;
using NoticeSamples::pngBytes;
using NoticeSamples::withTextAfterAnInstruction;

// The notice job's end: the notice is published once, with its picture, and only to an
// editor still open. One that has closed left the exchange without an editor: the job then
// downloads no picture, publishes nothing and signals nothing.
TEST (NoticeFeedJobEnd, TheNoticeIsPublishedOnceWithItsPictureAndOnlyToAnOpenEditor)
{
    struct Recorder final : juce::AsyncUpdater
    {
        void handleAsyncUpdate() override { ++updates; }
        int updates = 0;
    };

    LoopbackVendor vendor;
    vendor.setPage ("/banner.png", "image/png", pngBytes (300, 30));
    vendor.setPage ("/info/en.xml", "application/xml", NoticeSamples::currentFeed (vendor.baseUrl() + "/banner.png", vendor.baseUrl() + "/page.html"));

    for (const bool editorOpen : { true, false })
    {
        Recorder recorder;
        const auto exchange = std::make_shared<NoticeExchange>();
        exchange->banner = editorOpen ? &recorder : nullptr;
        exchange->feedJobRunning = true;
        const auto picturesBefore = vendor.requestsTo ("/banner.png").size();

        NoticeFeed::fetchNoticeFeed (exchange, juce::URL (juce::String (vendor.baseUrl() + "/info/en.xml")));

        EXPECT_FALSE (exchange->feedJobRunning);
        if (editorOpen)
        {
            ASSERT_NE (exchange->currentNotice, nullptr);
            EXPECT_EQ (exchange->currentNotice->image.getWidth(), 300);
            EXPECT_TRUE (Eventually::holdsWhilePumping ([&recorder] { return recorder.updates == 1; }));
            Eventually::drainMessages();
            EXPECT_EQ (recorder.updates, 1) << "published once";
        }
        else
        {
            Eventually::drainMessages();
            EXPECT_EQ (exchange->currentNotice, nullptr);
            EXPECT_EQ (recorder.updates, 0);
            EXPECT_EQ (vendor.requestsTo ("/banner.png").size(), picturesBefore) << "a picture for a closed editor";
        }
        recorder.cancelPendingUpdate();
    }
}

namespace
{
class NoticeFeedJobs : public EditorFixture
{
protected:
    void serveFeed (const std::string& feed, const std::string& picture, const std::string& pictureType = "image/png")
    {
        vendor.setPage ("/info/en.xml", "application/xml", feed);
        vendor.setPage ("/info/jp.xml", "application/xml", feed);
        vendor.setPage ("/banner.png", pictureType, picture);
    }

    std::string feedFromVendor (const std::string& imageURL = {}) const
    {
        return feedWith ("2099-01-01T00:00:00Z", imageURL.empty() ? vendor.baseUrl() + "/banner.png" : imageURL, vendor.baseUrl() + "/page.html");
    }

    // Requests the feed now and runs the editor until its jobs have ended and what they
    // delivered has reached the window: true when the banner shows.
    bool bannerShowsAfterRequest()
    {
        inspector->makeFeedDue();
        inspector->tick();
        EXPECT_TRUE (Eventually::holdsWhilePumping ([this] { return inspector->bannerStripHeight() == 30 || inspector->feedJobsEnded(); }));
        settle();
        inspector->tick();
        return inspector->bannerStripHeight() == 30;
    }

    // Requests the feed now and watches the window for a while, for servers whose answers
    // may never end: true when the banner shows within that time.
    bool bannerShowsWithin (int milliseconds)
    {
        inspector->makeFeedDue();
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (inspector->bannerStripHeight() != 30 && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return inspector->bannerStripHeight() == 30;
    }

    // Serves the feed and its picture with answers held back by `answerDelay`, and requests
    // the feed now: true once the request has reached the server.
    bool feedRequestedFromASlowServer (std::chrono::milliseconds answerDelay)
    {
        vendor.setAnswerDelay (answerDelay);
        serveFeed (feedFromVendor(), pngBytes (400, 40));
        inspector->makeFeedDue();
        inspector->tick();
        return Eventually::holds ([this] { return ! vendor.requestsTo ("/info/").empty(); });
    }

    bool feedPoolIdle() const
    {
        return Eventually::holds ([this] { return processor.notices().feedPool.pendingJobs() == 0; });
    }

    bool eventsArrived (size_t count) const
    {
        return Eventually::holdsWhilePumping ([this, count] { return eventCodes().size() >= count; });
    }

    std::vector<int> eventCodes() const
    {
        std::vector<int> codes;
        for (const auto& request : vendor.requestsTo ("/api/log.php"))
            codes.push_back (juce::String (request.body).fromFirstOccurrenceOf ("&ac=", false, false).getIntValue());
        return codes;
    }
};
} // namespace

TEST_F (NoticeFeedJobs, ACurrentNoticeWithAPictureShowsTheBanner)
{
    serveFeed (feedFromVendor(), pngBytes (400, 40));
    ASSERT_TRUE (bannerShowsAfterRequest());
    EXPECT_EQ (editor->getHeight(), 438);
    EXPECT_EQ (vendor.requestsTo ("/info/").size(), 1u);
    EXPECT_EQ (vendor.requestsTo ("/banner.png").size(), 1u);
}

TEST_F (NoticeFeedJobs, FailedFeedsAndPicturesShowNothing)
{
    struct Case
    {
        const char* description;
        std::string feed, picture, pictureType;
    };

    const Case cases[] = {
        { "no feed at all", "", "", "" },
        { "four-byte picture", feedFromVendor(), "\x89PNG", "image/png" },
        { "HTML as picture", feedFromVendor(), "<html><body>no picture here</body></html>", "text/html" },
        { "picture not on the web", feedFromVendor ("file:///usr/share/pixmaps/debian-logo.png"), pngBytes (400, 40), "image/png" },
        { "feed over 1 MiB", std::string ((1 << 20) + 10, ' ') + feedFromVendor(), pngBytes (400, 40), "image/png" },
        { "picture over 8 MiB", feedFromVendor(), pngBytes (400, 40) + std::string (8 << 20, '\0'), "image/png" },
        { "picture server refuses the connection", feedFromVendor ("http://127.0.0.1:1/banner.png"), pngBytes (400, 40), "image/png" },
        { "feed the XML reader would loop on", withTextAfterAnInstruction (feedFromVendor()), pngBytes (400, 40), "image/png" },
    };

    for (const auto& failure : cases)
    {
        closeEditor();
        if (! failure.feed.empty())
            serveFeed (failure.feed, failure.picture, failure.pictureType);
        openEditor();
        EXPECT_FALSE (bannerShowsAfterRequest()) << failure.description;
        EXPECT_EQ (editor->getHeight(), 408) << failure.description;
    }

    // The vendor's server itself refuses: nothing is asked of the loopback vendor either.
    closeEditor();
    serveFeed (feedFromVendor(), pngBytes (400, 40));
    const ScopedEnvironment refusingVendor ({}, { { "TANDREL_VENDOR_URL", "http://127.0.0.1:1" } });
    const auto requestsBefore = vendor.requestsTo ("/info/").size();
    openEditor();
    EXPECT_FALSE (bannerShowsAfterRequest());
    EXPECT_EQ (editor->getHeight(), 408);
    EXPECT_EQ (vendor.requestsTo ("/info/").size(), requestsBefore);
}

namespace
{
class NoticeFeedFaults : public NoticeFeedJobs, public ::testing::WithParamInterface<VendorFault>
{
};
} // namespace

// The vendor fault table, met by the notice jobs: no notice shows, and closing the window
// while a download hangs on the bad server waits for nothing. One test a fault, so that a
// run can spread them over its cores.
TEST_P (NoticeFeedFaults, ShowNoNoticeAndTheWindowClosesWithoutWaiting)
{
    const auto& faultCase = GetParam();
    // A close that waits for the server takes one transfer time-out at least (3 s and up);
    // the slack below that is for a machine whose cores are busy elsewhere.
    const double limitSeconds = 1.0;

    closeEditor();
    const BadVendor badVendor (faultCase);
    const auto& url = badVendor.url;

    serveFeed (feedFromVendor (faultCase.onlyPicture ? url + "/banner.png" : std::string()), pngBytes (400, 40));
    const auto feedServer = faultCase.onlyPicture ? vendor.baseUrl() : url;
    const ScopedEnvironment badServer ({}, { { "TANDREL_VENDOR_URL", feedServer.c_str() } });

    openEditor();
    EXPECT_FALSE (bannerShowsWithin (1500));
    EXPECT_EQ (editor->getHeight(), 408);

    const HangWatchdog watchdog ("closing the window on a bad server", std::chrono::seconds (120));
    const auto start = std::chrono::steady_clock::now();
    closeEditor();
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    EXPECT_LT (seconds, limitSeconds);
    std::cout << "[ window closed ] " << faultCase.description << ": " << seconds << " s" << std::endl;

    // The jobs it left behind end at once, cancelled, without a notice.
    EXPECT_TRUE (feedPoolIdle());
}

INSTANTIATE_TEST_SUITE_P (VendorFaultTable, NoticeFeedFaults, ::testing::ValuesIn (vendorFaults),
                          [] (const ::testing::TestParamInfo<VendorFault>& fault) { return std::string (fault.param.name); });

TEST_F (NoticeFeedJobs, OneRequestPerEditorInTheDisplayLanguageAndEventTen)
{
    if (juce::MACAddress::getAllAddresses().isEmpty())
        GTEST_SKIP() << "no network adapter, so no usage events";

    for (const auto& [language, path] : std::vector<std::pair<const char*, std::string>> {
             { "ja_JP", "/info/jp.xml" }, { "en_US", "/info/en.xml" }, { "zh_CN", "/info/en.xml" }, { "JA_jp", "/info/en.xml" } })
    {
        const auto locale = scopedLocale ("LANGUAGE", language);
        closeEditor();
        openEditor();
        const auto before = vendor.requestsTo ("/info/").size();
        bannerShowsAfterRequest();
        for (int tick = 0; tick < 5; ++tick)
            inspector->tick();

        const auto requests = vendor.requestsTo ("/info/");
        ASSERT_EQ (requests.size(), before + 1) << language;
        EXPECT_EQ (requests.back().target, path) << language;
    }

    closeEditor();
    EXPECT_TRUE (eventsArrived (5));
    EXPECT_EQ (eventCodes(), (std::vector<int> { 1, 10, 10, 10, 10 }));
}

TEST_F (NoticeFeedJobs, AnEditorClosedWithinTwoSecondsRequestsNothing)
{
    settle();
    // Ticks run on this thread: none comes between this look and the close.
    if (inspector->feedRequested())
        GTEST_SKIP() << "the machine took over two seconds to get here";
    closeEditor();

    EXPECT_TRUE (vendor.requestsTo ("/info/").empty());
    const auto codes = eventCodes();
    EXPECT_TRUE (std::find (codes.begin(), codes.end(), 10) == codes.end());
}

// The editor's own timer ticks (each seen as the switch following the host) while less than two
// seconds have passed since it opened: none asks for the feed. Once they have (the due time
// moved to now rather than waited for), the next ticks ask, once.
TEST_F (NoticeFeedJobs, NoTickWithinTwoSecondsOfOpeningAsksForTheFeedAndOneAfterDoes)
{
    serveFeed (feedFromVendor(), pngBytes (400, 40));
    closeEditor();
    const auto opening = juce::Time::getMillisecondCounter();
    openEditor();

    for (int tick = 0; tick < 6; ++tick)
    {
        const bool on = tick % 2 != 0;
        processor.dbEnable->setValueNotifyingHost (on ? 1.0f : 0.0f);
        ASSERT_TRUE (Eventually::holdsWhilePumping ([&] { return inspector->enableButton().getToggleState() == on; })) << "no tick";
        if (juce::Time::getMillisecondCounter() - opening >= TandrelAudioProcessorEditor::feedDelayMs)
            GTEST_SKIP() << "the machine took over two seconds to tick " << tick + 1 << " times";
        ASSERT_FALSE (inspector->feedRequested()) << "asked at tick " << tick + 1 << ", "
                                                  << juce::Time::getMillisecondCounter() - opening << " ms after opening";
    }
    EXPECT_TRUE (vendor.requestsTo ("/info/").empty());

    inspector->makeFeedDue();
    EXPECT_TRUE (Eventually::holdsWhilePumping ([this] { return ! vendor.requestsTo ("/info/").empty(); })) << "never asked once due";
    EXPECT_TRUE (inspector->feedRequested());
    for (int tick = 0; tick < 5; ++tick)
        inspector->tick();
    EXPECT_TRUE (feedPoolIdle());
    EXPECT_EQ (vendor.requestsTo ("/info/").size(), 1u);
}

TEST_F (NoticeFeedJobs, AClickedBannerReportsEventElevenAndNoLaterEditorAsksAgain)
{
    if (juce::MACAddress::getAllAddresses().isEmpty())
        GTEST_SKIP() << "no network adapter, so no usage events";

    serveFeed (feedFromVendor(), pngBytes (400, 40));
    ASSERT_TRUE (bannerShowsAfterRequest());

    inspector->bannerButton().triggerClick();
    settle();
    EXPECT_TRUE (processor.notices().noticeDismissed);
    dismissDialog(); // the notice page

    closeEditor();
    openEditor();
    inspector->makeFeedDue();
    inspector->tick();
    settle();
    EXPECT_FALSE (inspector->feedRequested());
    EXPECT_EQ (inspector->bannerStripHeight(), 0);
    EXPECT_EQ (vendor.requestsTo ("/info/").size(), 1u);

    EXPECT_TRUE (eventsArrived (3));
    EXPECT_EQ (eventCodes(), (std::vector<int> { 1, 10, 11 }));
}

// The window closes without waiting for its running job, which stops its download at once
// instead of at the server's answer or a time-out.
TEST_F (NoticeFeedJobs, ClosingTheEditorCancelsTheRunningJobInsteadOfWaitingForIt)
{
    const auto answerDelay = std::chrono::seconds (20);
    ASSERT_TRUE (feedRequestedFromASlowServer (answerDelay)) << "the feed job never asked";

    const auto start = std::chrono::steady_clock::now();
    closeEditor();
    const auto closed = std::chrono::steady_clock::now();
    ASSERT_TRUE (feedPoolIdle());
    const auto jobEnded = std::chrono::steady_clock::now();

    EXPECT_LT (jobEnded - vendor.requestsTo ("/info/").front().arrival, answerDelay) << "the job waited for the answer";
    EXPECT_TRUE (vendor.requestsTo ("/banner.png").empty());
    std::cout << "[ closed ] in " << std::chrono::duration<double, std::milli> (closed - start).count() << " ms, job ended "
              << std::chrono::duration<double, std::milli> (jobEnded - closed).count() << " ms later" << std::endl;
}

// A feed that arrives while the editor is closing fetches no picture: the notice job stops with
// the editor's close. A download begun after it would keep the job running on the processor's
// one job thread, whose destructor drops the jobs still queued and waits for the running one,
// which ends soon only once its transfers are cancelled.
TEST_F (NoticeFeedJobs, AFeedArrivingWhileTheEditorClosesFetchesNoPicture)
{
    const auto answerDelay = std::chrono::milliseconds (1500);
    ASSERT_TRUE (feedRequestedFromASlowServer (answerDelay)) << "the feed job never asked";

    const auto closeBegan = std::chrono::steady_clock::now();
    closeEditor();

    // The job outlives the window only until its cancelled transfers end.
    ASSERT_TRUE (feedPoolIdle());
    if (closeBegan - vendor.requestsTo ("/info/").front().arrival >= answerDelay)
        GTEST_SKIP() << "the machine took longer than the server's delay to begin closing";
    EXPECT_TRUE (vendor.requestsTo ("/banner.png").empty()) << "the picture was fetched after the close began";
}
