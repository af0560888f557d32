/*
 * Supplies accessibility handlers for a meter, read as a read-only text value, and for a button
 * that reads as a link. Both get their content through functions called at each query, so nothing
 * has to be pushed into a handler when the text or the link's presence changes. For a meter, the
 * new words are stored first and the change is announced second, because a screen reader answers
 * the event by asking for the text.
 */
#include "gui/AccessibleParts.h"

namespace
{
class ReadOnlyText final : public juce::AccessibilityTextValueInterface
{
public:
    explicit ReadOnlyText (std::function<juce::String()> textToRead) : text (std::move (textToRead)) {}

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return text(); }
    // Does nothing on purpose: the interface requires it, but the value comes from the meter
    // alone.
    void setValueAsString (const juce::String&) override {}

private:
    std::function<juce::String()> text;
};

class LinkHandler final : public juce::AccessibilityHandler
{
public:
    // The press action holds the button by reference, so the handler must not outlive it. That
    // holds while the button's component owns the handler.
    LinkHandler (juce::Button& buttonToWrap, std::function<bool()> presence)
        : AccessibilityHandler (buttonToWrap, juce::AccessibilityRole::hyperlink,
                                juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press,
                                                                        [&buttonToWrap] { buttonToWrap.triggerClick(); })),
          isPresent (std::move (presence))
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        const auto state = AccessibilityHandler::getCurrentState();
        // An ignored state takes the link out of the accessibility tree without the handler being
        // rebuilt.
        return isPresent() ? state : state.withIgnored();
    }

private:
    std::function<bool()> isPresent;
};
} // namespace

MeterReading::MeterReading()
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
}

void MeterReading::show (const juce::String& band)
{
    // Callers may pass the same words as often as they like; only a change is announced.
    if (band == shownBand)
        return;

    shownBand = band;
    // There is no handler while the component is in no window. The words are stored all the same
    // and are read once somebody asks.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

std::unique_ptr<juce::AccessibilityHandler> MeterReading::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::progressBar, juce::AccessibilityActions(),
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<ReadOnlyText> (
                                                             [this] { return shownBand; }) });
}

namespace AccessibleParts
{
std::unique_ptr<juce::AccessibilityHandler> linkHandler (juce::Button& button, std::function<bool()> isPresent)
{
    return std::make_unique<LinkHandler> (button, std::move (isPresent));
}
} // namespace AccessibleParts
