// The cancellable transfer under the update check, the usage log and the notice downloads,
// against real servers on 127.0.0.1.

#include "Eventually.h"
#include "LoopbackVendor.h"
#include "RawLoopbackServer.h"
#include "network/transfer/RedirectRule.h"
#include "network/transfer/WebTransfer.h"

#include <gtest/gtest.h>

#include <future>

using namespace std::chrono_literals;

namespace
{
// Builds the request the tests share. With maxBodyBytes left at 0 the fetch takes the status and
// no body. The overall deadline and the POST data keep the defaults of WebTransfer::Request, so a
// test that needs them sets them on the returned value.
WebTransfer::Request requestFor (const std::string& address, juce::int64 maxBodyBytes = 0, int timeoutMs = 30000)
{
    WebTransfer::Request request;
    request.url = juce::URL (juce::String (address));
    request.maxBodyBytes = maxBodyBytes;
    request.timeoutMs = timeoutMs;
    return request;
}

// A self-signed certificate for 127.0.0.1 and its key, made in a folder of the test's own.
class LoopbackCertificate
{
public:
    // Runs the openssl command line tool and leaves the outcome in made, because a gtest ASSERT
    // cannot be used in a constructor. The folder has to be created first: the field holds just an
    // unused name, and openssl does not create missing directories.
    LoopbackCertificate()
    {
        folder.createDirectory();
        juce::ChildProcess openssl;
        // The address goes into subjectAltName as an IP entry because a client that connects to a
        // numeric address checks it against that entry. With -nodes the key is written without a
        // passphrase, so a server can load it unattended.
        const juce::StringArray command { "openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                          "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                          "-keyout", keyFile().toStdString(), "-out", certificateFile().toStdString() };
        // The exit code means something only after the process has ended, so the three checks run
        // in this order and stop at the first failure. A missing openssl, one that outlasts the
        // bound and one that reports an error all leave made false.
        made = openssl.start (command, 0) && openssl.waitForProcessToFinish (static_cast<int> (Eventually::bound.count()))
            && openssl.getExitCode() == 0;
    }

    // The key and certificate vanish with this object, so it has to outlive whatever still reads
    // them by path.
    ~LoopbackCertificate() { folder.deleteRecursively(); }

    bool made = false;
    juce::String certificateFile() const { return folder.getChildFile ("certificate.pem").getFullPathName(); }
    juce::String keyFile() const { return folder.getChildFile ("key.pem").getFullPathName(); }

private:
    const juce::File folder = juce::File::createTempFile ("tandrel-tls");
};

// Trusts one certificate for the length of a scope. The setting is made through a static function
// and so applies to later fetches too, until the destructor clears it. Clearing does not bring
// back an earlier certificate, so two of these must not be nested.
struct ScopedTrust
{
    explicit ScopedTrust (const juce::String& pemFile) { WebTransfer::trustCertificateForTesting (pemFile.toStdString()); }
    ~ScopedTrust() { WebTransfer::trustCertificateForTesting ({}); }
};
} // namespace

TEST (WebTransfer, ReadsTheStatusAndABodyUpToItsLimit)
{
    // Answering 202 instead of the usual 200 shows that statusCode is the server's own and not an
    // assumed success.
    LoopbackVendor vendor (202);
    vendor.setPage ("/page.txt", "text/plain", std::string (1000, 'x'));
    TransferCancellation never;

    const auto update = WebTransfer::fetch (requestFor (vendor.baseUrl() + "/tandrel_update.php?v=1.1.1"), never);
    EXPECT_TRUE (update.answered);
    EXPECT_EQ (update.statusCode, 202);
    EXPECT_EQ (update.body.getSize(), 0u) << "a status-only request reads no body";

    const auto whole = WebTransfer::fetch (requestFor (vendor.baseUrl() + "/page.txt", 1000), never);
    EXPECT_TRUE (whole.answered);
    EXPECT_EQ (whole.body.getSize(), 1000u);

    // The limit is inclusive: 1000 bytes pass with a limit of 1000. With 999 the whole transfer
    // counts as unanswered, so a caller never takes a cut-off body for a complete one.
    EXPECT_FALSE (WebTransfer::fetch (requestFor (vendor.baseUrl() + "/page.txt", 999), never).answered) << "one byte over the limit";

    auto post = requestFor (vendor.baseUrl() + "/api/log.php");
    // The length 9 counts the characters of the text without its terminating zero, which would
    // otherwise be sent as well. Setting postData is what turns the request into a POST; no method
    // is named anywhere.
    post.postData = juce::MemoryBlock ("a=1&ac=10", 9);
    EXPECT_TRUE (WebTransfer::fetch (post, never).answered);
    const auto logged = vendor.requestsTo ("/api/log.php");
    ASSERT_EQ (logged.size(), 1u);
    EXPECT_EQ (logged[0].method, "POST");
    EXPECT_EQ (logged[0].body, "a=1&ac=10");
}

