#pragma once

// The open notice dialog and its parts, found as a user sees them: the modal window, its page
// area and its OK button.

#include "NoticePage/NoticePageView.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace NoticeDialogParts
{
inline juce::DialogWindow* openDialog()
{
    return dynamic_cast<juce::DialogWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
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
