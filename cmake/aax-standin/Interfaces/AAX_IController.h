// What an instance asks of its host: the host implements this and hands it to Initialize.
#pragma once

#include "AAX.h"
#include "AAX_Enums.h"

class AAX_IController
{
public:
    virtual ~AAX_IController() = default;

    virtual AAX_Result GetSampleRate (AAX_CSampleRate* sampleRate) const = 0;
    virtual AAX_Result GetInputStemFormat (AAX_EStemFormat* format) const = 0;
    virtual AAX_Result GetOutputStemFormat (AAX_EStemFormat* format) const = 0;
    virtual AAX_Result GetIsAudioSuite (AAX_CBoolean* isAudioSuite) const = 0;
    virtual AAX_Result SetSignalLatency (int32_t samples) = 0;
    // A packet for a data-in port of the algorithm context: the host copies it there before the
    // next call of the process procedure.
    virtual AAX_Result PostPacket (AAX_CFieldIndex field, const void* data, uint32_t size) = 0;
};
