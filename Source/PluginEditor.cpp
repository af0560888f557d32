#include "PluginEditor.h"

#include "gui/EmbeddedImages.h"
#include "gui/FaceReadings.h"
#include "dsp/GainLaw.h"
#include "state/ParameterIDs.h"
#include "platform/UserLocale.h"
#include "gui/Texts.h"

TandrelAudioProcessorEditor::TandrelAudioProcessorEditor (TandrelAudioProcessor& processorToEdit)
    : AudioProcessorEditor (processorToEdit),
      audioProcessor (processorToEdit),
      banner (processorToEdit.notices(), [this] (const NoticeRecord& notice) { showWebDialogWindow (notice.pageURL, notice.title, notice.width, notice.height); })
{
    // The typeface is process-wide: it also reaches the About panel and the update dialog.
    const auto typeface = Texts::typefaceFor (UserLocale::displayLanguage());
    if (typeface.isNotEmpty())
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypefaceName (typeface);

    customLookAndFeel = std::make_unique<CustomLookAndFeel>();

    const auto warnAboutParameter = [] (const juce::String& parameterID)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "ParamError", "paramID : " + parameterID);
    };

    // Each control is named after its parameter; the listeners find the parameter by name.
    const auto parameters = audioProcessor.getParameters();
    for (auto* parameter : parameters)
    {
        if (auto* switchParameter = dynamic_cast<juce::AudioParameterBool*> (parameter))
        {
            if (switchParameter->getParameterID() != ParameterIDs::enable)
            {
                warnAboutParameter (switchParameter->getParameterID());
                continue;
            }

            enableButton.setName (switchParameter->getName (100));
            addAndMakeVisible (enableButton);
            enableButton.setToggleState (true, juce::dontSendNotification);
            enableButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
            enableButton.addListener (this);
            enableButtonLookAndFeel = std::make_unique<CustomLookAndFeel_EnableBtn>();
            enableButton.setLookAndFeel (enableButtonLookAndFeel.get());
            enableButton.setWantsKeyboardFocus (false);
        }
        else if (auto* gainParameter = dynamic_cast<juce::AudioParameterFloat*> (parameter))
        {
            if (gainParameter->getParameterID() != ParameterIDs::gain)
            {
                warnAboutParameter (gainParameter->getParameterID());
                continue;
            }

            gainSlider.setName (gainParameter->getName (100));
            addAndMakeVisible (gainSlider);
            gainSlider.setSliderStyle (juce::Slider::LinearVertical);
            gainSlider.addListener (this);
            gainSlider.setRange (0.0, 1.0, 0.001);
            gainSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            gainSlider.setMouseDragSensitivity (500);
            gainSlider.setDoubleClickReturnValue (true, GainLaw::defaultValue); // Alt-click does the same
            gainSlider.setSliderSnapsToMousePosition (false);
            gainSlider.setLookAndFeel (customLookAndFeel.get());
        }
    }

    const auto logo = EmbeddedImages::logo();
    const auto setPictures = [&logo] (juce::ImageButton& button)
    {
        button.setImages (false, false, false, logo, 1.0f, juce::Colours::transparentBlack, logo, 1.0f,
                          juce::Colours::transparentBlack, logo, 1.0f, juce::Colours::transparentBlack, 0.0f);
    };

    addAndMakeVisible (logoButton);
    logoButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    logoButton.setToggleState (true, juce::dontSendNotification);
    logoButton.addListener (this);
    setPictures (logoButton);
    logoButton.setWantsKeyboardFocus (false);
    logoLookAndFeel = std::make_unique<CustomLookAndFeel_Logo>();
    logoButton.setLookAndFeel (logoLookAndFeel.get());

    addAndMakeVisible (banner);

    // The badge draws itself; its picture is only there because an image button without
    // one draws nothing.
    addAndMakeVisible (notificationButton);
    notificationButtonLookAndFeel = std::make_unique<CustomLookAndFeel_NoticationBtn>();
    notificationButton.setLookAndFeel (notificationButtonLookAndFeel.get());
    notificationButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    notificationButton.setToggleState (true, juce::dontSendNotification);
    notificationButton.addListener (this);
    notificationButton.setVisible (false);
    setPictures (notificationButton);

    // The first frame already shows the parameters; the timer only follows them from here.
    enableButton.setToggleState (audioProcessor.isEnabled(), juce::dontSendNotification);
    gainSlider.setValue (shownGainValue(), juce::dontSendNotification);

    addAndMakeVisible (leftMeterReading);
    addAndMakeVisible (rightMeterReading);
    nameForScreenReaders (Texts::languageFor (UserLocale::displayLanguage()));

    setSize (faceWidth, faceHeight);
    startTimer (timerPeriodMs);

    gainDisplayDb = GainLaw::decibelsForValue (shownGainValue());
    shownGainText = FaceReadings::gainDigits (gainDisplayDb);
    shownMeterLeft = audioProcessor.meterLeft.load (std::memory_order_relaxed);
    shownMeterRight = audioProcessor.meterRight.load (std::memory_order_relaxed);
    leftMeterReading.show (FaceReadings::levelBand (shownMeterLeft, accessibilityTexts));
    rightMeterReading.show (FaceReadings::levelBand (shownMeterRight, accessibilityTexts));
}

