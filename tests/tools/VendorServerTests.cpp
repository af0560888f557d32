// tandrel-vendor-server: the product's own requests get the answers it was told to give.

#include "Eventually.h"
#include "HangWatchdog.h"
#include "LoopbackVendor.h"
#include "network/BannerPicture.h"
#include "network/NoticeFeed.h"
#include "PluginProcessor.h"
#include "network/VendorServer.h"
#include "VendorSite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

namespace
{
// A fixture that runs the vendor server inside the test process and keeps what it logs, so a test
// can check both the answers the product got and the requests it made. A test calls start() first:
// until then there is neither a server nor an address for the product.
class LocalVendorSite : public ::testing::Test
{
protected:
    // Starts the server on a free port and points the product at it.
    void start (int updateStatus)
    {
        VendorSite::Options options;
        options.port = 0;
        options.updateStatus = updateStatus;
        options.folder = juce::File (TANDREL_VENDOR_SITE_FOLDER);
        // The test reads the log while the server may still be adding to it, so both sides take
        // the same mutex.
        site = std::make_unique<VendorSite> (options, [this] (const std::string& line)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            logged.push_back (line);
        });
        // The address needs the port that start() returns, since the options asked for port 0. If
        // that is not above 0, the assertion leaves before the product is pointed anywhere.
        const int port = site->start();
        ASSERT_GT (port, 0);
        environment = std::make_unique<ScopedVendorEnvironment> ("http://127.0.0.1:" + std::to_string (port));
    }

    bool loggedLineContaining (const std::string& text)
    {
        // The lock is taken anew inside each try, so the server can add lines between tries.
        return Eventually::holds ([&]
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return std::any_of (logged.begin(), logged.end(), [&] (const std::string& line) { return line.find (text) != std::string::npos; });
        });
    }

    std::unique_ptr<VendorSite> site;
    std::unique_ptr<ScopedVendorEnvironment> environment;
    std::mutex mutex;
    std::vector<std::string> logged;
};
} // namespace

TEST_F (LocalVendorSite, AnswersTheUpdateCheckAsToldAndLogsTheStartEvent)
{
    // 202 stands for an update being available and 200 for none, so the flag must end up true in
    // the first round and false in the second.
    for (const int status : { 202, 200 })
    {
        SCOPED_TRACE (status);
        start (status);
        {
            // Constructing the processor is all it takes to send the requests. The inner block
            // destroys it while the server and its address still exist.
            TandrelAudioProcessor processor;
            ASSERT_TRUE (loggedLineContaining ("update check"));
            if (status == 202)
            {
                // A logged request does not mean that its answer has been handled yet, so the flag
                // is polled.
                EXPECT_TRUE (Eventually::holds ([&processor] { return processor.updateAvailable.load(); }));
            }
            EXPECT_EQ (processor.updateAvailable.load(), status == 202);
            EXPECT_TRUE (loggedLineContaining ("event 1 (instance started) country "));
            EXPECT_TRUE (loggedLineContaining ("format 4 (VST2/VST3/LV2/Standalone)"));
        }
        // Everything is taken down before the next start(), where assigning a new object would
        // construct it before the old one is destroyed. Lines left in the log would satisfy the
        // second round's waits at once.
        environment.reset();
        site.reset();
        logged.clear();
    }
}

TEST_F (LocalVendorSite, ServesACurrentNoticeInBothLanguagesWithItsBannerAndPage)
{
    start (200);
    for (const auto* language : { "ja", "en" })
    {
        SCOPED_TRACE (language);
        const auto feedText = VendorServer::urlFor (NoticeFeed::feedPathFor (language)).readEntireTextStream();
        const auto notice = NoticeFeed::parseFeed (feedText, juce::Time::getCurrentTime());
        ASSERT_NE (notice, nullptr) << feedText;
        // The base address holds the port chosen at run time, so the feed's links must be made for
        // this server and cannot be fixed text.
        EXPECT_TRUE (notice->pageURL.startsWith (VendorServer::baseUrl())) << notice->pageURL;
        const auto japanese = juce::String (language) == "ja";
        EXPECT_EQ (notice->title, japanese ? juce::String (juce::CharPointer_UTF8 ("Tandrel \xe3\x81\xae\xe3\x81\x8a\xe7\x9f\xa5\xe3\x82\x89\xe3\x81\x9b"))
                                           : juce::String ("Tandrel news"));

        juce::MemoryBlock picture;
        ASSERT_TRUE (juce::URL (notice->imageURL).readEntireBinaryStream (picture));
        const auto banner = BannerPicture::decode (picture);
        EXPECT_TRUE (banner.isValid());
        EXPECT_EQ (banner.getHeight(), 30);

        EXPECT_TRUE (juce::URL (notice->pageURL).readEntireTextStream().contains ("Tandrel Sidechain Presets"));
    }
    EXPECT_TRUE (loggedLineContaining ("GET /info/jp.xml"));
}

TEST_F (LocalVendorSite, ServesNothingOutsideItsFolder)
{
    start (200);
    // The second path is the first with its dots written as %2e, which a check of the raw text
    // would not notice.
    for (const auto* path : { "/../CMakeLists.txt", "/%2e%2e/CMakeLists.txt", "/.hidden", "/missing.png" })
    {
        // Starting from 0 makes a request that gets no answer fail the comparison too.
        int status = 0;
        auto stream = VendorServer::urlFor (path).createInputStream (
            juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress).withStatusCode (&status).withConnectionTimeoutMs (3000));
        EXPECT_EQ (status, 404) << path;
    }
}

TEST (VendorSiteLog, DecodesUsageEvents)
{
    // The escaped %3A comes out as a colon, and p=14 reads as format 4. In the second event, the
    // absent country and adapter show as question marks.
    EXPECT_EQ (VendorSite::describeUsageEvent ("a=00%3A11%3A22%3A33%3A44%3A55&r=JP&ac=11&p=14"),
               "event 11 (notice banner clicked) country JP format 4 (VST2/VST3/LV2/Standalone) adapter 00:11:22:33:44:55");
    EXPECT_EQ (VendorSite::describeUsageEvent ("ac=10&p=16"), "event 10 (notice feed requested) country ? format 6 (AAX) adapter ?");
}

// The HTTP library ignores a stop that comes before its loop has started, and the loop then
// runs for ever: a server stopped as soon as it is started, as a test's vendor that nobody
// asks anything is, must still end.
TEST (LoopbackServers, AServerStoppedAsSoonAsItStartsEnds)
{
    const HangWatchdog watchdog ("starting and stopping servers at once", std::chrono::seconds (30));
    // Whether the stop comes before the loop has started is a matter of timing, so one round could
    // miss it.
    for (int round = 0; round < 20; ++round)
    {
        {
            const LoopbackVendor vendor;
        }
        VendorSite::Options options;
        options.port = 0;
        VendorSite site (options, [] (const std::string&) {});
        ASSERT_GT (site.start(), 0);
        site.stop();
    }
}
