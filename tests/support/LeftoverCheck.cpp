#include "LeftoverCheck.h"

#include "Eventually.h"
#include "ProcessInspection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <sstream>
#include <typeinfo>

#if defined(__has_feature)
 #if __has_feature(thread_sanitizer)
  #define TANDREL_UNDER_THREAD_SANITIZER 1
 #endif
#endif
#if defined(__SANITIZE_THREAD__)
 #define TANDREL_UNDER_THREAD_SANITIZER 1
#endif

namespace
{
// ThreadSanitizer starts a thread and a symbolizer process of its own when first needed and
// keeps them to the end; under it only windows and modal components are counted. The other
// builds count threads and child processes too.
#if TANDREL_UNDER_THREAD_SANITIZER
constexpr bool countsThreadsAndProcesses = false;
#else
constexpr bool countsThreadsAndProcesses = true;
#endif

// Threads the framework starts once, on first use, and keeps for the life of the process (the
// name is checked in the framework by cmake/FrameworkFixes.cmake).
bool livesAsLongAsTheProcess (const std::string& threadName)
{
    return threadName == TANDREL_FRAMEWORK_TIMER_THREAD_NAME;
}

bool onTheMessageThread()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager != nullptr && messageManager->isThisTheMessageThread();
}
} // namespace

void LeftoverCheck::OnTestStart (const ::testing::TestInfo&)
{
    threadsAtStart = ProcessInspection::threads();
    childrenAtStart = ProcessInspection::childProcesses();
}

std::string LeftoverCheck::describeLeftovers() const
{
    std::ostringstream leftovers;

    if (onTheMessageThread())
    {
        if (const auto modal = juce::ModalComponentManager::getInstance()->getNumModalComponents(); modal > 0)
            leftovers << modal << " modal component(s); ";

        auto& desktop = juce::Desktop::getInstance();
        for (int index = 0; index < desktop.getNumComponents(); ++index)
            if (auto* component = desktop.getComponent (index))
                leftovers << "window \"" << component->getName() << "\" (" << typeid (*component).name() << "); ";
    }

    if (! countsThreadsAndProcesses)
        return leftovers.str();

    for (const auto& [thread, name] : ProcessInspection::threads())
        if (threadsAtStart.count (thread) == 0 && ! livesAsLongAsTheProcess (name))
            leftovers << "thread " << thread << " \"" << name << "\"; ";

    for (const auto child : ProcessInspection::childProcesses())
        if (childrenAtStart.count (child) == 0)
        {
            const auto fields = ProcessInspection::statFieldsOf (child);
            leftovers << "child process " << child << " (state " << (fields.empty() ? "gone" : fields.front()) << "); ";
        }

    return leftovers.str();
}

void LeftoverCheck::OnTestEnd (const ::testing::TestInfo&)
{
    const auto settled = [this] { return describeLeftovers().empty(); };
    const bool clean = onTheMessageThread() ? Eventually::holdsWhilePumping (settled, std::chrono::seconds (20))
                                            : Eventually::holds (settled, std::chrono::seconds (20));
    if (clean)
        return;

    // Still inside the test's result: this fails the test that left them, by its name.
    ADD_FAILURE() << "the test left behind: " << describeLeftovers();

    if (onTheMessageThread())
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        Eventually::drainMessages();
    }
}