TEST (WebTransfer, OnlyWebAddressesAreFetched)
{
    TransferCancellation never;
    // The limit of 4096 leaves ample room for a host name, so where that file exists it is the
    // scheme that fails the fetch, not the size.
    EXPECT_FALSE (WebTransfer::fetch (requestFor ("file:///etc/hostname", 4096), never).answered);
}

// A cancel ends a transfer that waits on a silent or dripping server at once, not at its
// time-out; a signal cancelled beforehand lets no transfer even connect.
TEST (WebTransfer, ACancelEndsAWaitingTransferAtOnce)
{
    LoopbackVendor stalling;
    stalling.setBehaviour (LoopbackVendor::Behaviour::stall);
    RawLoopbackServer dripping (RawLoopbackServer::Mode::drip);

    // The two servers count differently, one by requests and the other by connections, so each
    // address is paired with a function that reads its count afresh at every call.
    const std::pair<std::string, std::function<size_t()>> servers[] = {
        { stalling.baseUrl(), [&] { return stalling.requests().size(); } },
        { dripping.baseUrl(), [&] { return dripping.connections(); } },
    };

    for (const auto& server : servers)
    {
        // These are plain references because a C++17 lambda cannot capture structured bindings,
        // and the lambda that waits below captures connections.
        const auto& address = server.first;
        const auto& connections = server.second;
        TransferCancellation cancellation;
        // The transfer runs on its own thread so that this one can cancel it. The signal is
        // declared before the future, whose destructor waits for the thread, so the signal
        // outlives its use there.
        auto transfer = std::async (std::launch::async, [&, url = address] { return WebTransfer::fetch (requestFor (url + "/feed", 1 << 20), cancellation); });
        // Cancelling before the server has been reached would test just the signal cancelled
        // beforehand, which the end of the loop covers.
        ASSERT_TRUE (Eventually::holds ([&] { return connections() > 0; })) << address;

        cancellation.cancel();
        // Far below the 30 s time-out, which only a cancel that goes unnoticed waits for.
        ASSERT_EQ (transfer.wait_for (10s), std::future_status::ready) << address;
        EXPECT_FALSE (transfer.get().answered);

        // The signal stays cancelled after use, so the same one serves again here. An unchanged
        // count shows that the second fetch failed without reaching the server, not merely that it
        // failed.
        const auto before = connections();
        EXPECT_FALSE (WebTransfer::fetch (requestFor (address + "/feed", 1 << 20), cancellation).answered);
        EXPECT_EQ (connections(), before) << address;
    }
}

