// tandrel-vendor-server: the vendor's web server in small, on this computer.

#include "VendorSite.h"

#include <csignal>
#include <iostream>
#include <mutex>

namespace
{
// The defaults quoted here are set in VendorSite::Options and in main, so a changed default needs
// this text changed too.
constexpr const char* usage =
    "usage: tandrel-vendor-server [--port N] [--update 202|200] [--site FOLDER] [--bind ADDRESS]\n"
    "\n"
    "  --port N        port to listen on (default 8080; 0 picks a free one)\n"
    "  --update 202    answer the update check with 202 (a newer version exists, the default)\n"
    "                  or 200 (up to date)\n"
    "  --site FOLDER   notice feed (en.xml, jp.xml), banner picture and page (default: the\n"
    "                  demo site that comes with the source)\n"
    "  --bind ADDRESS  address to listen on (default 127.0.0.1)\n";

// Written by the signal handlers and polled by main; volatile sig_atomic_t is a type a handler may
// portably write.
volatile std::sig_atomic_t stopRequested = 0;
} // namespace

int main (int argc, char* argv[])
{
    VendorSite::Options options;
    options.folder = juce::File (TANDREL_VENDOR_SITE_FOLDER);

    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        // Every option except help takes a value, so one left last without its value prints the
        // usage and returns 2.
        if (option == "--help" || option == "-h" || i + 1 >= argc)
        {
            std::cout << usage;
            return option == "--help" || option == "-h" ? 0 : 2;
        }
        const juce::String value (argv[++i]);

        if (option == "--port" && value.containsOnly ("0123456789") && value.getIntValue() <= 65535)
            options.port = value.getIntValue();
        else if (option == "--update" && (value == "200" || value == "202"))
            options.updateStatus = value.getIntValue();
        else if (option == "--site")
            options.folder = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (option == "--bind")
            options.bindAddress = value.toStdString();
        else
        {
            std::cerr << "tandrel-vendor-server: bad option " << option << " " << value << "\n" << usage;
            return 2;
        }
    }

    if (! options.folder.isDirectory())
    {
        std::cerr << "tandrel-vendor-server: no such folder: " << options.folder.getFullPathName() << "\n";
        return 1;
    }

    // Requests are handled on the server's own threads, so two log lines can arrive at once and
    // the lock keeps each whole. The mutex is declared before site because locals are destroyed in
    // reverse order: the server has stopped before the mutex goes.
    std::mutex printing;
    VendorSite site (options, [&printing] (const std::string& line)
    {
        const std::lock_guard<std::mutex> lock (printing);
        std::cout << juce::Time::getCurrentTime().toISO8601 (true) << "  " << line << std::endl;
    });

    const int port = site.start();
    if (port == 0)
    {
        // The site works on its own copy of the options, so this still prints the port that was
        // asked for.
        std::cerr << "tandrel-vendor-server: cannot listen on " << options.bindAddress << ":" << options.port << "\n";
        return 1;
    }

    // Uses the returned port: with --port 0, options.port here is still 0.
    const auto base = "http://" + options.bindAddress + ":" + std::to_string (port);
    std::cout << "Serving " << options.folder.getFullPathName() << " at " << base << " (update answer "
              << options.updateStatus << ")\n"
              << "Start a host with TANDREL_VENDOR_URL=" << base << " to use it. Ctrl-C stops.\n" << std::flush;

    // The handlers only set the flag. The loop below notices it within about 200 ms, and the
    // shutdown then runs in ordinary code, where joining a thread is allowed.
    std::signal (SIGINT, [] (int) { stopRequested = 1; });
    std::signal (SIGTERM, [] (int) { stopRequested = 1; });
    while (! stopRequested)
        juce::Thread::sleep (200);

    site.stop();
    return 0;
}
