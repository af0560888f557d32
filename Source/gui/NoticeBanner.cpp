#include "NoticeBanner.h"

#include "AccessibleParts.h"
#include "Platform.h"
#include "PluginProcessor.h"
#include "UsageEvents.h"
#include "VendorServer.h"

NoticeBanner::NoticeBanner (TandrelAudioProcessor& processor, juce::AsyncUpdater& editorToWake, std::function<void (const NoticeRecord&)> showPage)
    : audioProcessor (processor), editor (editorToWake), openPage (std::move (showPage))
{
    addAndMakeVisible (bannerButton);
    bannerButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    bannerButton.setToggleState (true, juce::dontSendNotification);
    bannerButton.addListener (this);

    tickerImage = juce::Image (juce::Image::ARGB, stripWidth, stripHeight, true, juce::NativeImageType());
    feedStartTime = juce::Time::getMillisecondCounter() + feedDelayMs;

    notices = std::make_shared<NoticeExchange>();
    notices->editor = &editor;
}

NoticeBanner::~NoticeBanner()
{
    {
        const juce::ScopedLock lock (notices->noticeLock);
        notices->editor = nullptr;
    }
    notices->transfers.cancel();
}

void NoticeBanner::resized()
{
    bannerButton.setBounds (getLocalBounds());
}

std::unique_ptr<juce::AccessibilityHandler> NoticeBanner::LinkButton::createAccessibilityHandler()
{
    return AccessibleParts::linkHandler (*this, [this] { return banner.isShown(); });
}

void NoticeBanner::requestFeedWhenDue()
{
    if (audioProcessor.noticeDismissed || feedRequested || juce::Time::getMillisecondCounter() < feedStartTime)
        return;

    feedRequested = true;
    if (audioProcessor.isNetworkSwitchedOff())
        return;

    const auto feedURL = VendorServer::urlFor (NoticeFeed::feedPathFor (Platform::displayLanguage()));

    // At most one notice job per editor, queued or running.
    if (! notices->feedJobRunning.exchange (true))
        if (! audioProcessor.feedPool.add ([exchange = notices, feedURL] { NoticeFeed::fetchNoticeFeed (exchange, feedURL); }))
            notices->feedJobRunning = false;

    audioProcessor.pushUsageEvent (UsageEvents::noticeFeedRequested);
}

bool NoticeBanner::noticeJobEnded() const
{
    return feedRequested && ! notices->feedJobRunning && audioProcessor.feedPool.pendingJobs() == 0;
}

bool NoticeBanner::takeNotice()
{
    const juce::ScopedLock lock (notices->noticeLock);
    const auto* notice = notices->currentNotice.get();

    if (notice == nullptr || ! notice->image.isValid())
        return false;

    bannerVisible = true;
    bannerImage = notice->image;
    bannerButton.setTitle (notice->title);
    return true;
}

void NoticeBanner::deliverNoticeForTesting (std::unique_ptr<NoticeRecord> notice)
{
    {
        const juce::ScopedLock lock (notices->noticeLock);
        notices->currentNotice = std::move (notice);
    }
    editor.triggerAsyncUpdate();
    editor.handleUpdateNowIfNeeded();
}

void NoticeBanner::scroll()
{
    // The picture at its own width, squeezed or stretched to the strip's height, wrapping
    // around: one pixel further left each tick.
    const int width = bannerImage.getWidth();
    const int height = bannerImage.getHeight();
    const int start = bannerScrollOffset % width;
    const int firstPart = juce::jmin (width - start, stripWidth);

    {
        juce::Graphics g (tickerImage);
        g.fillAll (juce::Colour (0xff000000));
        g.drawImage (bannerImage, 0, 0, firstPart, stripHeight, start, 0, firstPart, height);
        if (firstPart < stripWidth)
            g.drawImage (bannerImage, firstPart, 0, stripWidth - firstPart, stripHeight, 0, 0, stripWidth - firstPart, height);
    }

    if (++bannerScrollOffset >= width)
        bannerScrollOffset = 0;
}

void NoticeBanner::buttonClicked (juce::Button*)
{
    const NoticeRecord* notice = nullptr;
    {
        const juce::ScopedLock lock (notices->noticeLock);
        notice = notices->currentNotice.get();
    }

    // Its page, title and size stay as published; nothing changes it once it is published.
    if (notice != nullptr)
    {
        audioProcessor.noticeDismissed = true;
        bannerVisible = false;
        openPage (*notice);
        audioProcessor.pushUsageEvent (UsageEvents::noticeBannerClicked);
    }
}
