/*
 * Lets a CLAP host's main thread run JUCE's message loop on Linux and BSD; elsewhere the class has
 * no effect. The constructor looks up the host's two extensions and makes an Attachment, which
 * registers either the loop's descriptors, through the shared DescriptorHosts, or one timer. The
 * host then calls back through fdExtension or timerExtension, and both callbacks claim the message
 * thread before serving events. Destroying the Attachment undoes its registration.
 */
#include "ClapClient/ClapEventLoop.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>

#if JUCE_LINUX || JUCE_BSD
 #include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>
 #include <juce_events/native/juce_linux_EventLoopInternal.h>

 #include <clap/ext/posix-fd-support.h>
 #include <clap/ext/timer-support.h>

 #include <algorithm>
 #include <vector>

namespace
{
// A host that drives the loop with timers only turns it this often: the editor's 33 ms tick
// and the X events are served no later than that.
constexpr std::uint32_t hostTimerPeriodMs = 15;

// JUCE ties its components and timers to one message thread, so the calling thread must hold that
// role before it touches the loop. When it already does, nothing changes.
void takeOverAsMessageThread()
{
    if (auto* manager = juce::MessageManager::getInstance(); ! manager->isThisTheMessageThread())
        manager->setCurrentThreadAsMessageThread();
}

template <typename Extension>
const Extension* hostExtension (const clap_host_t& host, const char* id)
{
    return host.get_extension != nullptr ? static_cast<const Extension*> (host.get_extension (&host, id)) : nullptr;
}
} // namespace

// The open editors' hosts that watch descriptors, and the one the loop's descriptors are
// registered with (the first). Main thread only.
class DescriptorHosts final : private juce::LinuxEventLoopInternal::Listener
{
public:
    DescriptorHosts() { juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this); }
    ~DescriptorHosts() override { juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this); }

    // Everything is unregistered and registered again around the change. With a host already
    // present the descriptors end up with that same host, since registerAll uses the front entry.
    void add (const clap_host_t& host, const clap_host_posix_fd_support_t& support)
    {
        unregisterAll();
        hosts.push_back ({ &host, &support });
        registerAll();
    }

    // The order matters: unregisterAll finds the support pointer in the host's entry, so it must
    // run before the entry is erased. registerAll then hands the descriptors to the next host in
    // the list, if there is one.
    void remove (const clap_host_t& host)
    {
        unregisterAll();
        hosts.erase (std::remove_if (hosts.begin(), hosts.end(), [&] (const Entry& e) { return e.host == &host; }), hosts.end());
        registerAll();
    }

private:
    struct Entry
    {
        const clap_host_t* host;
        const clap_host_posix_fd_support_t* support;
    };

    // The loop has gained or lost a descriptor, so the host's set is rebuilt from the current
    // list.
    void fdCallbacksChanged() override
    {
        unregisterAll();
        registerAll();
    }

    void registerAll()
    {
        if (hosts.empty())
            return;
        const auto& [host, support] = hosts.front();
        // Only descriptors the host accepted are remembered, so unregisterAll gives back exactly
        // those.
        for (const int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            if (support->register_fd (host, fd, CLAP_POSIX_FD_READ | CLAP_POSIX_FD_ERROR))
                registered.push_back (fd);
        registeredWith = host;
    }

    void unregisterAll()
    {
        // With nothing registered, registeredWith is null and matches no entry, so a repeated call
        // does no harm.
        for (const auto& entry : hosts)
            if (entry.host == registeredWith)
                for (const int fd : registered)
                    entry.support->unregister_fd (entry.host, fd);
        registered.clear();
        registeredWith = nullptr;
    }

    std::vector<Entry> hosts;
    std::vector<int> registered;
    const clap_host_t* registeredWith = nullptr;
};

