#pragma once

// The 93 bytes a new instance saves, in every format and on every system: magic, length, the
// settings as XML text, and a closing zero byte.

#include <string>
#include <vector>

inline std::vector<unsigned char> goldenDefaultState()
{
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <MYPLUGINSETTINGS dbEnable=\"1\" dbMain=\"0.5\"/>";
    std::string bytes ("VC2!", 4);
    bytes += static_cast<char> (text.size());
    bytes.append (3, '\0');
    bytes += text;
    bytes += '\0';
    return { bytes.begin(), bytes.end() };
}
