#pragma once

#include "network/JobThread.h"
#include "network/NoticeFeed.h"

#include <cstdint>
#include <functional>
#include <memory>

// What the notice banners of one instance's editors talk to: the thread their notice jobs run
// on, whether the user has clicked a banner, and the usage events a banner reports. The
// processor owns it, so it outlives every editor; all of it but the job thread is used on
// the message thread.
class NoticeService final
{
public:
    // `pushUsageEvent` queues an event for the instance's usage log. With the network off no
    // notice is ever asked for.
    NoticeService (bool networkOff, std::function<void (std::int32_t)> pushUsageEvent);

    // Queues the notice job for a banner's exchange unless one is queued or running for it,
    // and reports the request.
    void requestNotice (const std::shared_ptr<NoticeExchange>& exchange);

    // A banner was clicked: no editor asks for the notice again, and the click is reported.
    void dismiss();

    // Set once the user has clicked a notice banner.
    bool noticeDismissed = false;

    // Runs the editors' notice jobs, one after another on a single thread. It outlives a closed
    // editor, whose jobs end at once, but not the instance.
    JobThread feedPool;

private:
    const bool networkOff;
    const std::function<void (std::int32_t)> pushUsageEvent;

    JUCE_DECLARE_NON_COPYABLE (NoticeService)
};
