/*
 * Decodes UTF-8 one sequence at a time and checks whole texts with the same decoder. decodeAt
 * judges only a sequence's form; isStrictUtf8 adds the limits on its value.
 */
#include "text/StrictUtf8.h"

namespace StrictUtf8
{
std::optional<std::uint32_t> decodeAt (std::string_view text, std::size_t& at)
{
    if (at >= text.size())
        return std::nullopt;

    const auto lead = static_cast<unsigned char> (text[at]);
    const std::size_t length = lead < 0x80 ? 1 : (lead & 0xe0) == 0xc0 ? 2 : (lead & 0xf0) == 0xe0 ? 3 : (lead & 0xf8) == 0xf0 ? 4 : 0;
    if (length == 0 || text.size() - at < length)
        return std::nullopt;

    // The shift leaves the lead byte's payload bits: for three bytes 0x7f >> 3 is 0x0f, so 0xe3
    // contributes 3.
    std::uint32_t value = length == 1 ? lead : lead & (0x7fu >> length);
    for (std::size_t k = 1; k < length; ++k)
    {
        const auto next = static_cast<unsigned char> (text[at + k]);
        if ((next & 0xc0) != 0x80)
            return std::nullopt;
        value = (value << 6) | (next & 0x3fu);
    }
    at += length;
    return value;
}

bool isStrictUtf8 (std::string_view text)
{
#if TANDREL_WITHOUT_STRICT_UTF8 // taken out: every text goes to the framework's strings
    return true;
#endif
    for (std::size_t at = 0; at < text.size();)
    {
        const auto start = at;
        const auto value = decodeAt (text, at);
        if (! value)
            return false;

        // The smallest value each length may carry: anything less is an overlong form.
        constexpr std::uint32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        // The distance moved is the sequence's length: c0 80 decodes to 0 over two bytes and fails
        // against 0x80, while a single zero byte passes.
        if (*value < smallest[at - start] || (*value != 0 && ! isCharacter (*value)))
            return false;
    }
    return true;
}
} // namespace StrictUtf8
