/*
 * Runs an HTTP or HTTPS server on the loopback address inside the test program, logs the requests
 * it gets and answers them as the test has set; a scoped object points the process's environment
 * at such a server. Requests are handled on the server's threads, which share the log and the
 * settings with the test under one mutex. One condition variable wakes tests waiting for requests,
 * the other ends delays and stalls when the server is destroyed.
 */
#include "LoopbackVendor.h"

#include <httplib.h>

#include <cstdlib>
#include <filesystem>

LoopbackVendor::LoopbackVendor (int updateStatusToAnswer) : LoopbackVendor (std::make_unique<httplib::Server>(), "http", updateStatusToAnswer) {}

LoopbackVendor::LoopbackVendor (const Tls& tls)
    : LoopbackVendor (std::make_unique<httplib::SSLServer> (tls.certificateFile.c_str(), tls.keyFile.c_str()), "https", 200)
{
}

LoopbackVendor::LoopbackVendor (std::unique_ptr<httplib::Server> serverToRun, const char* schemeToUse, int updateStatusToAnswer)
    : server (std::move (serverToRun)), scheme (schemeToUse), updateStatus (updateStatusToAnswer)
{
    const auto handler = [this] (const httplib::Request& request, httplib::Response& response) { handle (&request, &response); };
    // The pattern matches every path, which leaves the choice of answer to handle().
    server->Get (".*", handler);
    server->Post (".*", handler);

    // The system picks a free port, known before the thread starts, so baseUrl() holds from
    // construction on.
    boundPort = server->bind_to_any_port ("127.0.0.1");
    serverThread = std::thread ([this] {
        server->listen_after_bind();
        // Also reached when listening fails, so that the constructor's wait ends then too.
        loopEnded = true;
    });
    // bind_to_any_port already listens: connections queue until the loop accepts them. But
    // cpp-httplib (0.11.4) ignores a stop() that comes before its loop has started, and the
    // loop then never ends: a vendor made and deleted at once under load hung its test. So
    // the loop is running before anyone can delete it.
    while (! server->is_running() && ! loopEnded)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

LoopbackVendor::~LoopbackVendor()
{
    {
        // Set under the mutex, so that a handler about to wait cannot miss the notification.
        // Handlers must be released before the join, as the server's loop ends only after they
        // have returned.
        const std::lock_guard<std::mutex> lock (mutex);
        stopping = true;
    }
    released.notify_all();
    server->stop();
    serverThread.join();
}

std::string LoopbackVendor::baseUrl() const { return scheme + "://127.0.0.1:" + std::to_string (boundPort); }

void LoopbackVendor::setUpdateStatus (int status)
{
    const std::lock_guard<std::mutex> lock (mutex);
    updateStatus = status;
}

void LoopbackVendor::setPage (const std::string& path, const std::string& contentType, std::string body)
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Setting a path again replaces its page. Pages are served to GET requests only.
    pages[path] = { contentType, std::move (body) };
}

void LoopbackVendor::setRedirect (const std::string& path, const std::string& location, int status)
{
    const std::lock_guard<std::mutex> lock (mutex);
    redirects[path] = { location, status };
}

void LoopbackVendor::setBehaviour (Behaviour newBehaviour)
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Read after the answer delay, so it also applies to requests still being delayed; one already
    // stalled stays so until destruction.
    behaviour = newBehaviour;
}

void LoopbackVendor::setAnswerDelay (std::chrono::milliseconds delay)
{
    const std::lock_guard<std::mutex> lock (mutex);
    answerDelay = delay;
}

void LoopbackVendor::handle (const void* requestPointer, void* responsePointer)
{
    const auto& request = *static_cast<const httplib::Request*> (requestPointer);
    auto& response = *static_cast<httplib::Response*> (responsePointer);

    std::unique_lock<std::mutex> lock (mutex);
    // Logged before any delay or stall, so a test can see a request whose client is still waiting.
    // The target includes the query string; request.path, used for the look-ups below, does not.
    received.push_back ({ request.method, request.target, request.body, std::chrono::steady_clock::now() });
    arrived.notify_all();

    const auto isUpdateCheck = request.path == "/tandrel_update.php";
    // Taken before the wait, which lets go of the mutex: a status set during the delay applies to
    // later requests only.
    const auto status = isUpdateCheck ? updateStatus : 200;

    released.wait_for (lock, answerDelay, [this] { return stopping; });

    switch (behaviour)
    {
        case Behaviour::answer:
            // Redirects come first: a path that has both a redirect and a page is redirected,
            // whatever the method.
            if (const auto redirect = redirects.find (request.path); redirect != redirects.end())
            {
                response.set_redirect (redirect->second.first, redirect->second.second);
                break;
            }
            if (const auto page = pages.find (request.path); page != pages.end() && request.method == "GET")
            {
                response.set_content (page->second.second, page->second.first.c_str());
                break;
            }
            response.status = status;
            response.set_content ("OK", "text/plain");
            break;
        case Behaviour::stall:
            released.wait (lock, [this] { return stopping; });
            response.status = status;
            break;
        case Behaviour::redirectLoop:
            // Sends the client back to the very address it asked for, so it goes round until it
            // gives up.
            response.set_redirect (request.target);
            break;
        case Behaviour::serverError:
            response.status = 500;
            break;
        case Behaviour::hugeBody:
            response.status = status;
            // 50u << 20 is 52,428,800 bytes, or 50 MiB.
            response.set_content (std::string (50u << 20, 'x'), "application/octet-stream");
            break;
    }
}

std::vector<LoopbackVendor::Request> LoopbackVendor::requests() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return received;
}

std::vector<LoopbackVendor::Request> LoopbackVendor::requestsTo (const std::string& path) const
{
    std::vector<Request> matching;
    // Goes through a copy of the log. The match is by prefix, so "/a" finds "/a?x=1" and also
    // "/ab".
    for (const auto& request : requests())
        if (request.target.rfind (path, 0) == 0)
            matching.push_back (request);
    return matching;
}

bool LoopbackVendor::waitForRequests (size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock (mutex);
    // Counts all requests since construction, not since this call, and returns at once when enough
    // have already come; false means the time ran out.
    return arrived.wait_for (lock, timeout, [&] { return received.size() >= count; });
}

namespace
{
std::string environmentValue (const char* name)
{
    const char* value = std::getenv (name);
    return value != nullptr ? value : "";
}
} // namespace

ScopedVendorEnvironment::ScopedVendorEnvironment (const std::string& baseUrl)
    : previousUrl (environmentValue ("TANDREL_VENDOR_URL")), previousHome (environmentValue ("HOME"))
{
    // A writable array, because mkdtemp replaces the X's in place with the name it chose.
    char pattern[] = "/tmp/tandrel-home-XXXXXX";
    home = mkdtemp (pattern);
    // Changes the whole process's environment, which programs started from now on inherit.
    setenv ("TANDREL_VENDOR_URL", baseUrl.c_str(), 1);
    setenv ("HOME", home.c_str(), 1);
}

ScopedVendorEnvironment::~ScopedVendorEnvironment()
{
    setenv ("TANDREL_VENDOR_URL", previousUrl.c_str(), 1);
    setenv ("HOME", previousHome.c_str(), 1);
    std::error_code ignored;
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::filesystem::remove_all (home, ignored);
}
