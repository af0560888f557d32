// Any text the vendor's server may send as its notice feed: never a crash, and a notice that
// comes out is current and its page is a web address (a picture elsewhere is never fetched).

#include "FuzzEnvironment.h"
#include "network/NoticeFeed.h"
#include "network/WebAddress.h"
#include "text/XmlReading.h"
#include "text/XmlWalk.h"
#include "XmlShapes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>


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
        if (! WebAddress::isWeb (notice->pageURL))
            std::abort();
        if (! NoticeFeed::isCurrent (notice->publishStart, notice->publishEnd, now))
            std::abort();
    }

    // The walk that bounds the reader's depth must find the depth the reader makes, on any text
    // the guard lets through to it.
    const auto utf8 = std::string_view (text.toRawUTF8());
    if (XmlReading::canReadSafely (utf8.data(), (int) utf8.size(), { 64, 1 << 26 }))
        if (const auto document = juce::parseXML (text))
            if (XmlShapes::depthOf (*document) != XmlWalk::walk (utf8, 64, 1 << 26).depth)
                std::abort();
    return 0;
}
