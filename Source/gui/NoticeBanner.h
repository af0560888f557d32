#pragma once

#include "NoticeFeed.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class TandrelAudioProcessor;

// The notice banner along the top of the face. Two seconds after the editor opens it asks for
// the vendor's notice; once a notice has arrived with its picture, the picture scrolls one
// pixel a tick in the strip, and a click opens the notice page. It owns the exchange with the
// notice job. The editor lays it out, draws its strip (see stripImage) and drives it from its
// timer; the component itself is the strip's invisible button.
class NoticeBanner final : public juce::Component, private juce::Button::Listener
{
public:
    // `editor` is woken (triggerAsyncUpdate) when a notice arrives, and then calls takeNotice.
    // `openPage` shows a clicked notice's page.
    NoticeBanner (TandrelAudioProcessor&, juce::AsyncUpdater& editor, std::function<void (const NoticeRecord&)> openPage);

    // Lets go of the notice job without waiting: it touches nothing of the editor from here on,
    // and its downloads stop at once.
    ~NoticeBanner() override;

    // From the editor's timer while the window shows: asks for the notice once it is due.
    void requestFeedWhenDue();

    // Takes in a notice that has arrived; true when it has a picture to show.
    bool takeNotice();

    // One pixel further left, wrapping around.
    void scroll();

    // Whether the strip should show (a notice arrived, not yet clicked), and with what.
    bool isShown() const noexcept { return bannerVisible; }
    bool hasPicture() const noexcept { return bannerImage.isValid(); }
    const juce::Image& stripImage() const noexcept { return tickerImage; }
    juce::int32 scrollOffset() const noexcept { return bannerScrollOffset; }

    juce::ImageButton& button() noexcept { return bannerButton; }

    void resized() override;
    // A screen reader meets the strip's button, not the strip.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override { return createIgnoredAccessibilityHandler (*this); }

    static constexpr int stripWidth = 256;
    static constexpr int stripHeight = 30;
    static constexpr juce::uint32 feedDelayMs = 2000;

private:
    friend struct EditorInspector; // tests: the feed's timing and a notice handed over

    void buttonClicked (juce::Button*) override;

    // The notice is asked for at this time (Time::getMillisecondCounter).
    void askForFeedAt (juce::uint32 millisecondCounter) noexcept { feedStartTime = millisecondCounter; }
    bool feedWasRequested() const noexcept { return feedRequested; }
    // The feed was asked for and its job has ended.
    bool noticeJobEnded() const;
    // A notice with its picture, handed over as the notice job hands it over.
    void deliverNoticeForTesting (std::unique_ptr<NoticeRecord> notice);

    TandrelAudioProcessor& audioProcessor;
    juce::AsyncUpdater& editor;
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
    // Shared with the notice job, which runs on the processor's feed pool.
    std::shared_ptr<NoticeExchange> notices;
    juce::int32 bannerScrollOffset = 0;
    juce::uint32 feedStartTime = 0;
    bool feedRequested = false;
    bool bannerVisible = false;

    JUCE_DECLARE_NON_COPYABLE (NoticeBanner)
};
