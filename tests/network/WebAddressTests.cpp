// Whether two web addresses name the same page as the notice page's web view sees them.

#include "network/WebAddress.h"

#include <gtest/gtest.h>

// Feeds pairs of addresses to WebAddress::samePage and compares each verdict with the expected
// one, in both argument orders. Scheme and host compare without regard to case, but the path keeps
// its case, and a differing query or user name makes two pages.
TEST (WebAddress, AddressesCompareAsTheWebViewNormalisesThem)
{
    struct Case
    {
        const char* first;
        const char* second;
        bool same;
    };

    // Port 80 vanishes only under http and 443 only under https, so the two swapped pairs differ.
    // %7E and %61 equal the plain ~ and a, whereas %2F never equals a slash: decoding it would
    // turn one path segment into two.
    const Case cases[] = {
        { "http://host:8080", "http://host:8080/", true },
        { "HTTP://Vendor.Example/notice.html", "http://vendor.example/notice.html", true },
        { "http://vendor.example:80/a", "http://vendor.example/a", true },
        { "https://vendor.example:443/a", "https://vendor.example/a", true },
        { "http://vendor.example:443/a", "http://vendor.example/a", false },
        { "https://vendor.example:80/a", "https://vendor.example/a", false },
        { "http://vendor.example/%7Enews/%61.html", "http://vendor.example/~news/a.html", true },
        { "http://vendor.example/a%2fb", "http://vendor.example/a%2Fb", true },
        { "http://vendor.example/a b.html?q=1", "http://vendor.example/a%20b.html?q=1", true },
        { "http://vendor.example/Page.html", "http://vendor.example/page.html", false },
        { "http://vendor.example/a%2Fb", "http://vendor.example/a/b", false },
        { "http://vendor.example/a", "http://vendor.example:8080/a", false },
        { "http://vendor.example/a", "https://vendor.example/a", false },
        { "http://vendor.example/a", "http://other.example/a", false },
        { "http://vendor.example/a", "http://vendor.example/a?b", false },
        { "http://user@vendor.example/a", "http://vendor.example/a", false },
    };

    for (const auto& comparison : cases)
    {
        EXPECT_EQ (WebAddress::samePage (comparison.first, comparison.second), comparison.same) << comparison.first << " / " << comparison.second;
        // A normalisation applied to one argument alone could pass the first order but fails this
        // one.
        EXPECT_EQ (WebAddress::samePage (comparison.second, comparison.first), comparison.same) << comparison.second << " / " << comparison.first;
    }
}
