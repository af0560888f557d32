// Identifiers of host features a plug-in may ask about.
#pragma once

#include <cstdint>

struct AAX_Feature_UID
{
    uint32_t data1;
    uint16_t data2, data3;
    uint8_t data4[8];
};

// The stem formats the host can run.
constexpr AAX_Feature_UID AAXATTR_ClientFeature_StemFormat { 0x54616e64, 0x0001, 0x0001, { 's', 't', 'e', 'm', 'f', 'o', 'r', 'm' } };
