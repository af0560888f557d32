#pragma once

#include "gui/AccessibleParts.h"
#include "gui/DialogHost.h"
#include "gui/LookAndFeels.h"
#include "gui/NoticeBanner.h"
#include "PluginProcessor.h"
#include "gui/Texts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The plug-in's window: the enable switch, the gain fader with its LED read-out, the level
// meters, the logo, the update badge and, while a notice is current, the banner strip.
class TandrelAudioProcessorEditor final : public juce::AudioProcessorEditor,
                                          public juce::Slider::Listener,
                                          public juce::Timer,
                                          public juce::Button::Listener
{
public:
    explicit TandrelAudioProcessorEditor (TandrelAudioProcessor&);
    ~TandrelAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void timerCallback() override;
    void buttonClicked (juce::Button*) override;

    static constexpr int faceWidth = 256;
    static constexpr int faceHeight = 408;
    static constexpr int bannerHeight = NoticeBanner::stripHeight;
    static constexpr int timerPeriodMs = 33;
    static constexpr juce::uint32 feedDelayMs = NoticeBanner::feedDelayMs;

    // The notice banner along the top of the face.
    NoticeBanner& noticeBanner() noexcept { return banner; }

    // The About panel, the update dialog or the notice page while one is shown, else null.
    juce::TopLevelWindow* shownDialog() const noexcept { return dialogs.shown(); }

private:
    friend struct EditorInspector; // tests

    // The logo's and the badge's click: the update question first while an update waits,
    // else the About panel.
    void showAboutDialog();
    void openAboutPanel (const Texts::AboutTexts& about);
    void showUpdateDialog (Texts::Language language, const Texts::AboutTexts& about);
    // The end of the update dialog: 1 "Yes", 2 "No", 0 Escape.
    void finishUpdateDialog (int answer, const Texts::AboutTexts& about);
    // The notice dialog: the notice's page at the feed's size, with an OK button.
    void showWebDialogWindow (const juce::String& pageURL, const juce::String& title, juce::int32 width, juce::int32 height);
    void drawLedNumber (juce::Graphics&, int y, const juce::String& text);
    void drawLedGlyph (juce::Graphics&, int x, int y, juce::juce_wchar character);
    void drawMeterColumn (juce::Graphics&, int x, double meterStep);
    void repaintWhatChanged();
    void nameForScreenReaders (Texts::Language);
    double shownGainValue() const;
    juce::Rectangle<int> ledArea() const;
    juce::Rectangle<int> meterColumnArea (int x) const;
    juce::AudioParameterFloat* parameterForSlider (const juce::Slider&) const;
    juce::AudioProcessorParameter* parameterNamed (const juce::String& name) const;

    TandrelAudioProcessor& audioProcessor;
    std::unique_ptr<CustomLookAndFeel> customLookAndFeel;
    juce::ToggleButton enableButton;
    std::unique_ptr<CustomLookAndFeel_Logo> logoLookAndFeel;
    juce::ImageButton logoButton;
    juce::Slider gainSlider;
    double gainDisplayDb = 0.0;
    std::unique_ptr<CustomLookAndFeel_EnableBtn> enableButtonLookAndFeel;
    juce::ImageButton notificationButton;
    std::unique_ptr<CustomLookAndFeel_NoticationBtn> notificationButtonLookAndFeel;
    NoticeBanner banner;
    juce::int32 bannerStripHeight = 0; // 0 until the banner's strip is laid out

    // The painted meters, for screen readers, in the language the editor opened in.
    MeterReading leftMeterReading;
    MeterReading rightMeterReading;
    Texts::AccessibilityTexts accessibilityTexts;

    // Where the read-out and the meters sit on the face, below the banner strip.
    static constexpr int ledLeft = 161;
    static constexpr int ledTop = 368;
    static constexpr int leftMeterX = 34;
    static constexpr int rightMeterX = 104;
    static constexpr int meterTop = 87;

    // What the window shows: taken in by the timer, which repaints a part only when it
    // changes. The read-out has one decimal, with a point whatever the host's locale says
    // (printf would follow it).
    bool sizeChangedLastTick = false;
    juce::String shownGainText;
    double shownMeterLeft = 0.0;
    double shownMeterRight = 0.0;

    // Last: closed, with the shield it lays over the face, before anything else goes.
    DialogHost dialogs { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TandrelAudioProcessorEditor)
};
