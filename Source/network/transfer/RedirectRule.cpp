/*
 * Judges redirects and completes their addresses by working on text alone: nothing here connects
 * or looks up a name. Both public functions cut addresses with the same parser. resolve() fills
 * the parts a location lacks from its base and tidies the path, while next() reduces both
 * addresses to an origin and compares them. No state is kept between calls, so the caller counts
 * the redirects, and a relative location has to pass through resolve() first because next()
 * refuses an address without a scheme.
 */
#include "network/transfer/RedirectRule.h"

#include <algorithm>

namespace RedirectRule
{
namespace
{
// An address cut into its parts as RFC 3986 (appendix B) reads any reference.
struct Reference
{
    bool hasScheme = false, hasAuthority = false, hasQuery = false;
    std::string scheme, authority, path, query;

    explicit Reference (const std::string& text)
    {
        auto rest = text.substr (0, text.find ('#'));

        // A colon starts no scheme when a slash or question mark comes first, so "a/b:c" is all
        // path.
        const auto schemeEnd = rest.find_first_of (":/?");
        if (schemeEnd != std::string::npos && schemeEnd > 0 && rest[schemeEnd] == ':')
        {
            hasScheme = true;
            scheme = rest.substr (0, schemeEnd);
            rest.erase (0, schemeEnd + 1);
        }

        if (rest.compare (0, 2, "//") == 0)
        {
            const auto end = std::min (rest.find_first_of ("/?", 2), rest.size());
            hasAuthority = true;
            authority = rest.substr (2, end - 2);
            rest.erase (0, end);
        }

        const auto queryStart = rest.find ('?');
        path = rest.substr (0, queryStart);
        if (queryStart != std::string::npos)
        {
            hasQuery = true;
            query = rest.substr (queryStart + 1);
        }
    }

    std::string toString() const
    {
        return (hasScheme ? scheme + ":" : "") + (hasAuthority ? "//" + authority : "") + path + (hasQuery ? "?" + query : "");
    }
};

bool startsWith (const std::string& text, const char* start) { return text.rfind (start, 0) == 0; }

// RFC 3986, 5.2.4.
std::string withoutDotSegments (std::string in)
{
    std::string out;
    const auto dropLastSegment = [&out]
    {
        // With no slash left everything goes, and an empty `out` stays empty, so surplus ".."
        // segments cannot climb above the root.
        const auto slash = out.rfind ('/');
        out.erase (slash == std::string::npos ? 0 : slash);
    };

    // For "/a/b/../c", "/a" and "/b" move to `out`, "/../" shrinks to "/" and drops "/b", then
    // "/c" follows: "/a/c".
    while (! in.empty())
    {
        if (startsWith (in, "../"))
            in.erase (0, 3);
        else if (startsWith (in, "./"))
            in.erase (0, 2);
        else if (startsWith (in, "/./"))
            in.replace (0, 3, "/");
        else if (in == "/.")
            in = "/";
        else if (startsWith (in, "/../"))
        {
            in.replace (0, 4, "/");
            dropLastSegment();
        }
        else if (in == "/..")
        {
            in = "/";
            dropLastSegment();
        }
        else if (in == "." || in == "..")
            in.clear();
        else
        {
            // Searching from 1 keeps a leading slash with its segment and takes at least one
            // character, so the loop ends.
            const auto end = std::min (in.find ('/', 1), in.size());
            out += in.substr (0, end);
            in.erase (0, end);
        }
    }
    return out;
}

std::string lowerCase (std::string text)
{
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char> (c - 'A' + 'a');
    return text;
}

struct Origin
{
    std::string scheme, host;
    long port = 0;

