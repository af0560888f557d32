#pragma once

#include "network/transfer/WebTransfer.h"
#include "text/XmlReading.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

// One notice of the vendor's feed, with its banner picture once that has been loaded.
struct NoticeRecord
{
    juce::String imageURL;
    juce::String publishStart;
    juce::String publishEnd;
    juce::String pageURL;
    juce::String title;
    juce::int32 width = 0;
    juce::int32 height = 0;
    juce::Image image;
};

// What the notice job shares with the banner that queued it. A closing banner lets go of it
// without waiting: it cancels the transfers and leaves `banner` empty, and a job that ends
// later touches nothing but this record, which lives as long as the last job holding it.
struct NoticeExchange
{
    juce::CriticalSection noticeLock;
    juce::AsyncUpdater* banner = nullptr;        // under noticeLock; empty once the banner goes
    std::unique_ptr<NoticeRecord> currentNotice; // under noticeLock
    std::atomic<bool> feedJobRunning { false };
    TransferCancellation transfers;
};

namespace NoticeFeed
{
// The feed's path on the vendor's server for a display language.
juce::String feedPathFor (const juce::String& displayLanguage);

// Reads a feed document into a notice when it has a current one (publication period
// including `now`, both ends included) and a dialog; nothing otherwise.
std::unique_ptr<NoticeRecord> parseFeed (const juce::String& feedText, juce::Time now);

// Whether a notice is current at `now`: start <= now <= end, read as ISO 8601.
bool isCurrent (const juce::String& publishStart, const juce::String& publishEnd, juce::Time now);

// The notice job: downloads the feed, then the current notice's banner picture, and publishes
// the notice once, with its picture, to the banner if it is still there. Clears
// feedJobRunning on every path.
void fetchNoticeFeed (const std::shared_ptr<NoticeExchange>& exchange, const juce::URL& feedURL);

// Downloads and decodes the notice's banner picture while the banner is there; invalid when it
// cannot be had.
juce::Image fetchBannerImage (NoticeExchange& exchange, const NoticeRecord& notice);

// Time-out of the feed and picture downloads, for connecting, sending and receiving: the
// framework's default on Windows. A closing window cancels the downloads instead of waiting.
constexpr int timeoutMs = 30000;

// The whole of one download, however slowly the server sends it.
constexpr int totalTimeoutMs = 60000;

// Largest answers read: a larger one counts as a failed download.
constexpr juce::int64 maxFeedBytes = 1 << 20;
constexpr juce::int64 maxPictureBytes = 8 << 20;

// The feed nests two or three levels deep; reading more, or at a greater cost than a
// feed of its largest size written plainly, counts as a failed download.
constexpr XmlReading::Limits feedTextLimits { 8, 1 << 26 };
} // namespace NoticeFeed
