#include "network/NoticeFeed.h"

#include "network/BannerPicture.h"
#include "network/WebAddress.h"

#include "text/NumberReading.h"
#include "text/XmlReading.h"

#include <string_view>

namespace NoticeFeed
{
namespace
{
// The whole body, at most `limit` bytes; the status is not examined. Fails when the answer is
// larger, breaks off or the banner goes.
WebTransfer::Reply download (const juce::URL& url, juce::int64 limit, TransferCancellation& cancellation)
{
    // Framework workaround. Answers: assigning a URL to a request made empty copies its empty
    //     POST block through memcpy from a null pointer (undefined behaviour).
    // Found in: JUCE 7.0.5 (MemoryBlock's assignment). Proved by: the sanitizers' run
    //     (tools/run-sanitizers.sh, undefined-behaviour checks) of tests/network/NoticeFeedJobTests.cpp.
    // So the request is built whole.
    const WebTransfer::Request request { url, {}, timeoutMs, limit, totalTimeoutMs };
    return WebTransfer::fetch (request, cancellation);
}
} // namespace

juce::String feedPathFor (const juce::String& displayLanguage)
{
    return displayLanguage.startsWith ("ja") ? "/info/jp.xml" : "/info/en.xml";
}

bool isCurrent (const juce::String& publishStart, const juce::String& publishEnd, juce::Time now)
{
    const auto start = juce::Time::fromISO8601 (publishStart).toMilliseconds();
    const auto end = juce::Time::fromISO8601 (publishEnd).toMilliseconds();
    const auto at = now.toMilliseconds();
    return start <= at && at <= end;
}

std::unique_ptr<NoticeRecord> parseFeed (const juce::String& feedTextAsReceived, juce::Time now)
{
    // Everything before the guard works on the bytes as stored: the framework's own string
    // operations size their copies by decoding, and overrun them on text that is not UTF-8.
    std::string_view feedBytes (feedTextAsReceived.toRawUTF8());

    // Windows editors save UTF-8 with a byte-order mark in front; it is no part of the text.
    if (feedBytes.substr (0, 3) == "\xef\xbb\xbf")
        feedBytes.remove_prefix (3);

    // A feed the framework's XML reader cannot take safely counts as a failed one.
    if (! XmlReading::canReadSafely (feedBytes.data(), (int) feedBytes.size(), feedTextLimits))
        return nullptr;

    const auto feedText = juce::String::fromUTF8 (feedBytes.data(), (int) feedBytes.size());

    const auto document = juce::XmlDocument (feedText).getDocumentElement();
    if (document == nullptr)
        return nullptr;

    const auto findChild = [&] (const char* name) -> const juce::XmlElement*
    {
        for (const auto* child : document->getChildIterator())
            if (child->hasTagName (name))
                return child;
        return nullptr;
    };

    const auto* banner = findChild ("banner");
    if (banner == nullptr)
        return nullptr;

    auto notice = std::make_unique<NoticeRecord>();
    notice->imageURL = banner->getStringAttribute ("imageURL");
    notice->publishStart = banner->getStringAttribute ("publishStart");
    notice->publishEnd = banner->getStringAttribute ("publishEnd");

    if (! isCurrent (notice->publishStart, notice->publishEnd, now))
        return nullptr;

    const auto* dialog = findChild ("dialog");
    if (dialog == nullptr)
        return nullptr;

    // Integers read like C's atoi: leading digits, else 0.
    notice->pageURL = dialog->getStringAttribute ("pageURL");
    notice->title = dialog->getStringAttribute ("title");
    notice->width = NumberReading::readInt (dialog->getStringAttribute ("width"));
    notice->height = NumberReading::readInt (dialog->getStringAttribute ("height"));

    // A page that is no web address cannot be shown; the notice is dropped.
    if (! WebAddress::isWeb (notice->pageURL))
        return nullptr;

    return notice;
}

void fetchNoticeFeed (const std::shared_ptr<NoticeExchange>& exchange, const juce::URL& feedURL)
{
    const auto reply = download (feedURL, maxFeedBytes, exchange->transfers);
    auto notice = reply.answered ? parseFeed (reply.body.toString(), juce::Time::getCurrentTime()) : nullptr;
    if (notice != nullptr)
        notice->image = fetchBannerImage (*exchange, *notice);

    // Under the lock the banner takes as it goes: once it has let go, nothing is published to it.
    if (notice != nullptr && notice->image.isValid())
    {
        const juce::ScopedLock lock (exchange->noticeLock);
        if (exchange->banner != nullptr)
        {
            exchange->currentNotice = std::move (notice);
            exchange->banner->triggerAsyncUpdate();
        }
    }

    exchange->feedJobRunning = false;
}

juce::Image fetchBannerImage (NoticeExchange& exchange, const NoticeRecord& notice)
{
    // Nothing more is downloaded for a banner that has gone.
    {
        const juce::ScopedLock lock (exchange.noticeLock);
        if (exchange.banner == nullptr || ! WebAddress::isWeb (notice.imageURL))
            return {};
    }

    const auto reply = download (juce::URL (notice.imageURL), maxPictureBytes, exchange.transfers);
    return reply.answered ? BannerPicture::decode (reply.body, &exchange.transfers) : juce::Image();
}
} // namespace NoticeFeed
