#pragma once

#include <juce_core/juce_core.h>

// Web addresses as the notice feed and the notice page's navigation rule read them.
namespace WebAddress
{
// Whether an address is an http or https one: only those, of what the feed names, are ever
// fetched or opened.
bool isWeb (const juce::String& url);

// Whether two web addresses name the same page as a browser sees it: scheme and host in any
// case, the scheme's default port written or not, an empty path as "/", and escapes decoded
// where they stand for unreserved characters (and made where a browser makes them).
bool samePage (const juce::String& first, const juce::String& second);
} // namespace WebAddress
