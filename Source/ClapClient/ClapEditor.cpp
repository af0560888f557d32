/*
 * Puts the processor's editor inside a component that a CLAP host embeds in its own window. The
 * face decides the size: fitToEditor copies its transformed bounds after construction, a new scale
 * or a resize, and a resize also makes componentMovedOrResized ask the host to follow.
 */
#include "ClapClient/ClapEditor.h"

#include <cstring>

ClapEditor::ClapEditor (juce::AudioProcessor& processorIn, const clap_host_t& hostIn, const clap_host_gui_t* hostGuiIn, double scale)
    : processor (processorIn), host (hostIn), hostGui (hostGuiIn), editor (processor.createEditorIfNeeded())
{
    if (editor == nullptr)
        return;
    setOpaque (true);
    addAndMakeVisible (*editor);
    editor->setScaleFactor ((float) scale);
    fitToEditor();
    // Listening starts last, so the first scaling and fitting send the host no resize request.
    editor->addComponentListener (this);
}

ClapEditor::~ClapEditor()
{
    if (editor == nullptr)
        return;
    // The listener goes first so that teardown cannot call back here, and the processor must drop
    // its pointer before the reset deletes the editor.
    editor->removeComponentListener (this);
    processor.editorBeingDeleted (editor.get());
    editor.reset();
    removeFromDesktop();
}

const char* ClapEditor::windowApi() noexcept
{
   #if JUCE_WINDOWS
    return CLAP_WINDOW_API_WIN32;
   #else
    return CLAP_WINDOW_API_X11;
   #endif
}

void ClapEditor::setScale (double scale)
{
    if (editor != nullptr)
        editor->setScaleFactor ((float) scale);
    fitToEditor();
}

bool ClapEditor::setParent (const clap_window_t& parent)
{
    if (editor == nullptr || parent.api == nullptr || std::strcmp (parent.api, windowApi()) != 0 || parent.ptr == nullptr)
        return false;
    // The old native window is hidden and removed before a new one is made as a child of
    // parent.ptr.
    setVisible (false);
    removeFromDesktop();
    addToDesktop (0, parent.ptr);
    setVisible (true);
    return true;
}

void ClapEditor::show (bool visible) { setVisible (visible); }

// The window holds the face at its scale: the face's own size through its transform.
void ClapEditor::fitToEditor()
{
    if (editor == nullptr)
        return;
    const auto area = getLocalArea (editor.get(), editor->getLocalBounds());
    setSize (area.getWidth(), area.getHeight());
}

void ClapEditor::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (! wasResized)
        return;
    fitToEditor();
    if (hostGui != nullptr && hostGui->request_resize != nullptr)
        hostGui->request_resize (&host, width(), height());
}