// Where a redirect may lead: never from https to http, a POST again only to its own origin,
// at most 5 in one transfer.
TEST (WebTransfer, TheRedirectRuleKeepsHttpsAndPostsWhereTheyBelong)
{
    using RedirectRule::Step;
    struct Case
    {
        const char* from;
        const char* to;
        bool post;
        int status;
        Step step;
        // Rows that leave this out describe the first redirect of a transfer. With 4 already made
        // the fifth is followed; with 5 the sixth is refused.
        int redirectsSoFar = 0;
    };
    const Case cases[] = {
        { "https://vendor.example/info/en.xml", "http://vendor.example/info/en.xml", false, 302, Step::refused },
        { "https://vendor.example/api/log.php", "http://vendor.example/api/log.php", true, 307, Step::refused },
        { "https://vendor.example/api/log.php", "http://vendor.example/thanks", true, 303, Step::refused },
        { "HTTPS://vendor.example/a", "Http://vendor.example/a", false, 301, Step::refused },
        { "http://vendor.example/a", "https://vendor.example/a", false, 301, Step::followed },
        { "https://vendor.example/a", "https://cdn.example/a.png", false, 302, Step::followed },
        { "http://vendor.example/a", "ftp://vendor.example/a", false, 302, Step::refused },
        { "http://vendor.example/a", "file:///etc/passwd", false, 302, Step::refused },
        { "http://vendor.example/a", "/a/relative", false, 302, Step::refused },
        { "http://vendor.example/a", "http://vendor.example:99999/a", false, 302, Step::refused },

        { "http://127.0.0.1:8080/api/log.php", "http://127.0.0.1:8081/api/log.php", true, 307, Step::refused },
        { "http://127.0.0.1:8080/api/log.php", "http://127.0.0.1:8081/api/log.php", true, 308, Step::refused },
        { "http://vendor.example/api/log.php", "https://vendor.example/api/log.php", true, 307, Step::refused },
        { "http://vendor.example/api/log.php", "http://vendor.example@evil.example/api/log.php", true, 307, Step::refused },
        { "http://vendor.example/api/log.php", "http://vendor.example\\@evil.example/api/log.php", true, 307, Step::refused },
        { "http://[::1]:8080/api/log.php", "http://[::2]:8080/api/log.php", true, 307, Step::refused },
        { "http://127.0.0.1:8080/api/log.php", "http://127.0.0.1:8080/api/v2/log.php", true, 307, Step::followed },
        { "http://vendor.example/api/log.php", "http://VENDOR.example:80/elsewhere", true, 308, Step::followed },
        { "https://vendor.example/api/log.php", "https://vendor.example:443/api/log.php", true, 307, Step::followed },
        { "http://[::1]:8080/api/log.php", "http://[::1]:8080/api/v2/log.php", true, 307, Step::followed },

        { "http://127.0.0.1:8080/api/log.php", "http://other.example/thanks", true, 303, Step::followedAsGet },
        { "http://127.0.0.1:8080/api/log.php", "http://other.example/thanks", true, 302, Step::followedAsGet },
        { "http://127.0.0.1:8080/api/log.php", "http://127.0.0.1:8080/thanks", true, 301, Step::followedAsGet },
        { "http://vendor.example/a", "http://other.example/b", false, 303, Step::followed },

        { "http://vendor.example/a", "http://vendor.example/b", false, 302, Step::followed, 4 },
        { "http://vendor.example/a", "http://vendor.example/b", false, 302, Step::refused, 5 },
    };

    // Turns a step into words, so that a failed row prints a readable verdict instead of a raw
    // enum value.
    const auto nameOf = [] (Step step) { return step == Step::refused ? "refused" : step == Step::followed ? "followed" : "followed as GET"; };
    for (const auto& redirect : cases)
        EXPECT_STREQ (nameOf (RedirectRule::next (redirect.from, redirect.to, redirect.post, redirect.status, redirect.redirectsSoFar)), nameOf (redirect.step))
            << (redirect.post ? "POST " : "GET ") << redirect.status << " " << redirect.from << " -> " << redirect.to
            << " after " << redirect.redirectsSoFar;
}

// A Location header's address, made absolute as RFC 3986 (5.4) shows it.
TEST (WebTransfer, RedirectAddressesResolveAgainstTheAddressThatAnswered)
{
    const std::pair<const char*, const char*> againstRfcBase[] = {
        { "g:h", "g:h" },
        { "g", "http://a/b/c/g" },
        { "./g", "http://a/b/c/g" },
        { "g/", "http://a/b/c/g/" },
        { "/g", "http://a/g" },
        { "//g", "http://g" },
        { "?y", "http://a/b/c/d;p?y" },
        { "g?y", "http://a/b/c/g?y" },
        { "#s", "http://a/b/c/d;p?q" },
        { "g#s", "http://a/b/c/g" },
        { ";x", "http://a/b/c/;x" },
        { "", "http://a/b/c/d;p?q" },
        { ".", "http://a/b/c/" },
        { "..", "http://a/b/" },
        { "../g", "http://a/b/g" },
        { "../..", "http://a/" },
        { "../../g", "http://a/g" },
        { "../../../g", "http://a/g" },
        { "/./g", "http://a/g" },
        { "g..", "http://a/b/c/g.." },
        { "./g/.", "http://a/b/c/g/" },
        { "g/../h", "http://a/b/c/h" },
        { "http://other/x/../y?z", "http://other/y?z" },
    };
    for (const auto& [location, expected] : againstRfcBase)
        EXPECT_EQ (RedirectRule::resolve ("http://a/b/c/d;p?q", location), expected) << location;

    // A path starting with one slash keeps the scheme, host and port, here 8443; one starting with
    // two slashes, as in the next check, keeps the scheme alone.
    EXPECT_EQ (RedirectRule::resolve ("https://vendor.example:8443/info/en.xml", "/info/jp.xml"), "https://vendor.example:8443/info/jp.xml");
    EXPECT_EQ (RedirectRule::resolve ("https://vendor.example/info/en.xml", "//cdn.example/p.png"), "https://cdn.example/p.png");
    // The base has no path at all, so a slash must be put between host and file name; plain
    // joining would give vendor.examplefeed.xml.
    EXPECT_EQ (RedirectRule::resolve ("http://vendor.example", "feed.xml"), "http://vendor.example/feed.xml");
}

