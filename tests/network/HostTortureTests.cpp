// A host that closes windows and deletes instances whenever it likes: editors opened and
// closed at random moments around the notice feed's request and the jobs it starts, instances
// deleted while their requests are under way, against every fault of the vendor fault table.
// Every close and every deletion stays within what a user would notice.

#include "EditorInspector.h"
#include "HangWatchdog.h"
#include "LoopbackVendor.h"
#include "NoticeSamples.h"
#include "PluginEditor.h"
#include "TimeBounds.h"
#include "network/UsageEvents.h"
#include "VendorFaults.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using Clock = std::chrono::steady_clock;

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

void runMessagesFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

class HostTorture : public ::testing::TestWithParam<VendorFault>
{
};
} // namespace

TEST_P (HostTorture, ClosesAndDeletionsAtRandomMomentsStayWithinTheirBounds)
{
    const auto& fault = GetParam();
    const BadVendor badVendor (fault);

    // The picture fault needs a good feed that points at the bad server.
    LoopbackVendor goodVendor;
    const auto feed = NoticeSamples::currentFeed ((fault.onlyPicture ? badVendor.url : goodVendor.baseUrl()) + "/banner.png", goodVendor.baseUrl() + "/page.html");
    goodVendor.setPage ("/info/en.xml", "application/xml", feed);
    goodVendor.setPage ("/info/jp.xml", "application/xml", feed);
    const ScopedVendorEnvironment environment (fault.onlyPicture ? goodVendor.baseUrl() : badVendor.url);

    // The same moments every run, different ones for each fault.
    const auto seed = static_cast<std::uint32_t> (std::hash<std::string> {} (fault.name));
    std::mt19937 random (seed);
    const auto between = [&random] (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); };

    const HangWatchdog watchdog ("closing and deleting on a bad server", std::chrono::seconds (300));
    double worstCloseMs = 0.0, worstDeletionMs = 0.0;

    for (int round = 0; round < 4; ++round)
    {
        auto processor = std::make_unique<TandrelAudioProcessor>();

        for (int opening = 0; opening < 2; ++opening)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
            editor->addToDesktop (0);
            editor->setVisible (true);

            // The feed is asked for before the close, as it closes, or never.
            EditorInspector (dynamic_cast<TandrelAudioProcessorEditor&> (*editor)).makeFeedDueIn (between (0, 400));
            runMessagesFor (between (0, 600));

            const auto closing = Clock::now();
            editor.reset();
            worstCloseMs = std::max (worstCloseMs, millisecondsSince (closing));
            runMessagesFor (between (0, 150));
        }

        processor->pushUsageEvent (UsageEvents::noticeFeedRequested);
        processor->pushUsageEvent (UsageEvents::noticeBannerClicked);
        runMessagesFor (between (0, 100));

        const auto deleting = Clock::now();
        processor.reset();
        worstDeletionMs = std::max (worstDeletionMs, millisecondsSince (deleting));
    }

    std::cout << "[ torture ] " << fault.description << ": worst close " << worstCloseMs << " ms, worst deletion "
              << worstDeletionMs << " ms (seed " << seed << ")" << std::endl;
    EXPECT_LE (worstCloseMs, TimeBounds::editorCloseMs) << fault.description;
    EXPECT_LE (worstDeletionMs, TimeBounds::instanceDeletionMs) << fault.description;
}

INSTANTIATE_TEST_SUITE_P (VendorFaultTable, HostTorture, ::testing::ValuesIn (vendorFaults),
                          [] (const ::testing::TestParamInfo<VendorFault>& fault) { return std::string (fault.param.name); });
