// The stand-in kit's basic types: what the framework's AAX wrapper and the stand-in host share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "AAX_Errors.h"

using AAX_Result = int32_t;
using AAX_CBoolean = uint8_t;
using AAX_CTypeID = uint32_t;
using AAX_CParamID = const char*;
using AAX_CPropertyValue = int32_t;
using AAX_CFieldIndex = int32_t;
using AAX_CSampleRate = double;
using AAX_CProcPtrID = int32_t;

#define AAX_CALLBACK

// A field of an algorithm context is counted in pointer-sized slots, which is how the host lays
// the context out.
#define AAX_FIELD_INDEX(contextType, member) ((AAX_CFieldIndex) (offsetof (contextType, member) / sizeof (void*)))

struct AAX_Point
{
    float vert = 0.0f, horz = 0.0f;
};

// A state chunk as a host hands it over: the size of the bytes, then the bytes.
struct AAX_SPlugInChunk
{
    int32_t fSize;
    char fData[1];
};

// A process procedure of any context type, as the component records it.
using AAX_CProcessProc = void (AAX_CALLBACK*) (void* const instancesBegin[], const void* const instancesEnd);

constexpr AAX_CProcPtrID kAAX_ProcPtrID_Create_EffectParameters = 1;
constexpr AAX_CProcPtrID kAAX_ProcPtrID_Create_EffectGUI = 2;
