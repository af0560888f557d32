#include "NoticeFeed.h"

#include "NumberReading.h"
#include "PluginEditor.h"
#include "XmlReading.h"

#include <cstring>

namespace NoticeFeed
{
namespace
{
// Reads at most `limit` bytes; false when the answer is larger or the stream fails.
bool readBounded (juce::InputStream& stream, juce::MemoryBlock& destination, juce::int64 limit)
{
    juce::MemoryOutputStream out (destination, false);
    const auto copied = out.writeFromInputStream (stream, limit + 1);
    return copied <= limit;
}

std::unique_ptr<juce::InputStream> openForReading (const juce::URL& url)
{
    // The status is not examined.
    return url.createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                      .withConnectionTimeoutMs (timeoutMs));
}
} // namespace

juce::String feedPathFor (const juce::String& displayLanguage)
{
    return displayLanguage.startsWith ("ja") ? "/info/jp.xml" : "/info/en.xml";
}

bool isWebAddress (const juce::String& url)
{
    const auto scheme = url.upToFirstOccurrenceOf (":", false, false).toLowerCase();
    return url.containsChar (':') && (scheme == "http" || scheme == "https");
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
    // Windows editors save UTF-8 with a byte-order mark in front; it is no part of the text.
    const auto feedText = feedTextAsReceived.startsWithChar (0xfeff) ? feedTextAsReceived.substring (1) : feedTextAsReceived;

    // A feed the framework's XML reader cannot take safely counts as a failed one. Its bytes
    // are counted as stored: the framework's own count stops early at some broken sequences.
    const auto* feedBytes = feedText.toRawUTF8();
    if (! XmlReading::canReadSafely (feedBytes, (int) std::strlen (feedBytes)))
        return nullptr;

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
    notice->width = NumberReading::withoutLeadingSpace (dialog->getStringAttribute ("width")).getIntValue();
    notice->height = NumberReading::withoutLeadingSpace (dialog->getStringAttribute ("height")).getIntValue();

    // A page that is no web address cannot be shown; the notice is dropped.
    if (! isWebAddress (notice->pageURL))
        return nullptr;

    return notice;
}

void fetchNoticeFeed (TandrelAudioProcessorEditor& editor, const juce::URL& feedURL)
{
    if (auto stream = openForReading (feedURL))
    {
        juce::MemoryBlock body;
        if (readBounded (*stream, body, maxFeedBytes))
        {
            if (auto notice = parseFeed (body.toString(), juce::Time::getCurrentTime()))
            {
                // Under the lock the closing editor takes: a picture job queued after its
                // wait had begun would run on into the pool's destruction.
                const juce::ScopedLock lock (editor.noticeLock);
                if (! editor.closing)
                {
                    // Queued before publication: the picture job may finish first.
                    auto* record = notice.get();
                    editor.feedPool->addJob ([&editor, record] { fetchBannerImage (editor, *record); });
                    editor.currentNotice = std::move (notice);
                    editor.triggerAsyncUpdate();
                }
            }
        }
    }

    editor.feedJobRunning = false;
}

void fetchBannerImage (TandrelAudioProcessorEditor& editor, NoticeRecord& notice)
{
    juce::Image picture;

    if (isWebAddress (notice.imageURL))
    {
        if (auto stream = openForReading (juce::URL (notice.imageURL)))
        {
            juce::MemoryBlock data;
            if (readBounded (*stream, data, maxPictureBytes))
                picture = decodeBannerImage (data);
        }
    }

    const juce::ScopedLock lock (editor.noticeLock);
    notice.image = picture;

    if (picture.isValid() && ! editor.closing)
        editor.triggerAsyncUpdate();
}
} // namespace NoticeFeed
