#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The parts of the face a screen reader needs and the framework does not give. The meters are
// painted by the editor, so each gets a component of its own that paints nothing and takes no
// click, only there to be read.
class MeterReading final : public juce::Component
{
public:
    MeterReading();

    // The words for the column as it is shown now; a screen reader hears of changes.
    void show (const juce::String& band);

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    juce::String shownBand;
};

namespace AccessibleParts
{
// A button that reads as a link: pressed through accessibility as a click. `isPresent` says
// whether it is there for a screen reader at all.
std::unique_ptr<juce::AccessibilityHandler> linkHandler (juce::Button&, std::function<bool()> isPresent);
} // namespace AccessibleParts
