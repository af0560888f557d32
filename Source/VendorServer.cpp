/*
 * Builds server addresses from the environment's base or the built-in one, looked up again on each
 * call.
 */
#include "VendorServer.h"

#ifndef TANDREL_VENDOR_URL
 #error "TANDREL_VENDOR_URL must name the vendor's server (set by the build)"
#endif

namespace VendorServer
{
juce::String baseUrl()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("TANDREL_VENDOR_URL", {});
    const auto base = fromEnvironment.isNotEmpty() ? fromEnvironment : juce::String (TANDREL_VENDOR_URL);
    // Paths bring their own leading slash, so trailing ones would double it.
    return base.trimCharactersAtEnd ("/");
}

juce::URL urlFor (const juce::String& pathAndQuery)
{
    return juce::URL (baseUrl() + pathAndQuery);
}
} // namespace VendorServer
