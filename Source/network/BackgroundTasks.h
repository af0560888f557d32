#pragma once

#include "network/JobThread.h"
#include "network/transfer/TransferCancellation.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <thread>

// An instance's two background threads, their queue and their cancellation: one update check,
// and the usage-event log. Network, file and time-out failures are silent: nothing is shown,
// nothing retried. Stopping waits for neither beyond a short deadline: a host closing a
// session must not stall on the vendor's server.
class BackgroundTasks final
{
public:
    // `updateAvailable` is set once the vendor's server reports a newer version; `format` is
    // the instance's plug-in format, which the usage events report.
    BackgroundTasks (std::atomic<bool>& updateAvailable, const juce::AudioProcessor::WrapperType& format);

    // Starts both threads and queues event 1; throws what the thread start throws, with
    // whatever had started ended again.
    void start();

    // The update check and the events queued so far go on for stopDeadline; then the transfers
    // under way are cut off, the events left are dropped, and both threads are joined.
    void stop();

    // For a process exiting with the instance alive: everything is cut off at once, and both
    // threads are joined if they leave their work within exitDeadline.
    void stopForExit();

    static constexpr std::chrono::milliseconds stopDeadline { 300 };
    static constexpr std::chrono::milliseconds exitDeadline { 500 };

    // Queues a usage event for the log thread; any thread but the audio thread.
    void push (std::int32_t code);

private:
    void sendUsageEvent (std::int32_t code);
    void checkForUpdate();

    std::atomic<bool>& updateAvailable;
    const juce::AudioProcessor::WrapperType& format;

    bool updateCheckEndsBy (std::chrono::steady_clock::time_point deadline) const;

    std::atomic<bool> started { false };
    TransferCancellation transfers;
    JobThread usageLog; // the events, one after another
    std::thread updateThread; // ends with its one request
    std::future<void> updateChecked;

    JUCE_DECLARE_NON_COPYABLE (BackgroundTasks)
};
