// The processor's two background threads: one update check, and the usage-event log.
// Network, file and time-out failures are silent: nothing is shown, nothing retried.
// Deleting the instance waits for neither beyond a short deadline: a host closing a session
// must not stall on the vendor's server.

#include "Platform.h"
#include "PluginProcessor.h"
#include "UsageEvents.h"
#include "VendorServer.h"
#include "WebTransfer.h"

#include <juce_data_structures/juce_data_structures.h>

void TandrelAudioProcessor::startBackgroundTasks()
{
    if (networkOff || threadsStarted.exchange (true))
        return;

    try
    {
        logThread = std::thread ([this] { runUsageLog(); });
        pushUsageEvent (UsageEvents::instanceStarted);
        updateThread = std::thread ([this] { checkForUpdate(); });
    }
    catch (const std::system_error&)
    {
        // The instance cannot be made: send what is queued, end what started, then fail.
        stopBackgroundTasks();
        throw;
    }
}

void TandrelAudioProcessor::stopBackgroundTasks()
{
    {
        // Under the lock, so the log loop cannot miss the wake-up between its test and its wait.
        const std::lock_guard<std::mutex> lock (eventMutex);
        stopThreads = true;
    }
    eventCondition.notify_all();

    // The update check and the events queued so far go on while the deadline allows; then the
    // transfers under way are cut off and the events left are dropped.
    {
        std::unique_lock<std::mutex> lock (eventMutex);
        eventCondition.wait_until (lock, std::chrono::steady_clock::now() + backgroundTasksDeadline, [this]
        {
            return (logFinished || ! logThread.joinable()) && (updateFinished || ! updateThread.joinable());
        });
    }
    backgroundTransfers.cancel();

    if (logThread.joinable())
        logThread.join();

    if (updateThread.joinable())
        updateThread.join();
}

void TandrelAudioProcessor::stopBackgroundTasksForExit()
{
    // Nothing more is sent: the transfers are cut off and what is queued is dropped.
    {
        const std::lock_guard<std::mutex> lock (eventMutex);
        stopThreads = true;
    }
    eventCondition.notify_all();
    backgroundTransfers.cancel();

    bool ended = false;
    {
        std::unique_lock<std::mutex> lock (eventMutex);
        ended = eventCondition.wait_until (lock, std::chrono::steady_clock::now() + exitDeadline, [this]
        {
            return (logFinished || ! logThread.joinable()) && (updateFinished || ! updateThread.joinable());
        });
    }

    // Both have left their work: joined, so that nothing of theirs runs on under the exit
    // handlers. A thread held beyond the deadline is left as it is.
    if (ended)
    {
        if (logThread.joinable())
            logThread.join();
        if (updateThread.joinable())
            updateThread.join();
    }

    feedPool.stopWithin (exitDeadline);
}

void TandrelAudioProcessor::pushUsageEvent (std::int32_t code)
{
    if (networkOff)
        return;

    {
        const std::lock_guard<std::mutex> lock (eventMutex);
        eventQueue.push_back (code);
    }
    eventCondition.notify_one();
}

void TandrelAudioProcessor::runUsageLog()
{
    for (;;)
    {
        std::int32_t code = 0;
        {
            std::unique_lock<std::mutex> lock (eventMutex);
            eventCondition.wait (lock, [this] { return stopThreads || ! eventQueue.empty(); });

            // What was queued before the stop is still sent, in order, until the deadline.
            if (stopThreads && (eventQueue.empty() || backgroundTransfers.isCancelled()))
            {
                logFinished = true;
                lock.unlock();
                eventCondition.notify_all();
                return;
            }

            code = eventQueue.front();
            eventQueue.pop_front();
        }

        sendUsageEvent (code);
    }
}

void TandrelAudioProcessor::sendUsageEvent (std::int32_t code)
{
    if (! UsageEvents::recordInSettingsFile (code))
        return;

    const auto addresses = juce::MACAddress::getAllAddresses();
    if (addresses.isEmpty())
        return;

    const auto body = UsageEvents::requestBody (addresses.getFirst().toString(), Platform::countryCode(), code, wrapperType);

    // The server's answer changes nothing: its body is not read.
    WebRequest request;
    request.url = VendorServer::urlFor ("/api/log.php");
    request.postData = juce::MemoryBlock (body.toRawUTF8(), body.getNumBytesAsUTF8());
    request.timeoutMs = VendorServer::timeoutMs;
    fetch (request, backgroundTransfers);
}

void TandrelAudioProcessor::checkForUpdate()
{
    WebRequest request;
    request.url = VendorServer::urlFor ("/tandrel_update.php?v=" + juce::String (JucePlugin_VersionString));
    request.timeoutMs = VendorServer::timeoutMs;
    const auto reply = fetch (request, backgroundTransfers);

    // 202 is the server's only way of saying that a newer version exists.
    updateAvailable.exchange (reply.answered && reply.statusCode == 202);

    {
        const std::lock_guard<std::mutex> lock (eventMutex);
        updateFinished = true;
    }
    eventCondition.notify_all();
}
