#include "network/transfer/WebTransfer.h"

#include "network/transfer/RedirectRule.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <mutex>
#include <optional>
#include <string>

#if JUCE_LINUX || JUCE_BSD
 #include "network/transfer/NameLookup.h"

 #include <curl/curl.h>
#endif

namespace WebTransfer
{
namespace
{
// The end of a whole transfer, when it has one.
class Deadline
{
public:
    explicit Deadline (int totalMs)
    {
        if (totalMs > 0)
            end = Clock::now() + std::chrono::milliseconds (totalMs);
    }

    bool passed() const { return end.has_value() && Clock::now() >= *end; }

    // The smaller of `limitMs` (0: none) and what is left, at least 1 ms; 0 when neither
    // limits.
    int within (int limitMs) const
    {
        if (! end.has_value())
            return limitMs;
        const auto left = std::chrono::ceil<std::chrono::milliseconds> (*end - Clock::now()).count();
        const auto leftMs = static_cast<int> (std::clamp<decltype (left)> (left, 1, std::numeric_limits<int>::max()));
        return limitMs > 0 ? std::min (limitMs, leftMs) : leftMs;
    }

private:
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> end;
};
} // namespace

// Taken out (TANDREL_WITHOUT_WEB_TRANSFER), Linux too takes the framework's stream below.
#if (JUCE_LINUX || JUCE_BSD) && ! TANDREL_WITHOUT_WEB_TRANSFER

// The framework's transfer on Linux notices a cancel only when its wait for the socket
// times out, up to a second later. Here the wait is curl_multi_poll, which curl_multi_wakeup
// ends at once from any thread. Host names are looked up in a child process that a cancel
// kills (see NameLookup.h), and redirects are followed here, so that each new host is looked
// up the same way.
namespace
{
// Never destroyed: a host that exits with an instance alive runs the exit handlers while a
// request may still be starting.
struct TestingTrust
{
    std::mutex lock;
    std::string pemFile;
};

TestingTrust& testingTrust()
{
    static auto* const trust = new TestingTrust();
    return *trust;
}

std::string certificateTrustedForTesting()
{
    auto& trust = testingTrust();
    const std::lock_guard<std::mutex> hold (trust.lock);
    return trust.pemFile;
}

// One request to one address: the answer, or where it redirects to.
struct Transfer
{
    const Request& request;
    CURL* easy = nullptr;
    Reply reply;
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

bool setOptions (CURL* easy, const Request& request, const std::string& address, bool post, const Deadline& deadline, curl_slist* resolved, Transfer& transfer)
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

    if (const auto trusted = certificateTrustedForTesting(); ok && ! trusted.empty())
        ok = curl_easy_setopt (easy, CURLOPT_CAINFO, trusted.c_str()) == CURLE_OK;

