#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib { class Server; }

// A stand-in for the vendor's web server on 127.0.0.1, on a port of its own. It answers
// the update check and the usage events, records every request in arrival order, and can
// be told to misbehave the ways real servers do.
class LoopbackVendor
{
public:
    enum class Behaviour
    {
        answer,        // the update status, and 200 for everything else
        stall,         // accepts, then never answers (until the server stops)
        redirectLoop,  // every request is redirected to itself
        serverError,   // 500 for everything
        hugeBody,      // the right status with a 50 MiB body
    };

    struct Request
    {
        std::string method;
        std::string target; // path and query, as sent
        std::string body;
        std::chrono::steady_clock::time_point arrival;
    };

    explicit LoopbackVendor (int updateStatus = 200);

    // Speaks HTTPS, with the certificate and key in these PEM files.
    struct Tls
    {
        std::string certificateFile, keyFile;
    };
    explicit LoopbackVendor (const Tls& tls);

    ~LoopbackVendor();

    std::string baseUrl() const;

    void setUpdateStatus (int status);

    // Serves a page at a path (the notice feed, a banner picture) to GET requests.
    void setPage (const std::string& path, const std::string& contentType, std::string body);
    // Answers requests to a path with a redirect (status 301, 302, 303, 307 or 308).
    void setRedirect (const std::string& path, const std::string& location, int status);
    void setBehaviour (Behaviour behaviour);
    void setAnswerDelay (std::chrono::milliseconds delay);

    std::vector<Request> requests() const;
    std::vector<Request> requestsTo (const std::string& path) const;
    bool waitForRequests (size_t count, std::chrono::milliseconds timeout) const;

private:
    LoopbackVendor (std::unique_ptr<httplib::Server> server, const char* scheme, int updateStatus);
    void handle (const void* request, void* response);

    std::unique_ptr<httplib::Server> server;
    const std::string scheme;
    std::atomic<bool> loopEnded { false };
    std::thread serverThread;
    int boundPort = 0;

    mutable std::mutex mutex;
    mutable std::condition_variable arrived;
    std::condition_variable released;
    bool stopping = false;
    std::vector<Request> received;
    std::map<std::string, std::pair<std::string, std::string>> pages;
    std::map<std::string, std::pair<std::string, int>> redirects;
    int updateStatus = 200;
    Behaviour behaviour = Behaviour::answer;
    std::chrono::milliseconds answerDelay { 0 };
};

// Points every plug-in instance made in its scope at a server, and gives it an empty home
// folder of its own (so a fresh usage settings file).
class ScopedVendorEnvironment
{
public:
    explicit ScopedVendorEnvironment (const std::string& baseUrl);
    ~ScopedVendorEnvironment();

    std::string homeFolder() const { return home; }
    std::string settingsFilePath() const { return home + "/QUILLFEN-AUDIO/Tandrel.info"; }

private:
    std::string previousUrl, previousHome, home;
};
