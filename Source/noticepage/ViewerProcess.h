#pragma once

// The notice page's viewer process and the two pipes to it. Reads and writes never block; the
// only wait is for the process to end, and it has a bound.

#include "noticepage/NoticePageProtocol.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class ViewerProcess final
{
public:
    using Reading = NoticePageProtocol::Reading;

    // How long the viewer gets to end on its own once the dialog closes (a few milliseconds
    // are usual), and then after it has been killed: together within the quarter second a
    // closing dialog may take. A killed viewer that takes longer is reaped once it has ended.
    static constexpr int gracefulEndMs = 100;
    static constexpr int killedEndMs = 50;

    // Starts the program with the window to show the page in and the page's address; null
    // when it cannot be started.
    static std::unique_ptr<ViewerProcess> start (const juce::File& program, unsigned long window, const juce::String& address);

    // Tells the viewer to leave and waits a bounded time for it: killed if it does not, and
    // reaped later if it takes longer still.
    ~ViewerProcess();

    // Calls back on the message thread whenever the viewer has written or closed its end.
    void whenReadable (std::function<void()> callback);

    // The whole lines that have arrived. Reads a bounded amount each time, so that a viewer
    // that writes without end cannot hold the message thread.
    Reading readLines (std::vector<std::string>& lines);

    // False when the whole line could not be written at once: the viewer is not reading.
    bool send (const std::string& line);

    pid_t processId() const noexcept { return process; }

    // For a viewer that cannot be understood: no time to end on its own.
    void killNow();

private:
    ViewerProcess (pid_t processToUse, int commandsToUse, int eventsToUse);

    // Waits, at most this long, for the process to end, and reaps it.
    bool endsWithin (int milliseconds);

    pid_t process;
    int processHandle, commands, events;
    NoticePageProtocol::LineReader received;

    JUCE_DECLARE_NON_COPYABLE (ViewerProcess)
};
