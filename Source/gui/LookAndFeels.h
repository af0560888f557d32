#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The gain fader: the track picture with the silver cap over it.
class CustomLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    CustomLookAndFeel();

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                     float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    // Where the cap's top edge goes for a thumb position, as the fader draws it.
    static int capTopFor (float sliderPos, float maxSliderPos, int thumbRadius, int capHalfHeight);
};

// The enable switch: the off or the lit frame of the push-button picture.
class CustomLookAndFeel_EnableBtn final : public juce::LookAndFeel_V4
{
public:
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool isEnabled,
                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

// The logo: its picture, at the screen's resolution.
class CustomLookAndFeel_Logo final : public juce::LookAndFeel_V4
{
public:
    void drawImageButton (juce::Graphics&, juce::Image*, int imageX, int imageY, int imageW, int imageH,
                          const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton&) override;
};

// The update badge: a red disc with a white exclamation mark, the same in every state.
class CustomLookAndFeel_NoticationBtn final : public juce::LookAndFeel_V4
{
public:
    void drawImageButton (juce::Graphics&, juce::Image*, int imageX, int imageY, int imageW, int imageH,
                          const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton&) override;
};
