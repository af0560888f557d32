/*
 * Works out the server's base address and the network switch afresh on each call, so nothing is
 * cached between calls.
 */
#include "network/VendorServer.h"

#include "platform/SettingsFile.h"

#include <juce_data_structures/juce_data_structures.h>

#ifndef TANDREL_VENDOR_URL
 #error "TANDREL_VENDOR_URL must name the vendor's server (set by the build)"
#endif

namespace VendorServer
{
juce::String baseUrl()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("TANDREL_VENDOR_URL", {});
    const auto base = fromEnvironment.isNotEmpty() ? fromEnvironment : juce::String (TANDREL_VENDOR_URL);
    // Paths bring their own leading slash and urlFor simply joins the two, so a slash left here
    // would be doubled.
    return base.trimCharactersAtEnd ("/");
}

bool networkSwitchedOff()
{
    // Case and surrounding blanks do not matter, but "0" or "false" switches nothing off.
    const auto isOff = [] (const juce::String& value) { return value.trim().equalsIgnoreCase ("off"); };
    if (isOff (juce::SystemStats::getEnvironmentVariable ("TANDREL_NETWORK", {})))
        return true;

    // Read only: a missing or unreadable file switches nothing off and is left as it is.
    const juce::PropertiesFile settings (SettingsFile::options());
    // Reached for any other environment value too, so the variable cannot switch the network back
    // on against the file.
    return isOff (settings.getValue ("network"));
}

juce::URL urlFor (const juce::String& pathAndQuery)
{
    return juce::URL (baseUrl() + pathAndQuery);
}
} // namespace VendorServer
