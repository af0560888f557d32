#include "network/transfer/WebTransfer.h"

#include <algorithm>

#if JUCE_LINUX || JUCE_BSD
 #include "network/transfer/NameLookup.h"

 #include <curl/curl.h>
#endif

#if JUCE_LINUX || JUCE_BSD

// The framework's transfer on Linux notices a cancel only when its wait for the socket
// times out, up to a second later. Here the wait is curl_multi_poll, which curl_multi_wakeup
// ends at once from any thread. Host names are looked up in a child process that a cancel
// kills (see NameLookup.h), and redirects are followed here, so that each new host is looked
// up the same way.
namespace
{
constexpr int maxRedirects = 5;

// One request to one address: the answer, or where it redirects to.
struct Transfer
{
    const WebRequest& request;
    CURL* easy = nullptr;
    WebReply reply;
    bool statusKnown = false; // the first byte of the answer's body arrived
    std::string redirectTo;

    static bool isRedirect (CURL* easy)
    {
        char* location = nullptr;
        return curl_easy_getinfo (easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location != nullptr;
    }

    static size_t receive (char* data, size_t size, size_t count, void* user)
    {
        auto& transfer = *static_cast<Transfer*> (user);
        const auto bytes = size * count;
        transfer.statusKnown = true;

        // A redirect's own body is not the answer: passed over, as curl does when it follows.
        if (isRedirect (transfer.easy))
            return bytes;

        // Returning fewer bytes than given ends the transfer.
        if (transfer.request.maxBodyBytes == 0)
            return 0;
        if (static_cast<juce::int64> (transfer.reply.body.getSize() + bytes) > transfer.request.maxBodyBytes)
            return 0;

        transfer.reply.body.append (data, bytes);
        return bytes;
    }
};

bool setOptions (CURL* easy, const WebRequest& request, const std::string& address, bool post, curl_slist* resolved, Transfer& transfer)
{
    // Built for every request, not kept in a static: a host that exits with an instance alive
    // runs the exit handlers while a request may still be starting here. curl copies it.
    const auto userAgent = juce::String ("curl/") + curl_version_info (CURLVERSION_NOW)->version;

    bool ok = curl_easy_setopt (easy, CURLOPT_URL, address.c_str()) == CURLE_OK
           && curl_easy_setopt (easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK
           && curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
           && curl_easy_setopt (easy, CURLOPT_RESOLVE, resolved) == CURLE_OK
           && curl_easy_setopt (easy, CURLOPT_USERAGENT, userAgent.toRawUTF8()) == CURLE_OK
           && curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, Transfer::receive) == CURLE_OK
           && curl_easy_setopt (easy, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;

    if (ok && post)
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

// The host and port of a web address as curl reads them; false for any other address.
bool hostAndPortOf (const std::string& address, std::string& host, std::string& port)
{
    CURLU* parts = curl_url();
    if (parts == nullptr)
        return false;

    char* schemePart = nullptr;
    char* hostPart = nullptr;
    char* portPart = nullptr;
    bool ok = curl_url_set (parts, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK
           && curl_url_get (parts, CURLUPART_SCHEME, &schemePart, 0) == CURLUE_OK
           && curl_url_get (parts, CURLUPART_HOST, &hostPart, 0) == CURLUE_OK
           && curl_url_get (parts, CURLUPART_PORT, &portPart, CURLU_DEFAULT_PORT) == CURLUE_OK;
    ok = ok && (std::string (schemePart) == "http" || std::string (schemePart) == "https");
    if (ok)
    {
        host = hostPart;
        port = portPart;
    }
    curl_free (schemePart);
    curl_free (hostPart);
    curl_free (portPart);
    curl_url_cleanup (parts);
    return ok;
}

// The address's host looked up ahead of the transfer, as a line for CURLOPT_RESOLVE
// ("host:port:address,..."). Empty when curl may go on by itself: a numeric address, or no
// lookup program here. False when the name has no address or the lookup was cancelled.
bool lookUpHostOf (const std::string& address, const WebRequest& request, TransferCancellation& cancellation, std::string& resolveLine)
{
    resolveLine.clear();
    std::string host, port;
    if (! hostAndPortOf (address, host, port))
        return false;
    if (NameLookup::isNumericAddress (host))
        return true;

    const auto found = NameLookup::lookUp (host, cancellation, request.timeoutMs);
    if (found.outcome == NameLookup::Outcome::unavailable)
        return true;
    if (found.outcome != NameLookup::Outcome::found)
        return false;

    resolveLine = host + ":" + port + ":";
    for (size_t index = 0; index < found.addresses.size(); ++index)
    {
        const auto& numeric = found.addresses[index];
        resolveLine += (index > 0 ? "," : "") + (numeric.find (':') != std::string::npos ? "[" + numeric + "]" : numeric);
    }
    return true;
}

// One request to one address, without following a redirect.
Transfer fetchOnce (const WebRequest& request, const std::string& address, bool post, TransferCancellation& cancellation)
{
    Transfer transfer { request, nullptr, {}, false, {} };
    std::string resolveLine;
    if (cancellation.isCancelled() || ! lookUpHostOf (address, request, cancellation, resolveLine))
        return transfer;

    curl_slist* resolved = resolveLine.empty() ? nullptr : curl_slist_append (nullptr, resolveLine.c_str());
    CURLM* multi = curl_multi_init();
    CURL* easy = curl_easy_init();
    transfer.easy = easy;

    if (multi != nullptr && easy != nullptr && (resolveLine.empty() || resolved != nullptr)
        && setOptions (easy, request, address, post, resolved, transfer) && curl_multi_add_handle (multi, easy) == CURLM_OK)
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

                char* location = nullptr;
                if (curl_easy_getinfo (easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location != nullptr)
                    transfer.redirectTo = location;
            }
        }

        curl_multi_remove_handle (multi, easy);
    }

    if (easy != nullptr)
        curl_easy_cleanup (easy);
    if (multi != nullptr)
        curl_multi_cleanup (multi);
    curl_slist_free_all (resolved);
    transfer.easy = nullptr;
    return transfer;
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

    auto address = request.url.toString (true).toStdString();
    bool post = ! request.postData.isEmpty();

    // Up to 5 redirects, as the framework follows them: after a 303, or a 301 or 302 to a
    // POST, the next request is a GET.
    for (int redirects = 0;; ++redirects)
    {
        auto transfer = fetchOnce (request, address, post, cancellation);
        if (! transfer.reply.answered || cancellation.isCancelled())
            return {};
        if (transfer.redirectTo.empty())
            return std::move (transfer.reply);
        if (redirects == maxRedirects)
            return {};

        const auto status = transfer.reply.statusCode;
        if (status == 303 || ((status == 301 || status == 302) && post))
            post = false;
        address = transfer.redirectTo;
    }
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
