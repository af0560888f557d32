#include "noticepage/NoticePageView.h"

#include "noticepage/NoticePageProtocol.h"
#include "text/StrictUtf8.h"

namespace
{
juce::File& programReplacement()
{
    static juce::File program;
    return program;
}
} // namespace

NoticePageView::NoticePageView() = default;

NoticePageView::~NoticePageView()
{
    stopViewer();
}

juce::File NoticePageView::viewerProgram()
{
    if (programReplacement() != juce::File())
        return programReplacement();
    // The plug-in's own library (the program itself for the Standalone).
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("tandrel-notice-page");
}

void NoticePageView::replaceProgramForTesting (const juce::File& program) { programReplacement() = program; }

pid_t NoticePageView::viewerProcess() const noexcept { return viewer != nullptr ? viewer->processId() : 0; }

void NoticePageView::goToURL (const juce::String& address)
{
    stopViewer();

    embedding = std::make_unique<juce::XEmbedComponent> (true);
    addAndMakeVisible (*embedding);
    embedding->setBounds (getLocalBounds());

    viewer = ViewerProcess::start (viewerProgram(), embedding->getHostWindowID(), address);
    if (viewer == nullptr)
    {
        embedding.reset(); // no viewer: the page area stays empty
        return;
    }
    // The framework's event loop gathers every ready callback before it calls the first, and
    // an earlier one may delete this view (the host closing the window): the later one then
    // finds it gone.
    viewer->whenReadable ([self = juce::Component::SafePointer<NoticePageView> (this)]
    {
        if (self != nullptr)
            self->viewerHasNews();
    });
}

void NoticePageView::viewerHasNews()
{
    if (viewer == nullptr)
        return;

    std::vector<std::string> lines;
    const auto reading = viewer->readLines (lines);

    juce::Component::SafePointer<NoticePageView> self (this);
    for (const auto& line : lines)
    {
        if (! handleMessage (line))
        {
            if (self != nullptr && viewer != nullptr)
            {
                viewer->killNow();
                stopViewer();
            }
            return;
        }
        if (self == nullptr || viewer == nullptr)
            return;
    }

    // It ended, or cannot be understood: the page area stays empty.
    if (reading == ViewerProcess::Reading::broken)
        viewer->killNow();
    if (reading != ViewerProcess::Reading::open)
    {
        stopViewer();
        return;
    }

    // The framework sizes the viewer's window to the page area when the window appears, and
    // follows its later changes only from the moment after that: a size the toolkit gives its
    // window in between would stay, leaving most of the area empty. By the time the viewer
    // speaks, its window exists; its size is set again.
    if (embedding != nullptr)
        embedding->updateEmbeddedBounds();
}

// False when the line is no message of ours or the viewer cannot take the answer.
bool NoticePageView::handleMessage (const std::string& line)
{
    using NoticePageProtocol::Kind;
    const auto message = NoticePageProtocol::parse (line);
    if (! message || ! StrictUtf8::isStrictUtf8 (message->address))
        return false;

    const auto address = juce::String::fromUTF8 (message->address.data(), static_cast<int> (message->address.size()));
    switch (message->kind)
    {
        case Kind::navigate:
        {
            juce::Component::SafePointer<NoticePageView> self (this);
            const bool allowed = pageAboutToLoad (address);
            if (self == nullptr || viewer == nullptr)
                return true;
            return viewer->send (NoticePageProtocol::format ({ allowed ? Kind::allow : Kind::refuse, message->question, {} }));
        }
        case Kind::loaded: pageFinishedLoading (address); return true;
        case Kind::escape: escapePressedInPage(); return true;
        case Kind::allow:
        case Kind::refuse: return false; // the viewer's to read, not to say
    }
    return false;
}

void NoticePageView::stopViewer()
{
    // The page's window leaves the dialog while the viewer still owns it.
    if (embedding != nullptr)
    {
        embedding->removeClient(); // no later event of that window reaches the embedding
        removeChildComponent (embedding.get());

        // The framework answers a resize of the embedded window later, from the message loop,
        // through a plain pointer to the embedding; a resize heard in the same turn as the
        // viewer's end is answered after the embedding would have gone. It goes once what is
        // queued by now has run.
        juce::MessageManager::callAsync ([retired = std::shared_ptr<juce::XEmbedComponent> (std::move (embedding))] {});
    }
    viewer.reset();
}

bool NoticePageView::pageAboutToLoad (const juce::String&) { return true; }
void NoticePageView::pageFinishedLoading (const juce::String&) {}

void NoticePageView::escapePressedInPage()
{
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        static_cast<juce::Component*> (window)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
}

void NoticePageView::resized()
{
    if (embedding != nullptr)
        embedding->setBounds (getLocalBounds());
}
