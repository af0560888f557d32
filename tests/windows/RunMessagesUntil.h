#pragma once

#include <juce_events/juce_events.h>

// Runs the host's message loop until `done` holds, or a generous bound passes (Wine can be
// slow to bring a window up on a busy machine); false when the bound passed first.
template <typename Condition>
bool runMessagesUntil (Condition&& done)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    return true;
}
