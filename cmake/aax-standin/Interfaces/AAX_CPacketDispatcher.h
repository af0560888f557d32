// Parameters whose values go to a data-in port of the algorithm context as packets.
#pragma once

#include <string>
#include <vector>

#include "AAX.h"

class AAX_CParameterManager;
class AAX_IController;

class AAX_CPacketDispatcher
{
public:
    void RegisterPacket (AAX_CParamID identifier, AAX_CFieldIndex field);
    // Posts every registered parameter's value to the host: on/off ports (the bypass), as a
    // 32-bit 0 or 1.
    AAX_Result Dispatch (const AAX_CParameterManager& parameters, AAX_IController& controller) const;
    void Clear() { packets.clear(); }

private:
    struct Packet
    {
        std::string identifier;
        AAX_CFieldIndex field;
    };
    std::vector<Packet> packets;
};
