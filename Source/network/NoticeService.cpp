/*
 * Turns a banner's request into a job on the shared thread, and reports requests and clicks as
 * usage events.
 */
#include "network/NoticeService.h"

#include "platform/UserLocale.h"
#include "network/UsageEvents.h"
#include "network/VendorServer.h"

NoticeService::NoticeService (bool isNetworkOff, std::function<void (std::int32_t)> pushEvent)
    : networkOff (isNetworkOff), pushUsageEvent (std::move (pushEvent))
{
}

void NoticeService::requestNotice (const std::shared_ptr<NoticeExchange>& exchange)
{
    if (networkOff)
        return;

    // Worked out here on the calling thread; the job captures the finished address.
    const auto feedURL = VendorServer::urlFor (NoticeFeed::feedPathFor (UserLocale::displayLanguage()));

    // At most one notice job per editor, queued or running.
    if (! exchange->feedJobRunning.exchange (true))
        if (! feedPool.add ([exchange, feedURL] { NoticeFeed::fetchNoticeFeed (exchange, feedURL); }))
            exchange->feedJobRunning = false;

    // Reported even when a job was already pending or none could be queued.
    pushUsageEvent (UsageEvents::noticeFeedRequested);
}

void NoticeService::dismiss()
{
    noticeDismissed = true;
    pushUsageEvent (UsageEvents::noticeBannerClicked);
}
