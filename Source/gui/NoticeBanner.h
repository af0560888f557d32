#pragma once

#include "network/NoticeService.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The notice banner along the top of the face. Two seconds after the editor opens it asks for
// the vendor's notice; once a notice has arrived with its picture, it shows (the editor makes
// room for its strip), the picture scrolls one pixel a tick, and a click opens the notice page.
// It owns the exchange with the notice job, which wakes it when the notice arrives.
class NoticeBanner final : public juce::Component, private juce::Button::Listener, private juce::AsyncUpdater
{
public:
    // `openPage` shows a clicked notice's page.
    NoticeBanner (NoticeService&, std::function<void (const NoticeRecord&)> openPage);

    // Lets go of the notice job without waiting: it touches nothing of the banner from here on,
    // and its downloads stop at once.
    ~NoticeBanner() override;

    // From the editor's timer while the window shows: asks for the notice once it is due, and
    // moves the picture on while the strip is laid out.
    void tick();

    // Whether the strip should show (a notice arrived, not yet clicked), and with what.
    bool isShown() const noexcept { return bannerVisible; }
    bool hasPicture() const noexcept { return bannerImage.isValid(); }
    juce::int32 scrollOffset() const noexcept { return bannerScrollOffset; }

    juce::ImageButton& button() noexcept { return bannerButton; }

    void paint (juce::Graphics&) override;
    void resized() override;
    // A screen reader meets the strip's button, not the strip.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override { return createIgnoredAccessibilityHandler (*this); }

    static constexpr int stripWidth = 256;
    static constexpr int stripHeight = 30;
    static constexpr juce::uint32 feedDelayMs = 2000;

private:
    friend struct EditorInspector; // tests: the feed's timing and a notice handed over

    void buttonClicked (juce::Button*) override;
    void handleAsyncUpdate() override;

    void requestFeedWhenDue();
    // Takes in a notice that has arrived; true when it has a picture to show.
    bool takeNotice();
    // One pixel further left, wrapping around.
    void scroll();

    // The notice is asked for at this time (Time::getMillisecondCounter).
    void askForFeedAt (juce::uint32 millisecondCounter) noexcept { feedStartTime = millisecondCounter; }
    bool feedWasRequested() const noexcept { return feedRequested; }
    // The feed was asked for and its job has ended.
    bool noticeJobEnded() const;
    // A notice with its picture, handed over as the notice job hands it over.
    void deliverNoticeForTesting (std::unique_ptr<NoticeRecord> notice);

    NoticeService& service;
    std::function<void (const NoticeRecord&)> openPage;

    // Reads as a link named with the notice's title, while the strip shows.
    class LinkButton final : public juce::ImageButton
    {
    public:
        explicit LinkButton (NoticeBanner& b) : banner (b) {}
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    private:
        NoticeBanner& banner;
    };

    LinkButton bannerButton { *this };
    juce::Image tickerImage;
    juce::Image bannerImage;
    // Shared with the notice job, which runs on the service's feed pool.
    std::shared_ptr<NoticeExchange> notices;
    juce::int32 bannerScrollOffset = 0;
    juce::uint32 feedStartTime = 0;
    bool feedRequested = false;
    bool bannerVisible = false;

    JUCE_DECLARE_NON_COPYABLE (NoticeBanner)
};
