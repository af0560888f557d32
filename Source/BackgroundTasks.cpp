// The processor's two background threads: one update check, and the usage-event log.
// Network, file and time-out failures are silent: nothing is shown, nothing retried.

#include "Platform.h"
#include "PluginProcessor.h"
#include "UsageEvents.h"
#include "VendorServer.h"

#include <juce_data_structures/juce_data_structures.h>

void TandrelAudioProcessor::startBackgroundTasks()
{
    if (threadsStarted.exchange (true))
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

    if (logThread.joinable())
        logThread.join();

    if (updateThread.joinable())
        updateThread.join();
}

void TandrelAudioProcessor::pushUsageEvent (std::int32_t code)
{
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

            // Everything queued before the stop is still sent, in order.
            if (stopThreads && eventQueue.empty())
                return;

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

    juce::StringPairArray responseHeaders;
    int statusCode = 0;
    const auto url = VendorServer::urlFor ("/api/log.php").withPOSTData (juce::MemoryBlock (body.toRawUTF8(), body.getNumBytesAsUTF8()));

    // Opened and dropped unread: the server's answer changes nothing.
    url.createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inPostData)
                               .withConnectionTimeoutMs (VendorServer::timeoutMs)
                               .withResponseHeaders (&responseHeaders)
                               .withStatusCode (&statusCode));
}

void TandrelAudioProcessor::checkForUpdate()
{
    juce::StringPairArray responseHeaders;
    int statusCode = 0;
    const auto url = VendorServer::urlFor ("/tandrel_update.php?v=" + juce::String (JucePlugin_VersionString));

    const auto stream = url.createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                                   .withConnectionTimeoutMs (VendorServer::timeoutMs)
                                                   .withResponseHeaders (&responseHeaders)
                                                   .withStatusCode (&statusCode));

    // 202 is the server's only way of saying that a newer version exists.
    updateAvailable.exchange (stream != nullptr && statusCode == 202);
}
