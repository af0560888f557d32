#pragma once

#include "PluginEditor.h"

// Reaches into an editor where a test must see or set what a user cannot: the timer tick on
// demand, the strip's layout and the controls; the banner's state through its own interface.
struct EditorInspector
{
    explicit EditorInspector (TandrelAudioProcessorEditor& e) : editor (e) {}

    void tick() { editor.timerCallback(); }
    int bannerStripHeight() const { return editor.bannerStripHeight; }
    bool bannerVisible() const { return banner().isShown(); }
    juce::int32 bannerScrollOffset() const { return banner().scrollOffset(); }
    const juce::Image& tickerImage() const { return banner().tickerImage; }
    void makeFeedDue() { makeFeedDueIn (0); }
    void makeFeedDueIn (int milliseconds) { banner().askForFeedAt (juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds); }
    bool feedRequested() const { return banner().feedWasRequested(); }

    // The feed was asked for and its notice job has ended.
    bool feedJobsEnded() const { return banner().noticeJobEnded(); }

    juce::ToggleButton& enableButton() { return editor.enableButton; }
    juce::Slider& gainSlider() { return editor.gainSlider; }
    juce::ImageButton& logoButton() { return editor.logoButton; }
    juce::ImageButton& notificationButton() { return editor.notificationButton; }
    juce::ImageButton& bannerButton() { return banner().button(); }

    // A notice whose picture has arrived, handed over as the notice job does.
    void deliverNotice (juce::Image picture, int width = 600, int height = 400,
                        const juce::String& pageURL = "http://127.0.0.1:1/notice.html")
    {
        auto notice = std::make_unique<NoticeRecord>();
        notice->pageURL = pageURL;
        notice->title = "Notice";
        notice->width = width;
        notice->height = height;
        notice->image = picture;
        banner().deliverNoticeForTesting (std::move (notice));
    }

    NoticeBanner& banner() const { return editor.noticeBanner(); }

    TandrelAudioProcessorEditor& editor;
};
