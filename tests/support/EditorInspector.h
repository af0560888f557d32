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
    void makeFeedDue() { editor.feedStartTime = juce::Time::getMillisecondCounter(); }
    bool feedRequested() const { return editor.feedRequested; }

    // The feed was asked for and its jobs (the feed's, then the picture's) have all ended.
    bool feedJobsEnded() const
    {
        return editor.feedRequested && ! editor.feedJobRunning && (editor.feedPool == nullptr || editor.feedPool->getNumJobs() == 0);
    }

    juce::ToggleButton& enableButton() { return editor.enableButton; }
    juce::Slider& gainSlider() { return editor.gainSlider; }
    juce::ImageButton& logoButton() { return editor.logoButton; }
    juce::ImageButton& notificationButton() { return editor.notificationButton; }
    juce::ImageButton& bannerButton() { return editor.bannerButton; }
    juce::AlertWindow* aboutWindow() { return editor.aboutWindow.get(); }
    juce::AlertWindow* updateWindow() { return editor.updateWindow.get(); }

    // A notice whose picture has arrived, handed over as the feed jobs do.
    void deliverNotice (juce::Image picture, int width = 600, int height = 400,
                        const juce::String& pageURL = "http://127.0.0.1:1/notice.html")
    {
        {
            const juce::ScopedLock lock (editor.noticeLock);
            editor.currentNotice = std::make_unique<NoticeRecord>();
            editor.currentNotice->pageURL = pageURL;
            editor.currentNotice->title = "Notice";
            editor.currentNotice->width = width;
            editor.currentNotice->height = height;
            editor.currentNotice->image = picture;
        }
        editor.handleAsyncUpdate();
    }

    TandrelAudioProcessorEditor& editor;
};
