#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <mutex>
#include <vector>

// Stops transfers from another thread, at once: a closing window or a deleted instance must
// not wait for a slow server. Once cancelled it stays cancelled, and a transfer begun later
// ends before it connects.
class TransferCancellation final
{
public:
    TransferCancellation() = default;

    void cancel();
    bool isCancelled() const;

    // While alive, a cancel() also calls `wake`. The call happens under the signal's lock, so
    // `wake` may touch what the transfer owns until this object is gone.
    class Waker final
    {
    public:
        Waker (TransferCancellation&, std::function<void()> wake);
        ~Waker();

    private:
        friend class TransferCancellation;
        TransferCancellation& signal;
        std::function<void()> wake;
        JUCE_DECLARE_NON_COPYABLE (Waker)
    };

private:
    mutable std::mutex lock;
    bool cancelled = false;
    std::vector<Waker*> wakers;

    JUCE_DECLARE_NON_COPYABLE (TransferCancellation)
};
