#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib { class Server; }

// The vendor's web server in small, for trying the plug-in's online features at home:
// the update answer, the notice feed in both languages with its banner and page (files of a
// folder), and a log line for every usage event received.
class VendorSite
{
public:
    struct Options
    {
        std::string bindAddress = "127.0.0.1";
        int port = 8080;          // 0 picks a free one
        int updateStatus = 202;   // 202: a newer version exists; 200: up to date
        juce::File folder;        // en.xml, jp.xml ({{BASE}} stands for the server's address), pictures, pages
    };

    VendorSite (Options options, std::function<void (const std::string&)> log);
    ~VendorSite();

    // Starts answering; the port listened on, or 0 when it cannot be bound.
    int start();
    void stop();

    // One usage event's form text as a line: "event 1 (instance started) country JP format VST2/VST3/LV2 adapter ...".
    static std::string describeUsageEvent (const std::string& body);

private:
    Options options;
    std::function<void (const std::string&)> log;
    std::unique_ptr<httplib::Server> server;
    std::atomic<bool> loopEnded { false };
    std::thread serverThread;
};
