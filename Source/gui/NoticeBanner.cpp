/*
 * Takes the notice strip from the request to the click. The tick asks the service for a notice,
 * the answer arrives in the shared exchange, and an async update takes the picture over on the
 * message thread. Each later tick draws the next scroll position into an off-screen strip, which
 * paint copies out. The exchange is shared with a job on another thread, so its current notice is
 * read and replaced under its lock.
 */
#include "gui/NoticeBanner.h"

#include "gui/AccessibleParts.h"

NoticeBanner::NoticeBanner (NoticeService& noticeService, std::function<void (const NoticeRecord&)> showPage)
    : service (noticeService), openPage (std::move (showPage))
{
    addAndMakeVisible (bannerButton);
    bannerButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    bannerButton.setToggleState (true, juce::dontSendNotification);
    bannerButton.addListener (this);

    tickerImage = juce::Image (juce::Image::ARGB, stripWidth, stripHeight, true, juce::NativeImageType());
    feedStartTime = juce::Time::getMillisecondCounter() + feedDelayMs;

    notices = std::make_shared<NoticeExchange>();
    // Set before the exchange is handed to the service, so no lock is needed yet.
    notices->banner = this;
}

NoticeBanner::~NoticeBanner()
{
    {
        // The back-pointer goes first and the pending update last: an update triggered through the
        // pointer after the cancel would be left waiting on a destroyed banner.
        const juce::ScopedLock lock (notices->noticeLock);
        notices->banner = nullptr;
    }
    notices->transfers.cancel();
    cancelPendingUpdate();
}

void NoticeBanner::paint (juce::Graphics& g)
{
    if (! hasPicture())
        return;
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImage (tickerImage, 0, 0, stripWidth, stripHeight, 0, 0, stripWidth, stripHeight);
}

void NoticeBanner::tick()
{
    requestFeedWhenDue();

    // The request above runs even at height 0, since the strip gets its room only after a notice
    // has come. The picture test also protects scroll, which divides by the picture's width.
    if (getHeight() > 0 && hasPicture())
    {
        scroll();
        repaint();
    }
}

void NoticeBanner::handleAsyncUpdate()
{
    takeNotice();
}

void NoticeBanner::resized()
{
    bannerButton.setBounds (getLocalBounds());
}

std::unique_ptr<juce::AccessibilityHandler> NoticeBanner::LinkButton::createAccessibilityHandler()
{
    // The function is asked at each state query, so the link disappears for a screen reader as
    // soon as a click clears bannerVisible.
    return AccessibleParts::linkHandler (*this, [this] { return banner.isShown(); });
}

void NoticeBanner::requestFeedWhenDue()
{
    // The dismissal is kept in the service, so it also holds for another banner that uses the same
    // one.
    if (service.noticeDismissed || feedRequested || juce::Time::getMillisecondCounter() < feedStartTime)
        return;

    // Nothing here sets this back, so a request that brings no notice is not repeated.
    feedRequested = true;
    service.requestNotice (notices);
}

bool NoticeBanner::noticeJobEnded() const
{
    // An idle pool alone proves nothing, as it is also idle before the request.
    return feedRequested && ! notices->feedJobRunning && service.feedPool.pendingJobs() == 0;
}

bool NoticeBanner::takeNotice()
{
    const juce::ScopedLock lock (notices->noticeLock);
    const auto* notice = notices->currentNotice.get();

    // A notice without a valid picture leaves the strip as it was.
    if (notice == nullptr || ! notice->image.isValid())
        return false;

    bannerVisible = true;
    // Copying an image shares its pixels by reference count, so this is cheap.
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
    // Triggers the update and runs it within this call, so the notice has been taken in on return.
    triggerAsyncUpdate();
    handleUpdateNowIfNeeded();
}

void NoticeBanner::scroll()
{
    // The picture at its own width, squeezed or stretched to the strip's height, wrapping
    // around: one pixel further left each tick.
    const int width = bannerImage.getWidth();
    const int height = bannerImage.getHeight();
    // The remainder keeps the offset inside a new picture narrower than the last. With a width of
    // 300 and an offset of 100, the first part is 200 pixels wide and the other 56 of the strip
    // come from the picture's left edge.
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
        // Held only to fetch the pointer, so the lock is free again while openPage runs.
        const juce::ScopedLock lock (notices->noticeLock);
        notice = notices->currentNotice.get();
    }

    // Its page, title and size stay as published; nothing changes it once it is published.
    if (notice != nullptr)
    {
        // Cleared first, so that anything openPage sets off already finds isShown() false.
        bannerVisible = false;
        service.dismiss();
        openPage (*notice);
    }
}