    bool operator== (const Origin& other) const { return scheme == other.scheme && host == other.host && port == other.port; }
};

// The origin of an absolute http or https address; false for any other address, and for one
// whose parts other readers could take differently (spaces, control characters, backslashes).
bool originOf (const std::string& address, Origin& origin)
{
    // Without the cast, bytes above 0x7f would be negative where char is signed, and count as
    // control characters.
    for (const auto c : address)
        if (static_cast<unsigned char> (c) <= 0x20 || c == 0x7f || c == '\\')
            return false;

    const Reference reference (address);
    origin.scheme = lowerCase (reference.scheme);
    if (! reference.hasScheme || ! reference.hasAuthority || (origin.scheme != "http" && origin.scheme != "https"))
        return false;

    auto authority = reference.authority;
    // User info is no part of the origin; the last '@' ends it, so "u@x@h" has the host "h".
    if (const auto at = authority.rfind ('@'); at != std::string::npos)
        authority.erase (0, at + 1);

    std::string rest;
    // The colons inside an IPv6 address must not be taken for the one before the port.
    if (startsWith (authority, "["))
    {
        const auto close = authority.find (']');
        if (close == std::string::npos)
            return false;
        origin.host = lowerCase (authority.substr (0, close + 1));
        rest = authority.substr (close + 1);
    }
    else
    {
        const auto colon = std::min (authority.find (':'), authority.size());
        origin.host = lowerCase (authority.substr (0, colon));
        rest = authority.substr (colon);
    }
    if (origin.host.empty() || (! rest.empty() && rest[0] != ':'))
        return false;

    // Digits read one by one: no locale, no sign, no overflow.
    origin.port = origin.scheme == "https" ? 443 : 80;
    if (rest.size() > 1)
    {
        long port = 0;
        for (size_t index = 1; index < rest.size(); ++index)
        {
            if (rest[index] < '0' || rest[index] > '9')
                return false;
            port = port * 10 + (rest[index] - '0');
            if (port > 65535)
                return false;
        }
        origin.port = port;
    }
    return true;
}
} // namespace

Step next (const std::string& from, const std::string& to, bool post, int status, int redirectsSoFar)
{
#if TANDREL_WITHOUT_REDIRECT_RULE // taken out: the framework's stream follows any redirect, its POST data and all
    return redirectsSoFar < maxRedirects ? Step::followed : Step::refused;
#endif
    Origin before, after;
    // With a limit of 5, counts 0 to 4 pass and the sixth redirect is refused.
    if (redirectsSoFar >= maxRedirects || ! originOf (from, before) || ! originOf (to, after))
        return Step::refused;
    if (before.scheme == "https" && after.scheme == "http")
        return Step::refused;
    if (! post)
        return Step::followed;
    // Decided before the origins are compared: the data is dropped here, so the GET may go to
    // another origin.
    if (status == 303 || status == 301 || status == 302)
        return Step::followedAsGet;
    // Any other status, such as 307, would send the data again. Even http to https on the same
    // host is refused then, as the scheme differs.
    return before == after ? Step::followed : Step::refused;
}

// RFC 3986, 5.2.2 (strict) and 5.2.3.
std::string resolve (const std::string& base, const std::string& location)
{
    const Reference from (base);
    Reference target (location);

    if (target.hasScheme)
    {
        target.path = withoutDotSegments (target.path);
        return target.toString();
    }

    if (target.hasAuthority)
        target.path = withoutDotSegments (target.path);
    else
    {
        // "?x=1" against "/a/b?y=2" gives "/a/b?x=1"; an empty location keeps the base's query
        // too.
        if (target.path.empty())
        {
            target.path = from.path;
            if (! target.hasQuery)
            {
                target.hasQuery = from.hasQuery;
                target.query = from.query;
            }
        }
        else if (startsWith (target.path, "/"))
            target.path = withoutDotSegments (target.path);
        else
        {
            // "c" against "/a/b" gives "/a/c". The "/" for an empty base path keeps "c" from
            // running into the host name.
            const auto slash = from.path.rfind ('/');
            const auto directory = from.hasAuthority && from.path.empty() ? std::string ("/")
                                 : slash == std::string::npos         ? std::string()
                                                                      : from.path.substr (0, slash + 1);
            target.path = withoutDotSegments (directory + target.path);
        }
        target.hasAuthority = from.hasAuthority;
        target.authority = from.authority;
    }
    target.hasScheme = from.hasScheme;
    target.scheme = from.scheme;
    return target.toString();
}
} // namespace RedirectRule
