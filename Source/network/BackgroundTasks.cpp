#include "network/BackgroundTasks.h"

#include "platform/Platform.h"
#include "network/UsageEvents.h"
#include "network/VendorServer.h"

#include <juce_data_structures/juce_data_structures.h>

BackgroundTasks::BackgroundTasks (std::atomic<bool>& updateFlag, const juce::AudioProcessor::WrapperType& pluginFormat)
    : updateAvailable (updateFlag), format (pluginFormat)
{
}

void BackgroundTasks::start()
{
    if (started.exchange (true))
        return;

    try
    {
        logThread = std::thread ([this] { runUsageLog(); });
        push (UsageEvents::instanceStarted);
        updateThread = std::thread ([this] { checkForUpdate(); });
    }
    catch (const std::system_error&)
    {
        // The instance cannot be made: send what is queued, end what started, then fail.
        stop();
        throw;
    }
}

bool BackgroundTasks::bothFinished() const
{
    return (logFinished || ! logThread.joinable()) && (updateFinished || ! updateThread.joinable());
}

void BackgroundTasks::stop()
{
    {
        // Under the lock, so the log loop cannot miss the wake-up between its test and its wait.
        const std::lock_guard<std::mutex> lock (eventMutex);
        stopping = true;
    }
    eventCondition.notify_all();

    {
        std::unique_lock<std::mutex> lock (eventMutex);
        eventCondition.wait_until (lock, std::chrono::steady_clock::now() + stopDeadline, [this] { return bothFinished(); });
    }
    transfers.cancel();

    if (logThread.joinable())
        logThread.join();

    if (updateThread.joinable())
        updateThread.join();
}

void BackgroundTasks::stopForExit()
{
    // Nothing more is sent: the transfers are cut off and what is queued is dropped.
    {
        const std::lock_guard<std::mutex> lock (eventMutex);
        stopping = true;
    }
    eventCondition.notify_all();
    transfers.cancel();

    bool ended = false;
    {
        std::unique_lock<std::mutex> lock (eventMutex);
        ended = eventCondition.wait_until (lock, std::chrono::steady_clock::now() + exitDeadline, [this] { return bothFinished(); });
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
}

void BackgroundTasks::push (std::int32_t code)
{
    {
        const std::lock_guard<std::mutex> lock (eventMutex);
        eventQueue.push_back (code);
    }
    eventCondition.notify_one();
}

void BackgroundTasks::runUsageLog()
{
    for (;;)
    {
        std::int32_t code = 0;
        {
            std::unique_lock<std::mutex> lock (eventMutex);
            eventCondition.wait (lock, [this] { return stopping || ! eventQueue.empty(); });

            // What was queued before the stop is still sent, in order, until the deadline.
            if (stopping && (eventQueue.empty() || transfers.isCancelled()))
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

void BackgroundTasks::sendUsageEvent (std::int32_t code)
{
    if (! UsageEvents::recordInSettingsFile (code))
        return;

    const auto addresses = juce::MACAddress::getAllAddresses();
    if (addresses.isEmpty())
        return;

    const auto body = UsageEvents::requestBody (addresses.getFirst().toString(), Platform::countryCode(), code, format);

    // The server's answer changes nothing: its body is not read.
    WebRequest request;
    request.url = VendorServer::urlFor ("/api/log.php");
    request.postData = juce::MemoryBlock (body.toRawUTF8(), body.getNumBytesAsUTF8());
    request.timeoutMs = VendorServer::timeoutMs;
    request.totalTimeoutMs = VendorServer::totalTimeoutMs;
    fetch (request, transfers);
}

void BackgroundTasks::checkForUpdate()
{
    WebRequest request;
    request.url = VendorServer::urlFor ("/tandrel_update.php?v=" + juce::String (JucePlugin_VersionString));
    request.timeoutMs = VendorServer::timeoutMs;
    request.totalTimeoutMs = VendorServer::totalTimeoutMs;
    const auto reply = fetch (request, transfers);

    // 202 is the server's only way of saying that a newer version exists.
    updateAvailable.exchange (reply.answered && reply.statusCode == 202);

    {
        const std::lock_guard<std::mutex> lock (eventMutex);
        updateFinished = true;
    }
    eventCondition.notify_all();
}
