#include "platform/ProcessExit.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace ProcessExit
{
namespace
{
// Neither is ever destroyed: the exit handler may run after every static destructor of this
// library that was installed before it.
std::mutex& registryLock()
{
    static auto* lock = new std::mutex();
    return *lock;
}

std::vector<std::function<void()>*>& registry()
{
    static auto* stops = new std::vector<std::function<void()>*>();
    return *stops;
}

// Under the lock: an instance being deleted on another thread meanwhile waits in its
// unregistration until its background work has been stopped here.
void stopEveryLiveInstance()
{
    const std::lock_guard<std::mutex> guard (registryLock());
    for (auto* stop : registry())
        (*stop)();
    registry().clear();
}

void installExitHandlerOnce()
{
    static const bool installed = []
    {
        // The string pool exists before the handler is installed, so the handler runs before
        // it is destroyed.
        [[maybe_unused]] const juce::Identifier pooledName ("ProcessExit");
        return std::atexit (stopEveryLiveInstance) == 0;
    }();
    (void) installed;
}
} // namespace

Registration::Registration (std::function<void()> stopForExit) : stop (std::move (stopForExit))
{
    installExitHandlerOnce();
    const std::lock_guard<std::mutex> guard (registryLock());
    registry().push_back (&stop);
}

Registration::~Registration()
{
    const std::lock_guard<std::mutex> guard (registryLock());
    auto& stops = registry();
    stops.erase (std::remove (stops.begin(), stops.end(), &stop), stops.end());
}
} // namespace ProcessExit
