#pragma once

#include "PluginEditor.h"

// Reaches into an editor where a test must see or set what a user cannot: the banner
// strip's state, the feed's start time, and the timer tick on demand.
struct EditorInspector
{
    explicit EditorInspector (TandrelAudioProcessorEditor& e) : editor (e) {}

    void tick() { editor.timerCallback(); }
    int bannerStripHeight() const { return editor.bannerStripHeight; }
    bool bannerVisible() const { return editor.bannerVisible; }
    juce::int32 bannerScrollOffset() const { return editor.bannerScrollOffset; }
    const juce::Image& tickerImage() const { return editor.tickerImage; }
    void makeFeedDue() { makeFeedDueIn (0); }
    void makeFeedDueIn (int milliseconds) { editor.feedStartTime = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds; }
    bool feedRequested() const { return editor.feedRequested; }

    // The feed was asked for and its jobs (the feed's, then the picture's) have all ended.
    bool feedJobsEnded() const
    {
        return editor.feedRequested && ! editor.notices->feedJobRunning && editor.audioProcessor.feedPool.pendingJobs() == 0;
    }

    juce::ToggleButton& enableButton() { return editor.enableButton; }
    juce::Slider& gainSlider() { return editor.gainSlider; }
    juce::ImageButton& logoButton() { return editor.logoButton; }
    juce::ImageButton& notificationButton() { return editor.notificationButton; }
    juce::ImageButton& bannerButton() { return editor.bannerButton; }

    // A notice whose picture has arrived, handed over as the feed jobs do.
    void deliverNotice (juce::Image picture, int width = 600, int height = 400,
                        const juce::String& pageURL = "http://127.0.0.1:1/notice.html")
    {
        {
            const juce::ScopedLock lock (editor.notices->noticeLock);
            auto& notice = editor.notices->currentNotice;
            notice = std::make_unique<NoticeRecord>();
            notice->pageURL = pageURL;
            notice->title = "Notice";
            notice->width = width;
            notice->height = height;
            notice->image = picture;
        }
        editor.handleAsyncUpdate();
    }

    TandrelAudioProcessorEditor& editor;
};
