#pragma once

// Framework guard (Source/FrameworkGuards/README.md). Answers: the Linux URL stream notices a cancel only when
//     its select times out (up to a second), and follows redirects with curl's in-process name
//     lookup; the stream elsewhere follows redirects from https to http and ftp and sends the
//     POST data again on every hop; neither has a deadline for the whole transfer.
// Found in: JUCE 7.0.5 (Debian's juce-modules-source).
// Proved by: tests/network/WebTransferTests.cpp, NameLookupTests.cpp, BackgroundTaskTests.cpp,
//     HostTortureTests.cpp.

#include "network/transfer/TransferCancellation.h"

#include <juce_core/juce_core.h>

#include <string>

namespace WebTransfer
{
// One HTTP(S) request to the vendor's server, the way the framework's URL class makes it:
// no headers of our own, POST data sent as a form, up to 5 redirects followed as
// RedirectRule.h allows (never from https to http, a POST never to another origin).
struct Request
{
    juce::URL url;
    juce::MemoryBlock postData; // sent as POST when not empty

    // Connecting may take this long, and an answer that brings fewer than 100 bytes a second
    // for this long is dropped. 0: no limit.
    int timeoutMs = 0;

    // The body is read up to this many bytes; a longer one fails the transfer. 0: the body is
    // not read, the transfer ends once the answer's status is known.
    juce::int64 maxBodyBytes = 0;

    // The whole transfer ends after this long: every redirect, name lookup and byte of the
    // body, however steadily a slow server trickles it. 0: no limit.
    int totalTimeoutMs = 0;
};

struct Reply
{
    bool answered = false; // an answer arrived (and, when a body was asked for, all of it)
    int statusCode = 0;
    juce::MemoryBlock body;
};

// Makes the request on the calling thread. Returns as soon as it is cancelled, or its
// deadline passes.
Reply fetch (const Request&, TransferCancellation&);

// Initialises the transfer libraries, once per process; fetch does it too. Whatever they
// install to run at exit is installed by then.
void prepare();

// Tests only: transfers trust the certificate in this PEM file instead of the system's (an
// empty name restores the system's). Linux only; elsewhere the system's store decides.
void trustCertificateForTesting (const std::string& pemFile);
} // namespace WebTransfer
