#include "network/BackgroundTasks.h"

#include "platform/UserLocale.h"
#include "network/UsageEvents.h"
#include "network/VendorServer.h"

#include "network/transfer/WebTransfer.h"

#include <juce_data_structures/juce_data_structures.h>

#include <system_error>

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
        // A job is refused only when its thread cannot be started.
        if (! usageLog.add ([this] { sendUsageEvent (UsageEvents::instanceStarted); }))
            throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again), "no thread for the usage log");

        std::packaged_task<void()> check ([this] { checkForUpdate(); });
        auto checked = check.get_future();
        updateThread = std::thread (std::move (check));
        updateChecked = std::move (checked);
    }
    catch (const std::system_error&)
    {
        // The instance cannot be made: send what is queued, end what started, then fail.
        stop();
        throw;
    }
}

bool BackgroundTasks::updateCheckEndsBy (std::chrono::steady_clock::time_point deadline) const
{
    return ! updateChecked.valid() || updateChecked.wait_until (deadline) == std::future_status::ready;
}

void BackgroundTasks::stop()
{
    // What was queued before the stop is still sent, in order, until the deadline.
    usageLog.closeQueue();
    const auto deadline = std::chrono::steady_clock::now() + stopDeadline;
    usageLog.waitUntilIdle (deadline);
    updateCheckEndsBy (deadline);

    transfers.cancel();
    usageLog.stop();
    if (updateThread.joinable())
        updateThread.join();
}

void BackgroundTasks::stopForExit()
{
    // Nothing more is sent: the transfers are cut off and what is queued is dropped. A thread
    // that leaves its work by the deadline is joined, so that nothing of its runs on under the
    // exit handlers; one held beyond it is left as it is.
    transfers.cancel();
    const auto deadline = std::chrono::steady_clock::now() + exitDeadline;
    usageLog.stopBy (deadline);
    if (updateCheckEndsBy (deadline) && updateThread.joinable())
        updateThread.join();
}

void BackgroundTasks::push (std::int32_t code)
{
    usageLog.add ([this, code] { sendUsageEvent (code); });
}

void BackgroundTasks::sendUsageEvent (std::int32_t code)
{
    if (! UsageEvents::recordInSettingsFile (code))
        return;

    const auto addresses = juce::MACAddress::getAllAddresses();
    if (addresses.isEmpty())
        return;

    const auto body = UsageEvents::requestBody (addresses.getFirst().toString(), UserLocale::countryCode(), code, format);

    // The server's answer changes nothing: its body is not read.
    WebTransfer::Request request;
    request.url = VendorServer::urlFor ("/api/log.php");
    request.postData = juce::MemoryBlock (body.toRawUTF8(), body.getNumBytesAsUTF8());
    request.timeoutMs = VendorServer::timeoutMs;
    request.totalTimeoutMs = VendorServer::totalTimeoutMs;
    WebTransfer::fetch (request, transfers);
}

void BackgroundTasks::checkForUpdate()
{
    WebTransfer::Request request;
    request.url = VendorServer::urlFor ("/tandrel_update.php?v=" + juce::String (JucePlugin_VersionString));
    request.timeoutMs = VendorServer::timeoutMs;
    request.totalTimeoutMs = VendorServer::totalTimeoutMs;
    const auto reply = WebTransfer::fetch (request, transfers);

    // 202 is the server's only way of saying that a newer version exists.
    updateAvailable.exchange (reply.answered && reply.statusCode == 202);
}
