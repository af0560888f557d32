#pragma once

#include <juce_core/juce_core.h>

// The vendor's web server: one base address for the update check, the usage events,
// the notice feed and the vendor's home page. Built in (TANDREL_VENDOR_URL at build
// time); the environment variable TANDREL_VENDOR_URL, when set and not empty, replaces it.
namespace VendorServer
{
juce::String baseUrl();

// The base address followed by an absolute path, which may carry a query.
juce::URL urlFor (const juce::String& pathAndQuery);

// Time-out for connecting to the server and for a stalled answer.
constexpr int timeoutMs = 3000;
} // namespace VendorServer
