/*
 * Keeps the cancelled flag and the list of live wakers under one mutex, so destroying a waker
 * waits for a cancel() in progress.
 */
#include "network/transfer/TransferCancellation.h"

#include <algorithm>

void TransferCancellation::cancel()
{
    // Held while the wakers run, so a wake function that called isCancelled() or ended a Waker
    // here would deadlock.
    const std::lock_guard<std::mutex> guard (lock);
    cancelled = true;
    for (auto* waker : wakers)
        waker->wake();
}

bool TransferCancellation::isCancelled() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return cancelled;
}

TransferCancellation::Waker::Waker (TransferCancellation& signalToFollow, std::function<void()> wakeFunction)
    : signal (signalToFollow), wake (std::move (wakeFunction))
{
    const std::lock_guard<std::mutex> guard (signal.lock);
    // Registering after a cancel calls nothing, so a transfer must check isCancelled() once its
    // waker exists.
    signal.wakers.push_back (this);
}

TransferCancellation::Waker::~Waker()
{
    const std::lock_guard<std::mutex> guard (signal.lock);
    signal.wakers.erase (std::remove (signal.wakers.begin(), signal.wakers.end(), this), signal.wakers.end());
}
