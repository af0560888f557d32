// Any text the vendor's server may send as its notice feed: never a crash, and a notice that
// comes out is current and its page is a web address (a picture elsewhere is never fetched).

#include "FuzzEnvironment.h"
#include "network/NoticeFeed.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    prepareFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    const auto now = juce::Time (2026, 5, 1, 12, 0); // 1 June 2026, a fixed present

    if (const auto notice = NoticeFeed::parseFeed (text, now))
    {
        if (! NoticeFeed::isWebAddress (notice->pageURL))
            std::abort();
        if (! NoticeFeed::isCurrent (notice->publishStart, notice->publishEnd, now))
            std::abort();
    }
    return 0;
}
