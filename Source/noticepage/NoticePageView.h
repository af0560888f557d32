#pragma once

// Framework guard (Source/FrameworkGuards/README.md). Answers: WebBrowserComponent on Linux runs WebKit in a
//     copy of the host's process and lets a page navigate before asking;
//     XEmbedComponent::setClient leaves a moment unwatched, and answers a resize of its client
//     from the message loop through a plain pointer to itself (deleted by then, the host crashes).
// Found in: JUCE 7.0.5 (Debian's juce-modules-source).
// Proved by: tests/editor/WebDialogTests.cpp, NoticePageFaultTests.cpp,
//     NoticePageEmbeddingTests.cpp.

// The notice page on Linux: a component whose area shows the page of our viewer program
// (tandrel-notice-page, beside the plug-in's own library), started with exec and embedded
// through XEmbed. The plug-in decides every navigation; the viewer only asks and obeys.

#include "noticepage/ViewerProcess.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>
#include <sys/types.h>

class NoticePageView : public juce::Component
{
public:
    NoticePageView();
    ~NoticePageView() override; // ends the viewer within closingBound, whatever it does

    // Starts a viewer for the address (ending one already running).
    void goToURL (const juce::String& address);

    // Asked before every navigation of the page, the first one included: true lets it go on.
    virtual bool pageAboutToLoad (const juce::String& newURL);
    virtual void pageFinishedLoading (const juce::String& url);
    // Escape pressed while the page has the keyboard focus.
    virtual void escapePressedInPage();

    void resized() override;

    // The viewer process while one runs, or 0.
    pid_t viewerProcess() const noexcept;

    // The program the plug-in starts; an empty file restores the one beside the library.
    static void replaceProgramForTesting (const juce::File& program);
    static juce::File viewerProgram();

private:
    // One embedding per viewer: the framework's keeps the window of a viewer that has gone.
    std::unique_ptr<juce::XEmbedComponent> embedding;
    std::unique_ptr<ViewerProcess> viewer;

    void viewerHasNews();
    bool handleMessage (const std::string& line);
    void stopViewer();
};