// A POST redirected to another origin is sent there again only as the GET a 301, 302 or 303
// asks for; a 307 or 308 there fails the transfer, and to its own origin is followed.
TEST (WebTransfer, APostGoesOnlyWhereItsRedirectMayTakeIt)
{
    struct Case
    {
        int status;
        bool toOtherServer;
        const char* methodThere; // nullptr: nothing arrives, the transfer fails
    };
    const Case cases[] = {
        { 307, true, nullptr },
        { 308, true, nullptr },
        { 303, true, "GET" },
        { 302, true, "GET" },
        { 301, true, "GET" },
        { 307, false, "POST" },
        { 308, false, "POST" },
    };

    for (const auto& redirect : cases)
    {
        // Both servers are new for each row, so the requests counted below belong to that row
        // alone. They share an address but not a port, which is enough to make them different
        // origins.
        LoopbackVendor vendor, other;
        auto& target = redirect.toOtherServer ? other : vendor;
        vendor.setRedirect ("/api/log.php", target.baseUrl() + "/api/moved.php", redirect.status);
        TransferCancellation never;

        auto post = requestFor (vendor.baseUrl() + "/api/log.php");
        post.postData = juce::MemoryBlock ("a=1&ac=10", 9);
        const auto reply = WebTransfer::fetch (post, never);

        const auto arrived = target.requestsTo ("/api/moved.php");
        const auto described = std::to_string (redirect.status) + (redirect.toOtherServer ? " to another port" : " to the same server");
        if (redirect.methodThere == nullptr)
        {
            EXPECT_FALSE (reply.answered) << described;
            EXPECT_TRUE (arrived.empty()) << described;
            // Nothing arrived, so the checks below, which read the first request, must not run.
            continue;
        }
        EXPECT_TRUE (reply.answered) << described;
        ASSERT_EQ (arrived.size(), 1u) << described;
        EXPECT_EQ (arrived[0].method, redirect.methodThere) << described;
        // A redirect turned into a GET must also drop the body, or the log data would still reach
        // the other server. Wrapping methodThere in std::string compares the text and not the
        // pointers.
        EXPECT_EQ (arrived[0].body, std::string (redirect.methodThere) == "POST" ? "a=1&ac=10" : "") << described;
    }
}

// A body trickled faster than curl's low-speed limit, but slower than the deadline allows,
// fails the transfer at its deadline, long before the trickle would end.
TEST (WebTransfer, TheDeadlineEndsATricklingAnswer)
{
    RawLoopbackServer trickling (RawLoopbackServer::Mode::trickle);
    TransferCancellation cancellation;
    auto request = requestFor (trickling.baseUrl() + "/info/en.xml", 1 << 20);
    // This limits the transfer as a whole and is separate from timeoutMs, which stays at 30000
    // here. A failure within the bound therefore has to come from the 1000 ms deadline.
    request.totalTimeoutMs = 1000;

    auto transfer = std::async (std::launch::async, [&] { return WebTransfer::fetch (request, cancellation); });
    const bool returned = transfer.wait_for (Eventually::bound) == std::future_status::ready;
    // Read before the cancel, so that the count reflects the moment the wait ended and nothing
    // that happened afterwards.
    const auto finishedWhenReturned = trickling.answersFinished();
    cancellation.cancel(); // a transfer that went on past the bound ends here
    // Asserted only after the cancel: leaving the test destroys the future, which waits for its
    // thread, and an uncancelled transfer would hold it up.
    ASSERT_TRUE (returned);
    EXPECT_FALSE (transfer.get().answered);
    EXPECT_GT (trickling.bodyBytesSent(), 0u) << "the body had begun";
    EXPECT_EQ (finishedWhenReturned, 0u) << "the transfer waited for the trickle to end";
}

