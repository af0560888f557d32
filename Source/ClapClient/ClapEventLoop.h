#pragma once

// Who runs the framework's message loop while an instance's editor is open (Linux). In a host
// that watches descriptors for its plug-ins (posix-fd-support), the host's main thread does:
// the loop's descriptors (its message queue, which also carries the editor's timer ticks, the
// X connection, our child processes' pipes) are registered with one such host at a time and
// served when it says they are ready. A host with timers only (timer-support) drives the loop
// with a timer instead. With neither, the library's own message thread goes on running it, as
// in the other formats without a host loop.

#include <clap/host.h>
#include <clap/plugin.h>

#include <memory>

class ClapEventLoop
{
public:
    // While it lives, `host` drives the loop if it can; made and destroyed on the host's main thread.
    explicit ClapEventLoop (const clap_host_t& host);
    ~ClapEventLoop();

    bool drivenByHost() const noexcept;

    // The plug-in's halves of the host's extensions; null where the platform has none.
    static const void* fdExtension() noexcept;
    static const void* timerExtension() noexcept;

private:
    struct Attachment;
    std::unique_ptr<Attachment> attachment;
};
