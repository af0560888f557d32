#pragma once

// Framework guard (Source/FrameworkGuards/README.md). Answers: curl's threaded resolver (curl 7.88) makes
//     removing a transfer wait for a name lookup under way, and a lookup cannot be stopped in the
//     host's process.
// Found in: curl 7.88.1 (Debian 12), under the transfer of WebTransfer.h.
// Proved by: tests/network/NameLookupTests.cpp.

// The addresses of a host name, looked up by the system's own resolver (getent, which asks
// it as every program does) in a child process.
//
// A lookup can hang: a name server that never answers, a stuck resolver module. Inside the
// host's process it could be neither stopped nor left behind: curl's resolver thread holds
// the removal of its transfer until the lookup ends, and a thread left running would
// outlive the plug-in. A child process is killed and reaped at once when its transfer is
// cancelled.

#include "network/transfer/TransferCancellation.h"

#include <string>
#include <vector>

namespace NameLookup
{
enum class Outcome
{
    found,
    notFound,   // no such name, no answer within the time, or an answer that is no address
    cancelled,
    unavailable // no lookup program here: the caller resolves the name itself
};

struct Result
{
    Outcome outcome = Outcome::unavailable;
    std::vector<std::string> addresses; // numeric IPv4 or IPv6 addresses, in the resolver's order
};

// Waits for the answer for up to timeoutMs (0: no limit) or until the cancellation.
Result lookUp (const std::string& hostName, TransferCancellation&, int timeoutMs);

// True for a numeric address, which needs no lookup (IPv6 in brackets, as URLs write it).
bool isNumericAddress (const std::string& host);
} // namespace NameLookup
