// Web addresses compared as a browser sees them, for the notice page's navigation rule.

#include "network/WebAddress.h"

#include <cstring>
#include <string>

namespace WebAddress
{
namespace
{
bool isUnreserved (unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isReserved (unsigned char c)
{
    // strchr also finds the string's terminating null, so a zero byte has to be ruled out
    // separately.
    return std::strchr (":/?#[]@!$&'()*+,;=", c) != nullptr && c != 0;
}

// Gives -1 for anything but a hex digit; callers test for that before combining two digits.
int hexValue (char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Path, query and fragment with every escape in one form: unreserved characters plain, other
// escapes in upper case, and what may not stand plain in an address escaped.
juce::String withNormalisedEscapes (const juce::String& text)
{
    static const char* const hexDigits = "0123456789ABCDEF";
    const std::string in = text.toStdString();
    std::string out;
    for (size_t i = 0; i < in.size(); ++i)
    {
        const auto c = static_cast<unsigned char> (in[i]);
        // The length test keeps both digits inside the string. A percent sign without two hex
        // digits after it falls through to the next branch and stays as it is.
        if (c == '%' && i + 2 < in.size() && hexValue (in[i + 1]) >= 0 && hexValue (in[i + 2]) >= 0)
        {
            // For example, "%7e" gives 7 * 16 + 14 = 126, an unreserved "~" that is written plain.
            // "%2f" gives 47, a reserved "/", and becomes "%2F", so an escaped slash stays
            // distinct from a plain one.
            const auto value = static_cast<unsigned char> (hexValue (in[i + 1]) * 16 + hexValue (in[i + 2]));
            if (isUnreserved (value))
                out += static_cast<char> (value);
            else
                out += { '%', hexDigits[value >> 4], hexDigits[value & 15] };
            i += 2;
        }
        else if (isUnreserved (c) || isReserved (c) || c == '%')
        {
            out += static_cast<char> (c);
        }
        else
        {
            // Works byte by byte on UTF-8: a space becomes "%20", and a two-byte character becomes
            // two escapes.
            out += { '%', hexDigits[c >> 4], hexDigits[c & 15] };
        }
    }
    return juce::String::fromUTF8 (out.data(), static_cast<int> (out.size()));
}

// Cuts the address into scheme, user info, host with port, and tail, then joins the normalised
// parts. Under http, "HOST:80?q" becomes "host/?q". An address that is not http or https, or has
// no "//", comes back unchanged and so matches only its exact text.
juce::String normalisedWebAddress (const juce::String& url)
{
    const auto scheme = url.upToFirstOccurrenceOf (":", false, false).toLowerCase();
    const auto afterScheme = url.fromFirstOccurrenceOf (":", false, false);
    if (! isWeb (url) || ! afterScheme.startsWith ("//"))
        return url;

    const auto rest = afterScheme.substring (2);
    auto authorityEnd = rest.indexOfAnyOf ("/?#");
    if (authorityEnd < 0)
        authorityEnd = rest.length();

    const auto authority = rest.substring (0, authorityEnd);
    // Keeps its case and its "@", unlike the host; the last "@" is the one that separates them.
    const auto userInfo = authority.containsChar ('@') ? authority.upToLastOccurrenceOf ("@", true, false) : juce::String();
    auto hostAndPort = authority.fromLastOccurrenceOf ("@", false, false).toLowerCase();
    const juce::String defaultPort = scheme == "https" ? ":443" : ":80";
    if (hostAndPort.endsWith (defaultPort))
        hostAndPort = hostAndPort.dropLastCharacters (defaultPort.length());

    auto tail = rest.substring (authorityEnd);
    if (! tail.startsWithChar ('/'))
        tail = "/" + tail;

    return scheme + "://" + userInfo + hostAndPort + withNormalisedEscapes (tail);
}
} // namespace

bool isWeb (const juce::String& url)
{
    const auto scheme = url.upToFirstOccurrenceOf (":", false, false).toLowerCase();
    // Without a colon the scheme is the whole text, so a bare "http" would pass if the colon were
    // not required.
    return url.containsChar (':') && (scheme == "http" || scheme == "https");
}

bool samePage (const juce::String& first, const juce::String& second)
{
    // Query and fragment take part in the comparison, so addresses that differ only there are
    // different pages.
    return normalisedWebAddress (first) == normalisedWebAddress (second);
}
} // namespace WebAddress