// The deadline covers the transfer whole: hops that each stay within it, but not together,
// fail it.
TEST (WebTransfer, TheDeadlineCoversEveryRedirect)
{
    LoopbackVendor vendor;
    vendor.setPage ("/info/en.xml", "text/xml", "<feed/>");
    vendor.setRedirect ("/feed", "/info/en.xml", 302);
    // The redirect and the page each take 600 ms. Either fits into the 1000 ms set below, but
    // together they need 1200, so a deadline restarted at each hop would wrongly let the transfer
    // through.
    vendor.setAnswerDelay (600ms);
    TransferCancellation never;

    auto request = requestFor (vendor.baseUrl() + "/feed", 100);
    // Shows that the delayed redirect chain itself works, so the failure below is due to the
    // deadline.
    EXPECT_TRUE (WebTransfer::fetch (request, never).answered) << "without a deadline";
    request.totalTimeoutMs = 1000;
    EXPECT_FALSE (WebTransfer::fetch (request, never).answered);
}

// Over TLS to a server whose certificate is trusted, pages and redirects within https are
// fetched, but no redirect to http is followed, for a GET or a POST: nothing reaches the
// plain server. Without the trust, the certificate check fails the transfer.
TEST (WebTransfer, HttpsIsNeverLeftForHttp)
{
    const LoopbackCertificate certificate;
    ASSERT_TRUE (certificate.made) << "openssl could not make a certificate";
    LoopbackVendor secure (LoopbackVendor::Tls { certificate.certificateFile().toStdString(), certificate.keyFile().toStdString() });
    LoopbackVendor plain;
    secure.setPage ("/info/en.xml", "text/xml", "<feed/>");
    secure.setRedirect ("/moved.xml", secure.baseUrl() + "/info/en.xml", 301);
    // The plain server offers the same page, so a redirect wrongly followed to it would succeed
    // and be noticed, not fail for want of a page.
    plain.setPage ("/info/en.xml", "text/xml", "<feed/>");
    TransferCancellation never;

    {
        // The inner block ends the trust before the last fetch of the test, which depends on its
        // being gone.
        const ScopedTrust trust (certificate.certificateFile());
        for (const auto* path : { "/info/en.xml", "/moved.xml" })
        {
            const auto reply = WebTransfer::fetch (requestFor (secure.baseUrl() + path, 100), never);
            EXPECT_TRUE (reply.answered) << path;
            EXPECT_EQ (reply.body.toString(), "<feed/>") << path;
        }

        // Each status is tried with a GET and a POST, since a POST under 301, 302 or 303 would
        // become a GET and could slip past a check made for POSTs alone.
        for (const auto status : { 301, 302, 303, 307, 308 })
        {
            secure.setRedirect ("/info/jp.xml", plain.baseUrl() + "/info/en.xml", status);
            secure.setRedirect ("/api/log.php", plain.baseUrl() + "/api/log.php", status);
            EXPECT_FALSE (WebTransfer::fetch (requestFor (secure.baseUrl() + "/info/jp.xml", 100), never).answered) << status;

            auto post = requestFor (secure.baseUrl() + "/api/log.php");
            post.postData = juce::MemoryBlock ("a=1&ac=10", 9);
            EXPECT_FALSE (WebTransfer::fetch (post, never).answered) << status;
        }
        // One check covers all ten attempts. An unanswered reply alone would not prove that
        // nothing was sent to the plain server.
        EXPECT_TRUE (plain.requests().empty());
    }

    // The same address was answered while the certificate was trusted, so the missing trust is
    // what makes the difference here.
    EXPECT_FALSE (WebTransfer::fetch (requestFor (secure.baseUrl() + "/info/en.xml", 100), never).answered) << "an untrusted certificate";
}
