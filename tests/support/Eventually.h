#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// Waiting for an event, never for a time. Each wait ends as soon as its condition holds; the
// bound only ends a wait whose event never comes, and is generous enough for a machine whose
// cores are busy with something else.
namespace Eventually
{
inline constexpr std::chrono::milliseconds bound { 60000 };

// Takes `step` between looks at the condition until it holds or the limit has passed.
template <typename Condition, typename Step>
bool holdsAfterSteps (Condition&& condition, std::chrono::milliseconds limit, Step&& step)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        step();
    }
    return true;
}

// Polls a condition set by another thread.
template <typename Condition>
bool holds (Condition&& condition, std::chrono::milliseconds limit = bound)
{
    return holdsAfterSteps (condition, limit, [] { std::this_thread::sleep_for (std::chrono::milliseconds (5)); });
}

// Runs the message loop until a condition holds (message thread only).
template <typename Condition>
bool holdsWhilePumping (Condition&& condition, std::chrono::milliseconds limit = bound)
{
    return holdsAfterSteps (condition, limit, [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (5); });
}

// Dispatches every message posted before the call, and what those post in turn for a few
// rounds: a marker posted behind them runs only once they have.
inline bool drainMessages (int rounds = 3)
{
    for (int round = 0; round < rounds; ++round)
    {
        auto reached = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([reached] { *reached = true; });
        if (! holdsWhilePumping ([&reached] { return reached->load(); }))
            return false;
    }
    return true;
}
} // namespace Eventually