    // What is left of the transfer's time, for this hop whole: its connection and its answer.
    if (ok && request.totalTimeoutMs > 0)
        ok = curl_easy_setopt (easy, CURLOPT_TIMEOUT_MS, static_cast<long> (deadline.within (0))) == CURLE_OK;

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
bool lookUpHostOf (const std::string& address, const Request& request, const Deadline& deadline, TransferCancellation& cancellation, std::string& resolveLine)
{
    resolveLine.clear();
    std::string host, port;
    if (! hostAndPortOf (address, host, port))
        return false;
    if (NameLookup::isNumericAddress (host))
        return true;

    const auto found = NameLookup::lookUp (host, cancellation, deadline.within (request.timeoutMs));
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
Transfer fetchOnce (const Request& request, const std::string& address, bool post, const Deadline& deadline, TransferCancellation& cancellation)
{
    Transfer transfer { request, nullptr, {}, false, {} };
    std::string resolveLine;
    if (cancellation.isCancelled() || deadline.passed() || ! lookUpHostOf (address, request, deadline, cancellation, resolveLine)
        || deadline.passed())
        return transfer;

    curl_slist* resolved = resolveLine.empty() ? nullptr : curl_slist_append (nullptr, resolveLine.c_str());
    CURLM* multi = curl_multi_init();
    CURL* easy = curl_easy_init();
    transfer.easy = easy;

    if (multi != nullptr && easy != nullptr && (resolveLine.empty() || resolved != nullptr)
        && setOptions (easy, request, address, post, deadline, resolved, transfer) && curl_multi_add_handle (multi, easy) == CURLM_OK)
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

void prepare()
{
    // Thread-safe in this curl, and needed once before the first handle.
    [[maybe_unused]] static const auto initialised = curl_global_init (CURL_GLOBAL_DEFAULT);
}

void trustCertificateForTesting (const std::string& pemFile)
{
    auto& trust = testingTrust();
    const std::lock_guard<std::mutex> hold (trust.lock);
    trust.pemFile = pemFile;
}

Reply fetch (const Request& request, TransferCancellation& cancellation)
{
    prepare();

    const Deadline deadline (request.totalTimeoutMs);
    auto address = request.url.toString (true).toStdString();
    bool post = ! request.postData.isEmpty();

    // Each redirect only where RedirectRule.h lets it go.
    for (int redirects = 0;; ++redirects)
    {
        auto transfer = fetchOnce (request, address, post, deadline, cancellation);
        if (! transfer.reply.answered || cancellation.isCancelled())
            return {};
        if (transfer.redirectTo.empty())
            return std::move (transfer.reply);

        const auto step = RedirectRule::next (address, transfer.redirectTo, post, transfer.reply.statusCode, redirects);
        if (step == RedirectRule::Step::refused)
            return {};
        post = post && step == RedirectRule::Step::followed;
        address = transfer.redirectTo;
    }
}

#else

void prepare() {}

void trustCertificateForTesting (const std::string&) {}

namespace
{
// The body in small reads, so that the deadline is looked at while a slow server trickles it.
bool readBody (juce::WebInputStream& stream, juce::int64 maxBytes, const Deadline& deadline, TransferCancellation& cancellation, juce::MemoryBlock& body)
{
    juce::MemoryOutputStream out (body, false);
    char chunk[512];
    for (;;)
    {
        if (cancellation.isCancelled() || deadline.passed())
            return false;
        const auto got = stream.read (chunk, static_cast<int> (sizeof chunk));
        if (got <= 0)
            break;
        if (static_cast<juce::int64> (out.getDataSize()) + got > maxBytes)
            return false;
        out.write (chunk, static_cast<size_t> (got));
    }
    out.flush();
    return ! cancellation.isCancelled();
}
} // namespace

// Elsewhere the framework's stream closes its connection when cancelled, which ends a
// blocked call at once. It is told to follow no redirect: each one is followed here, through
// the same rule as on Linux.
Reply fetch (const Request& request, TransferCancellation& cancellation)
{
    const Deadline deadline (request.totalTimeoutMs);
    auto address = request.url.toString (true);
    bool post = ! request.postData.isEmpty();

    for (int redirects = 0;; ++redirects)
    {
        if (cancellation.isCancelled() || deadline.passed())
            return {};

        // A redirect's address goes out as it came, not taken apart and escaped again. Built
        // whole: the framework's URL assignment copies an empty block through memcpy.
        const auto url = redirects == 0 ? request.url : juce::URL::createWithoutParsing (address);
        juce::WebInputStream stream (post ? url.withPOSTData (request.postData) : url, post);
        stream.withConnectionTimeout (deadline.within (request.timeoutMs)).withNumRedirectsToFollow (0);

        const TransferCancellation::Waker waker (cancellation, [&stream] { stream.cancel(); });
        if (cancellation.isCancelled() || ! stream.connect (nullptr) || deadline.passed())
            return {};

        const auto status = stream.getStatusCode();
        const auto location = stream.getResponseHeaders()["Location"].trim();
        if (status >= 300 && status < 400 && location.isNotEmpty())
        {
            const auto to = RedirectRule::resolve (address.toStdString(), location.toStdString());
            const auto step = RedirectRule::next (address.toStdString(), to, post, status, redirects);
            if (step == RedirectRule::Step::refused)
                return {};
            post = post && step == RedirectRule::Step::followed;
            address = juce::String::fromUTF8 (to.data(), static_cast<int> (to.size()));
            continue;
        }

        Reply reply;
        reply.statusCode = status;
        if (request.maxBodyBytes > 0 && ! readBody (stream, request.maxBodyBytes, deadline, cancellation, reply.body))
            return {};
        if (cancellation.isCancelled())
            return {};
        reply.answered = true;
        return reply;
    }
}

#endif
} // namespace WebTransfer
