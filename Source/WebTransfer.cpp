#include "WebTransfer.h"

#include <algorithm>

#if JUCE_LINUX || JUCE_BSD
 #include <curl/curl.h>
#endif

void TransferCancellation::cancel()
{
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
    signal.wakers.push_back (this);
}

TransferCancellation::Waker::~Waker()
{
    const std::lock_guard<std::mutex> guard (signal.lock);
    signal.wakers.erase (std::remove (signal.wakers.begin(), signal.wakers.end(), this), signal.wakers.end());
}

#if JUCE_LINUX || JUCE_BSD

// The framework's transfer on Linux notices a cancel only when its wait for the socket
// times out, up to a second later. Here the wait is curl_multi_poll, which curl_multi_wakeup
// ends at once from any thread.
namespace
{
struct Transfer
{
    const WebRequest& request;
    WebReply reply;
    bool statusKnown = false; // the first byte of the final answer's body arrived

    static size_t receive (char* data, size_t size, size_t count, void* user)
    {
        auto& transfer = *static_cast<Transfer*> (user);
        const auto bytes = size * count;
        transfer.statusKnown = true;

        // Returning fewer bytes than given ends the transfer.
        if (transfer.request.maxBodyBytes == 0)
            return 0;
        if (static_cast<juce::int64> (transfer.reply.body.getSize() + bytes) > transfer.request.maxBodyBytes)
            return 0;

        transfer.reply.body.append (data, bytes);
        return bytes;
    }
};

bool setOptions (CURL* easy, const WebRequest& request, Transfer& transfer)
{
    // Built for every request, not kept in a static: a host that exits with an instance alive
    // runs the exit handlers while a request may still be starting here. curl copies it.
    const auto userAgent = juce::String ("curl/") + curl_version_info (CURLVERSION_NOW)->version;
    const auto address = request.url.toString (true);

    bool ok = curl_easy_setopt (easy, CURLOPT_URL, address.toRawUTF8()) == CURLE_OK
           && curl_easy_setopt (easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK
           && curl_easy_setopt (easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK
           && curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
           && curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK
           && curl_easy_setopt (easy, CURLOPT_MAXREDIRS, 5L) == CURLE_OK
           && curl_easy_setopt (easy, CURLOPT_USERAGENT, userAgent.toRawUTF8()) == CURLE_OK
           && curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, Transfer::receive) == CURLE_OK
           && curl_easy_setopt (easy, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;

    if (ok && ! request.postData.isEmpty())
        ok = curl_easy_setopt (easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t> (request.postData.getSize())) == CURLE_OK
          && curl_easy_setopt (easy, CURLOPT_POSTFIELDS, request.postData.getData()) == CURLE_OK;

    if (ok && request.timeoutMs > 0)
    {
        const long stallSeconds = (request.timeoutMs + 999) / 1000;
        ok = curl_easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long> (request.timeoutMs)) == CURLE_OK
          && curl_easy_setopt (easy, CURLOPT_LOW_SPEED_LIMIT, 100L) == CURLE_OK
          && curl_easy_setopt (easy, CURLOPT_LOW_SPEED_TIME, stallSeconds) == CURLE_OK;
    }

    return ok;
}
} // namespace

void prepareTransfers()
{
    // Thread-safe in this curl, and needed once before the first handle.
    [[maybe_unused]] static const auto initialised = curl_global_init (CURL_GLOBAL_DEFAULT);
}

WebReply fetch (const WebRequest& request, TransferCancellation& cancellation)
{
    prepareTransfers();

    Transfer transfer { request, {} };
    if (cancellation.isCancelled())
        return {};

    CURLM* multi = curl_multi_init();
    CURL* easy = curl_easy_init();

    if (multi != nullptr && easy != nullptr && setOptions (easy, request, transfer)
        && curl_multi_add_handle (multi, easy) == CURLM_OK)
    {
        {
            const TransferCancellation::Waker waker (cancellation, [multi] { curl_multi_wakeup (multi); });

            // curl_multi_poll sleeps until a socket is ready, curl's next timer is due or a
            // wake-up arrives; the second is only an upper bound.
            int running = 1;
            while (! cancellation.isCancelled()
                   && curl_multi_perform (multi, &running) == CURLM_OK
                   && running > 0
                   && curl_multi_poll (multi, nullptr, 0, 1000, nullptr) == CURLM_OK)
            {
            }
        }

        int queued = 0;
        while (auto* message = curl_multi_info_read (multi, &queued))
        {
            if (message->msg != CURLMSG_DONE)
                continue;

            const auto result = message->data.result;
            const bool stoppedAtStatus = request.maxBodyBytes == 0 && result == CURLE_WRITE_ERROR && transfer.statusKnown;
            if (result == CURLE_OK || stoppedAtStatus)
            {
                long status = 0;
                curl_easy_getinfo (easy, CURLINFO_RESPONSE_CODE, &status);
                transfer.reply.answered = true;
                transfer.reply.statusCode = static_cast<int> (status);
            }
        }

        curl_multi_remove_handle (multi, easy);
    }

    if (easy != nullptr)
        curl_easy_cleanup (easy);
    if (multi != nullptr)
        curl_multi_cleanup (multi);

    if (! transfer.reply.answered)
        return {};
    return std::move (transfer.reply);
}

#else

void prepareTransfers() {}

// Elsewhere the framework's stream closes its connection when cancelled, which ends a
// blocked call at once.
WebReply fetch (const WebRequest& request, TransferCancellation& cancellation)
{
    const auto url = request.postData.isEmpty() ? request.url : request.url.withPOSTData (request.postData);
    juce::WebInputStream stream (url, ! request.postData.isEmpty());
    stream.withConnectionTimeout (request.timeoutMs);

    const TransferCancellation::Waker waker (cancellation, [&stream] { stream.cancel(); });
    if (cancellation.isCancelled() || ! stream.connect (nullptr))
        return {};

    WebReply reply;
    reply.statusCode = stream.getStatusCode();

    if (request.maxBodyBytes > 0)
    {
        juce::MemoryOutputStream out (reply.body, false);
        const auto copied = out.writeFromInputStream (stream, request.maxBodyBytes + 1);
        out.flush();
        if (copied > request.maxBodyBytes || cancellation.isCancelled())
            return {};
    }

    reply.answered = ! cancellation.isCancelled();
    return reply.answered ? reply : WebReply {};
}

#endif
