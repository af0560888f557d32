#pragma once

// Where a redirect may take a transfer. The framework's stream elsewhere follows a redirect
// from https to http (and ftp) and sends the POST data again on every hop; curl follows what
// it is told. Both transfers therefore follow redirects themselves, through this rule.

#include <string>

namespace RedirectRule
{
inline constexpr int maxRedirects = 5;

enum class Step
{
    refused,      // the transfer fails
    followed,     // the next request has the same method
    followedAsGet // a POST whose next request is a GET, without its data
};

// The step for a redirect with `status` from the address `from` to the absolute address `to`,
// after `redirectsSoFar` earlier ones in the same transfer. Only http and https are followed,
// never from https to http, and a POST goes on as a POST only to its own origin (scheme, host
// and port). After a 303, or a 301 or 302 of a POST, the next request is a GET.
Step next (const std::string& from, const std::string& to, bool post, int status, int redirectsSoFar);

// A Location header's address made absolute against the address that answered with it,
// without its fragment (a request never sends one).
std::string resolve (const std::string& base, const std::string& location);
} // namespace RedirectRule