// The gain as it is mixed. The fader never gets a NaN: its value would never equal itself, and
// the fader would keep sending itself updates for ever.
double TandrelAudioProcessorEditor::shownGainValue() const
{
    return GainLaw::valueInUse (static_cast<double> (audioProcessor.dbMain->get()));
}

void TandrelAudioProcessorEditor::nameForScreenReaders (Texts::Language language)
{
    // Titles only: the controls' component names stay the parameters' names, which the
    // listeners look the parameters up by.
    accessibilityTexts = Texts::accessibilityTexts (language);
    setTitle (JucePlugin_Name);
    setDescription (accessibilityTexts.faceDescription);
    enableButton.setTitle (accessibilityTexts.enable);
    gainSlider.setTitle (accessibilityTexts.gain);
    logoButton.setTitle (Texts::aboutTexts (language).title);
    notificationButton.setTitle (Texts::updateTexts (language).title);
    leftMeterReading.setTitle (accessibilityTexts.leftLevel);
    rightMeterReading.setTitle (accessibilityTexts.rightLevel);

    // Read and set as the read-out shows the gain; a value set this way is one gesture, as a
    // drag is (the framework brackets it).
    gainSlider.textFromValueFunction = [] (double value) { return FaceReadings::gainWithUnit (value); };
    gainSlider.valueFromTextFunction = [this] (const juce::String& text)
    { return FaceReadings::parameterValueForGainText (text).value_or (gainSlider.getValue()); };
}

TandrelAudioProcessorEditor::~TandrelAudioProcessorEditor()
{
    stopTimer();

    for (juce::Component* control : std::initializer_list<juce::Component*> { &enableButton, &gainSlider, &notificationButton, &logoButton })
        control->setLookAndFeel (nullptr);
}

void TandrelAudioProcessorEditor::resized()
{
    const int strip = bannerStripHeight;
    const auto switchFrames = EmbeddedImages::enableButton();
    const auto logo = EmbeddedImages::logo();
    const auto track = EmbeddedImages::faderTrack();

    enableButton.setBounds (12, strip + 12, switchFrames.getWidth(), switchFrames.getHeight() / 2);
    logoButton.setBounds (85, strip + 12, logo.getWidth(), logo.getHeight());
    gainSlider.setBounds (166, strip + 62, track.getWidth(), track.getHeight());
    notificationButton.setBounds (226, strip + 6, 24, 24);
    leftMeterReading.setBounds (meterColumnArea (leftMeterX));
    rightMeterReading.setBounds (meterColumnArea (rightMeterX));

    const bool tall = getHeight() == faceHeight + bannerHeight;
    banner.setBounds (0, 0, tall ? faceWidth : 0, tall ? bannerHeight : 0);
}

