#pragma once

// The open notice dialog and its parts, found as a user sees them: the window on the screen,
// its page area and its OK button.

#include "noticepage/NoticePageView.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace NoticeDialogParts
{
inline juce::DialogWindow* openDialog()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int index = 0; index < desktop.getNumComponents(); ++index)
        if (auto* dialog = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (index)); dialog != nullptr && dialog->isVisible())
            return dialog;
    return nullptr;
}

template <typename Part>
Part* partOf (juce::DialogWindow& dialog)
{
    for (auto* child : dialog.getContentComponent()->getChildren())
        if (auto* part = dynamic_cast<Part*> (child))
            return part;
    return nullptr;
}

inline NoticePageView* browserIn (juce::DialogWindow& dialog) { return partOf<NoticePageView> (dialog); }
inline juce::TextButton* okButtonIn (juce::DialogWindow& dialog) { return partOf<juce::TextButton> (dialog); }
} // namespace NoticeDialogParts
