#include "NoticePageView.h"

#include "NoticePageProtocol.h"

#include "ChildReaper.h"
#include "StrictUtf8.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
juce::File& programReplacement()
{
    static juce::File program;
    return program;
}

void closeIfOpen (int& fd)
{
    if (fd >= 0)
        close (fd);
    fd = -1;
}
} // namespace

// The viewer process and the two pipes to it. Reads and writes never block; the only wait
// is for the process to end, and it has a bound.
class NoticePageView::Viewer
{
public:
    enum class Reading
    {
        open,
        ended,  // the viewer closed its end: it has ended or is ending
        broken  // it sent more than a message can be
    };

    static std::unique_ptr<Viewer> start (const juce::File& program, unsigned long window, const juce::String& address)
    {
        int commands[2] = { -1, -1 }, events[2] = { -1, -1 };
        if (pipe2 (commands, O_CLOEXEC) != 0)
            return {};
        if (pipe2 (events, O_CLOEXEC) != 0)
        {
            closeIfOpen (commands[0]);
            closeIfOpen (commands[1]);
            return {};
        }

        // The viewer gets its two pipe ends and nothing else of the host's: no open file,
        // socket or device, no blocked or ignored signal.
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init (&files);
        posix_spawn_file_actions_adddup2 (&files, commands[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2 (&files, events[1], STDOUT_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        posix_spawn_file_actions_addclosefrom_np (&files, STDERR_FILENO + 1);
#endif
        // A process group of its own, so that a viewer that has to be killed takes whatever
        // it started with it.
        posix_spawnattr_t attributes;
        ChildReaper::initialiseSpawnAttributes (attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup (&attributes, 0);

        const auto path = program.getFullPathName().toStdString();
        const auto windowText = std::to_string (window);
        const auto addressText = address.toStdString();
        char* const arguments[] = { const_cast<char*> (path.c_str()), const_cast<char*> (windowText.c_str()),
                                    const_cast<char*> (addressText.c_str()), nullptr };
        pid_t process = 0;
        const int failure = posix_spawn (&process, path.c_str(), &files, &attributes, arguments, environ);
        posix_spawn_file_actions_destroy (&files);
        posix_spawnattr_destroy (&attributes);

        closeIfOpen (commands[0]);
        closeIfOpen (events[1]);
        if (failure != 0) // missing, not executable, no resources
        {
            closeIfOpen (commands[1]);
            closeIfOpen (events[0]);
            return {};
        }

        fcntl (commands[1], F_SETFL, fcntl (commands[1], F_GETFL) | O_NONBLOCK);
        fcntl (events[0], F_SETFL, fcntl (events[0], F_GETFL) | O_NONBLOCK);
        return std::unique_ptr<Viewer> (new Viewer (process, commands[1], events[0]));
    }

    ~Viewer()
    {
        if (events >= 0)
            juce::LinuxEventLoop::unregisterFdCallback (events);
        // The end of its input tells the viewer to leave.
        closeIfOpen (commands);
        closeIfOpen (events);

        if (! endsWithin (gracefulEndMs))
        {
            kill (-process, SIGKILL);
            // Ending a large process takes a while on a busy machine; nothing waits longer.
            if (! endsWithin (killedEndMs) && processHandle >= 0)
            {
                ChildReaper::reapWhenEnded (process, processHandle); // once it has ended
                processHandle = -1;
            }
        }
        closeIfOpen (processHandle);
    }

    // Calls back on the message thread whenever the viewer has written or closed its end.
    void whenReadable (std::function<void()> callback)
    {
        juce::LinuxEventLoop::registerFdCallback (events, [callback = std::move (callback)] (int) { callback(); });
    }

    // The whole lines that have arrived. Reads a bounded amount each time, so that a viewer
    // that writes without end cannot hold the message thread.
    Reading readLines (std::vector<std::string>& lines)
    {
        char bytes[4096];
        for (int chunk = 0; chunk < 16; ++chunk)
        {
            const auto count = read (events, bytes, sizeof bytes);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            if (count <= 0)
                return Reading::ended;

            received.append (bytes, static_cast<std::size_t> (count));
            while (auto line = received.nextLine())
                lines.push_back (std::move (*line));
            if (received.overflowed())
                return Reading::broken;
        }
        return Reading::open;
    }

    // False when the whole line could not be written at once: the viewer is not reading.
    bool send (const std::string& line)
    {
        ssize_t written;
        do
            written = write (commands, line.data(), line.size());
        while (written < 0 && errno == EINTR);
        return written == static_cast<ssize_t> (line.size());
    }

    pid_t processId() const noexcept { return process; }

    // For a viewer that cannot be understood: no time to end on its own.
    void killNow() { kill (-process, SIGKILL); }

private:
    Viewer (pid_t processToUse, int commandsToUse, int eventsToUse)
        : process (processToUse), processHandle (ChildReaper::openProcessHandle (processToUse)), commands (commandsToUse), events (eventsToUse)
    {
    }

    // Waits, at most this long, for the process to end, and reaps it.
    bool endsWithin (int milliseconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
        for (;;)
        {
            const auto reaped = waitpid (process, nullptr, WNOHANG);
            if (reaped == process || (reaped < 0 && errno == ECHILD)) // ECHILD: the host reaped it
                return true;

            const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                return false;

            if (processHandle >= 0)
            {
                pollfd ended { processHandle, POLLIN, 0 };
                poll (&ended, 1, static_cast<int> (left));
            }
            else // a kernel without process handles: look again shortly
            {
                std::this_thread::sleep_for (std::chrono::milliseconds (std::min<long long> (left, 2)));
            }
        }
    }

    pid_t process;
    int processHandle, commands, events;
    NoticePageProtocol::LineReader received;
};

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

    viewer = Viewer::start (viewerProgram(), embedding->getHostWindowID(), address);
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
    if (reading == Viewer::Reading::broken)
        viewer->killNow();
    if (reading != Viewer::Reading::open)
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
    embedding.reset();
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
