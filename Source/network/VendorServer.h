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

// Whether the user or the distribution has switched the plug-in's network traffic off: the
// environment variable TANDREL_NETWORK=off, or the key "network" with the value "off" in the
// usage settings file. Then nothing is sent or fetched: no update check, no usage event, no
// notice feed.
bool networkSwitchedOff();

// Time-out for connecting to the server and for a stalled answer.
constexpr int timeoutMs = 3000;

// The whole of one update check or usage event, however slowly the server answers.
constexpr int totalTimeoutMs = 10000;
} // namespace VendorServer
