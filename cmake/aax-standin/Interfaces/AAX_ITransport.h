// The host's transport as an instance reads it.
#pragma once

#include "AAX.h"
#include "AAX_Enums.h"

// Answers an instance's questions about tempo, meter, position and loop. Answers come back through
// the pointers, while the returned result tells whether the call succeeded.
class AAX_ITransport
{
public:
    virtual ~AAX_ITransport() = default;

    virtual AAX_Result GetCurrentTempo (double* bpm) const = 0;
    virtual AAX_Result GetCurrentMeter (int32_t* numerator, int32_t* denominator) const = 0;
    virtual AAX_Result IsTransportPlaying (bool* isPlaying) const = 0;
    virtual AAX_Result GetTimelineSelectionStartPosition (int64_t* samples) const = 0;
    virtual AAX_Result GetCurrentNativeSampleLocation (int64_t* samples) const = 0;
    // Converts the sample position it is given, not the current one.
    virtual AAX_Result GetCustomTickPosition (int64_t* ticks, int64_t samples) const = 0;
    virtual AAX_Result GetCurrentTickPosition (int64_t* ticks) const = 0;
    // The loop's bounds are in ticks, unlike the selection start, which is in samples.
    virtual AAX_Result GetCurrentLoopPosition (bool* looping, int64_t* startTick, int64_t* endTick) const = 0;
    virtual AAX_Result GetTimeCodeInfo (AAX_EFrameRate* frameRate, int32_t* offset) const = 0;
    virtual AAX_Result GetBarBeatPosition (int32_t* bars, int32_t* beats, int64_t* displayTicks, int64_t samples) const = 0;
};
