#pragma once

#include "LoopbackVendor.h"
#include "NoticeSamples.h"
#include "RawLoopbackServer.h"

#include <memory>
#include <optional>
#include <string>

// The vendor fault table: the ways a vendor's server can misbehave, as the plug-in's
// transfers meet them.
struct VendorFault
{
    const char* name; // as a test's name shows it
    const char* description;
    std::optional<LoopbackVendor::Behaviour> behaviour;
    std::optional<RawLoopbackServer::Mode> rawMode;
    bool asHttps = false;     // the address says https; the server speaks plain HTTP
    bool onlyPicture = false; // the feed is good, its picture comes from the bad server
    bool stallingPicture = false; // the bad server's picture takes the decoder seconds
};

inline const VendorFault vendorFaults[] = {
    { "RefusedConnection", "refused connection", {}, {} },
    { "AcceptsAndNeverAnswers", "accepts and never answers", LoopbackVendor::Behaviour::stall, {} },
    { "RedirectLoop", "redirect loop", LoopbackVendor::Behaviour::redirectLoop, {} },
    { "ServerErrors", "500 errors", LoopbackVendor::Behaviour::serverError, {} },
    { "HugeBody", "50 MiB body", LoopbackVendor::Behaviour::hugeBody, {} },
    { "GarbageBytes", "garbage bytes", {}, RawLoopbackServer::Mode::garbage },
    { "OneByteASecond", "one byte a second", {}, RawLoopbackServer::Mode::drip },
    { "HttpsAnsweredWithoutTls", "https address answered without TLS", LoopbackVendor::Behaviour::answer, {}, true },
    { "PictureServerNeverAnswers", "picture server never answers", LoopbackVendor::Behaviour::stall, {}, false, true },
    { "PictureMadeToStallTheDecoder", "picture made to stall the decoder", LoopbackVendor::Behaviour::answer, {}, false, true, true },
};

// The server of one fault, and the address that leads to it (a closed port for a refused
// connection).
struct BadVendor
{
    explicit BadVendor (const VendorFault& fault)
    {
        if (fault.behaviour)
        {
            vendor = std::make_unique<LoopbackVendor>();
            vendor->setBehaviour (*fault.behaviour);
        }
        if (fault.stallingPicture)
            vendor->setPage ("/banner.png", "image/jpeg", NoticeSamples::progressiveJpeg (512, 64, 80000));
        if (fault.rawMode)
            raw = std::make_unique<RawLoopbackServer> (*fault.rawMode);

        url = vendor ? vendor->baseUrl() : raw ? raw->baseUrl() : std::string ("http://127.0.0.1:1");
        if (fault.asHttps)
            url.replace (0, 4, "https");
    }

    std::unique_ptr<LoopbackVendor> vendor;
    std::unique_ptr<RawLoopbackServer> raw;
    std::string url;
};
