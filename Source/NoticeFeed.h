#pragma once

#include <juce_gui_basics/juce_gui_basics.h>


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

class TandrelAudioProcessorEditor;

namespace NoticeFeed
{
// The feed's path on the vendor's server for a display language.
juce::String feedPathFor (const juce::String& displayLanguage);

// Reads a feed document into a notice when it has a current one (publication period
// including `now`, both ends included) and a dialog; nothing otherwise.
std::unique_ptr<NoticeRecord> parseFeed (const juce::String& feedText, juce::Time now);

// Whether a notice is current at `now`: start <= now <= end, read as ISO 8601.
bool isCurrent (const juce::String& publishStart, const juce::String& publishEnd, juce::Time now);

// Only http and https addresses from the feed are ever fetched.
bool isWebAddress (const juce::String& url);

// Whether two web addresses name the same page as a browser sees it: scheme and host in any
// case, the scheme's default port written or not, an empty path as "/", and escapes decoded
// where they stand for unreserved characters (and made where a browser makes them).
bool sameWebAddress (const juce::String& first, const juce::String& second);

// Decodes a banner picture (PNG, JPEG or GIF); invalid for fewer than 5 bytes, other or
// damaged data, or a picture larger than the limits below.
juce::Image decodeBannerImage (const juce::MemoryBlock& data);

// The feed job, on the editor's feed pool: downloads the feed, queues the picture job and
// publishes a current notice in the editor. Clears the editor's feedJobRunning on every path.
void fetchNoticeFeed (TandrelAudioProcessorEditor& editor, const juce::URL& feedURL);

// The picture job: downloads and decodes the notice's banner, then stores it in the record.
void fetchBannerImage (TandrelAudioProcessorEditor& editor, NoticeRecord& notice);

// Time-out of the feed and picture downloads, for connecting, sending and receiving: the
// framework's default on Windows. On Linux the framework has no default and a server that
// never answers would hold the job, and the closing window, for ever.
constexpr int timeoutMs = 30000;

// Largest answers read: a larger one counts as a failed download.
constexpr juce::int64 maxFeedBytes = 1 << 20;
constexpr juce::int64 maxPictureBytes = 8 << 20;

// Largest banner picture decoded: a few bytes may state any size, and the pixels are
// allocated before they are read.
constexpr int maxPictureSide = 16384;
constexpr juce::int64 maxPicturePixels = 16 << 20;
} // namespace NoticeFeed
