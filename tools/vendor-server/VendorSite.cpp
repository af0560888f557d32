/*
 * Answers update checks, takes in usage events and hands out the files of one folder over HTTP,
 * passing a line of text to the log function as it goes. The constructor only registers the
 * handlers; start binds the port and runs the accept loop on a thread of its own, and stop ends
 * that loop and joins the thread. Handlers run on cpp-httplib's worker threads, so the log
 * function must cope with calls from several threads at once.
 */
#include "VendorSite.h"

#include <httplib.h>

#include <chrono>

namespace
{
const char* contentTypeFor (const juce::File& file)
{
    const auto extension = file.getFileExtension().toLowerCase();
    if (extension == ".xml")                        return "application/xml; charset=utf-8";
    if (extension == ".html" || extension == ".htm") return "text/html; charset=utf-8";
    if (extension == ".png")                        return "image/png";
    if (extension == ".jpg" || extension == ".jpeg") return "image/jpeg";
    if (extension == ".gif")                        return "image/gif";
    return "application/octet-stream";
}

std::string nameOfEvent (int code)
{
    switch (code)
    {
        case 1:  return "instance started";
        case 10: return "notice feed requested";
        case 11: return "notice banner clicked";
        default: return "unknown";
    }
}

std::string nameOfFormat (const std::string& digits)
{
    if (digits == "14") return "VST2/VST3/LV2/Standalone";
    if (digits == "15") return "AU";
    if (digits == "16") return "AAX";
    return "unknown";
}
} // namespace

// The handlers capture this and call log without testing it, so log has to hold a function.
VendorSite::VendorSite (Options optionsToUse, std::function<void (const std::string&)> logToUse)
    : options (std::move (optionsToUse)), log (std::move (logToUse)), server (std::make_unique<httplib::Server>())
{
    server->Get ("/tandrel_update.php", [this] (const httplib::Request& request, httplib::Response& response)
    {
        response.status = options.updateStatus;
        response.set_content (options.updateStatus == 202 ? "update" : "current", "text/plain");
        log ("update check, version " + request.get_param_value ("v") + ": answered " + std::to_string (options.updateStatus));
    });

    server->Post ("/api/log.php", [this] (const httplib::Request& request, httplib::Response& response)
    {
        response.set_content ("OK", "text/plain");
        log (describeUsageEvent (request.body));
    });

    // Handlers are tried in the order they were registered. "/tandrel_update.php" fits this
    // pattern too, so its own handler has to come first.
    server->Get (R"(/([A-Za-z0-9_.-]+)|/info/(en|jp)\.xml)", [this] (const httplib::Request& request, httplib::Response& response)
    {
        const auto isFeed = request.path.rfind ("/info/", 0) == 0;
        // Feeds lie in the folder itself, not in a subfolder: "/info/en.xml" becomes "en.xml".
        const auto name = juce::String (request.path).fromLastOccurrenceOf ("/", false, false);
        const auto file = options.folder.getChildFile (name);

        // Only plain files of the folder itself are served.
        if (name.startsWithChar ('.') || ! file.existsAsFile() || file.getParentDirectory() != options.folder)
        {
            response.status = 404;
            log ("GET " + request.path + ": not in " + options.folder.getFullPathName().toStdString());
            return;
        }

        if (isFeed)
        {
            const auto host = request.get_header_value ("Host");
            const auto base = "http://" + (host.empty() ? options.bindAddress + ":" + std::to_string (options.port) : host);
            response.set_content (file.loadFileAsString().replace ("{{BASE}}", base).toStdString(), contentTypeFor (file));
        }
        else
        {
            juce::MemoryBlock content;
            file.loadFileAsData (content);
            response.set_content (static_cast<const char*> (content.getData()), content.getSize(), contentTypeFor (file));
        }
        log ("GET " + request.path);
    });
}

VendorSite::~VendorSite()
{
    stop();
}

int VendorSite::start()
{
    // The port really bound is stored back in options, where the feed handler's fallback reads it.
    // bind_to_any_port gives -1 on failure, which the test below turns into 0.
    if (options.port == 0)
        options.port = server->bind_to_any_port (options.bindAddress);
    else if (! server->bind_to_port (options.bindAddress, options.port))
        options.port = 0;

    if (options.port <= 0)
        return options.port = 0;

    // Bound means listening: connections wait in the queue until the loop accepts them. But
    // cpp-httplib (0.11.4) ignores a stop() that comes before its loop has started, and the
    // loop then never ends: the loop is running before start returns.
    loopEnded = false;
    serverThread = std::thread ([this] {
        server->listen_after_bind();
        loopEnded = true;
    });
    // Without loopEnded, a loop that returned at once would leave this waiting forever.
    while (! server->is_running() && ! loopEnded)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    return options.port;
}

void VendorSite::stop()
{
    server->stop();
    // Not joinable when start never got as far as the thread or stop has already run, so a
    // repeated stop, as from the destructor, does nothing here.
    if (serverThread.joinable())
        serverThread.join();
}

std::string VendorSite::describeUsageEvent (const std::string& body)
{
    httplib::Params fields;
    httplib::detail::parse_query_text (body, fields);
    const auto field = [&fields] (const char* name)
    {
        const auto found = fields.find (name);
        return found != fields.end() ? found->second : std::string ("?");
    };

    const auto code = field ("ac");
    // Text that is not a number, including the "?" of an absent field, reads as 0 and is named
    // unknown.
    const auto codeNumber = juce::String (code).getIntValue();
    // The first character of "p" is dropped for display, but the name is looked up with all of it:
    // "14" gives "4 (VST2/VST3/LV2/Standalone)". The min keeps substr from throwing on an empty
    // field.
    return "event " + code + " (" + nameOfEvent (codeNumber) + ") country " + field ("r") + " format "
         + field ("p").substr (std::min<size_t> (1, field ("p").size())) + " (" + nameOfFormat (field ("p")) + ") adapter "
         + field ("a");
}