struct ClapEventLoop::Attachment
{
    // Descriptors win over timers: timers stays null when fds is given, even if the host has both.
    // A timer the host refuses also sets it back to null, which drivesLoop then reports.
    Attachment (const clap_host_t& hostIn, const clap_host_posix_fd_support_t* fds, const clap_host_timer_support_t* timersIn)
        : host (hostIn), timers (fds == nullptr ? timersIn : nullptr)
    {
        takeOverAsMessageThread();
        if (fds != nullptr)
        {
            descriptorHosts->add (host, *fds);
            watchesDescriptors = true;
        }
        else if (timers != nullptr && ! timers->register_timer (&host, hostTimerPeriodMs, &timer))
            timers = nullptr;
    }

    ~Attachment()
    {
        if (watchesDescriptors)
            descriptorHosts->remove (host);
        if (timers != nullptr)
            timers->unregister_timer (&host, timer);
    }

    bool drivesLoop() const noexcept { return watchesDescriptors || timers != nullptr; }

    const clap_host_t& host;
    const clap_host_timer_support_t* timers;
    clap_id timer = CLAP_INVALID_ID;
    bool watchesDescriptors = false;
    // First: the library's own message thread stops while any host drives the loop.
    juce::SharedResourcePointer<juce::HostDrivenEventLoop> hostDriven;
    // One object shared by the Attachments alive at the same time: the first creates it and the
    // last one's end deletes it.
    juce::SharedResourcePointer<DescriptorHosts> descriptorHosts;
};

ClapEventLoop::ClapEventLoop (const clap_host_t& host)
{
    const auto* fds = hostExtension<clap_host_posix_fd_support_t> (host, CLAP_EXT_POSIX_FD_SUPPORT);
    // An extension with a missing function counts as absent. A host without unregister_fd, for
    // example, falls back to its timers.
    if (fds != nullptr && (fds->register_fd == nullptr || fds->unregister_fd == nullptr))
        fds = nullptr;
    const auto* timers = hostExtension<clap_host_timer_support_t> (host, CLAP_EXT_TIMER_SUPPORT);
    if (timers != nullptr && (timers->register_timer == nullptr || timers->unregister_timer == nullptr))
        timers = nullptr;
    if (fds != nullptr || timers != nullptr)
        attachment = std::make_unique<Attachment> (host, fds, timers);
    // A host that refused the timer drives nothing; dropping the Attachment also releases its hold
    // on hostDriven.
    if (attachment != nullptr && ! attachment->drivesLoop())
        attachment.reset();
}

ClapEventLoop::~ClapEventLoop() = default;

bool ClapEventLoop::drivenByHost() const noexcept { return attachment != nullptr; }

const void* ClapEventLoop::fdExtension() noexcept
{
    // The host calls this through a C interface, which an exception must not cross, so the
    // callback swallows them. Only the callback of the descriptor that is ready runs.
    static const clap_plugin_posix_fd_support_t extension {
        [] (const clap_plugin_t*, int fd, clap_posix_fd_flags_t)
        {
            try
            {
                takeOverAsMessageThread();
                juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
            }
            catch (...)
            {
            }
        }
    };
    return &extension;
}

const void* ClapEventLoop::timerExtension() noexcept
{
    // The timer id is not looked at: a tick serves the one loop the library has, whichever
    // instance's timer fired.
    static const clap_plugin_timer_support_t extension {
        [] (const clap_plugin_t*, clap_id)
        {
            try
            {
                takeOverAsMessageThread();
                juce::SharedResourcePointer<juce::HostDrivenEventLoop>()->processPendingEvents();
            }
            catch (...)
            {
            }
        }
    };
    return &extension;
}

#else

// Elsewhere the framework's own message loop serves the editor.
struct ClapEventLoop::Attachment
{
};

ClapEventLoop::ClapEventLoop (const clap_host_t&) {}
ClapEventLoop::~ClapEventLoop() = default;
bool ClapEventLoop::drivenByHost() const noexcept { return false; }
const void* ClapEventLoop::fdExtension() noexcept { return nullptr; }
const void* ClapEventLoop::timerExtension() noexcept { return nullptr; }

#endif