void TandrelAudioProcessorEditor::timerCallback()
{
    // Host automation reaches the controls without sending anything back.
    enableButton.setToggleState (audioProcessor.isEnabled(), juce::dontSendNotification);
    const double gain = shownGainValue();
    gainSlider.setValue (gain, juce::dontSendNotification);
    gainDisplayDb = GainLaw::decibelsForValue (gain);

    // Framework workaround. Answers: on Linux Component::isShowing() asks the X server whether
    //     the window is minimised, a round trip at every tick; an embedded editor's never is.
    // Found in: JUCE 7.0.5. Proved by: benchmarks/IdleHostBenchmarks.cpp (an open editor's
    //     idle cost), tests/hosts/IdleHostTests.cpp (IdleEditor).
    // So: on a window, visible.
    if (! isVisible() || getPeer() == nullptr)
        return;

    notificationButton.setVisible (audioProcessor.updateAvailable.load());

    banner.tick();

    const bool resizedBefore = sizeChangedLastTick;
    sizeChangedLastTick = false;
    if (banner.isShown() && bannerStripHeight < bannerHeight)
    {
        bannerStripHeight = bannerHeight;
        setSize (faceWidth, faceHeight + bannerHeight);
        sizeChangedLastTick = true;
    }
    else if (! banner.isShown() && bannerStripHeight > 0)
    {
        bannerStripHeight = 0;
        setSize (faceWidth, faceHeight);
        sizeChangedLastTick = true;
    }

    // The window system resizes the window after the repaint that a new size asks for, and
    // what falls outside the old size then is lost: the whole face is drawn again a tick later.
    if (resizedBefore)
        repaint();
    repaintWhatChanged();
}

void TandrelAudioProcessorEditor::repaintWhatChanged()
{
    // Only what differs from what the window last showed is drawn again: an idle window then
    // costs next to nothing. The controls and the banner repaint themselves when their state
    // changes, and a new size repaints everything.

    const auto takeIn = [this] (auto& shown, const auto& now, juce::Rectangle<int> area)
    {
        if (now == shown)
            return false;
        shown = now;
        repaint (area);
        return true;
    };
    takeIn (shownGainText, FaceReadings::gainDigits (gainDisplayDb), ledArea());
    if (takeIn (shownMeterLeft, audioProcessor.meterLeft.load (std::memory_order_relaxed), meterColumnArea (leftMeterX)))
        leftMeterReading.show (FaceReadings::levelBand (shownMeterLeft, accessibilityTexts));
    if (takeIn (shownMeterRight, audioProcessor.meterRight.load (std::memory_order_relaxed), meterColumnArea (rightMeterX)))
        rightMeterReading.show (FaceReadings::levelBand (shownMeterRight, accessibilityTexts));
}

juce::AudioProcessorParameter* TandrelAudioProcessorEditor::parameterNamed (const juce::String& name) const
{
    const auto parameters = audioProcessor.getParameters();
    for (auto* parameter : parameters)
        if (parameter->getName (100) == name)
            return parameter;
    return nullptr;
}

juce::AudioParameterFloat* TandrelAudioProcessorEditor::parameterForSlider (const juce::Slider& slider) const
{
    return dynamic_cast<juce::AudioParameterFloat*> (parameterNamed (slider.getName()));
}

void TandrelAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    auto* parameter = parameterForSlider (*slider);
    if (parameter == nullptr || slider != &gainSlider)
        return;

    const auto value = static_cast<float> (slider->getValue());
    if (juce::approximatelyEqual (value, parameter->get()))
        return;

    *parameter = value; // snaps to the parameter's steps and notifies the host
}

void TandrelAudioProcessorEditor::sliderDragStarted (juce::Slider* slider)
{
    if (auto* parameter = parameterForSlider (*slider))
        parameter->beginChangeGesture();
}

void TandrelAudioProcessorEditor::sliderDragEnded (juce::Slider* slider)
{
    if (auto* parameter = parameterForSlider (*slider))
        parameter->endChangeGesture();
}

void TandrelAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button == &logoButton || button == &notificationButton)
    {
        showAboutDialog();
        return;
    }

    auto* parameter = dynamic_cast<juce::AudioParameterBool*> (parameterNamed (button->getName()));
    if (parameter != nullptr && button == &enableButton)
    {
        // The gesture brackets the click even when the value does not change.
        parameter->beginChangeGesture();
        const bool on = button->getToggleState();
        if (on != (audioProcessor.isEnabled()))
            parameter->setValueNotifyingHost (on ? 1.0f : 0.0f);
        parameter->endChangeGesture();
    }
}
