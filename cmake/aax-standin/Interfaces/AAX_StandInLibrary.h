// What the kit's library does behind the entry points of AAX_Exports.cpp.
#pragma once

#include "ACF/ACFPlugIn.h"
#include "AAX_ICollection.h"

#ifdef _WIN32
 // Declares the functions that the exported entry points forward to, and the export and
 // calling-convention macros they share. C linkage keeps the exported names undecorated, so a host
 // can look them up by name.
 #define AAX_STANDIN_EXPORT extern "C" __declspec (dllexport)
 #define AAX_STANDIN_CDECL __cdecl
#else
 #define AAX_STANDIN_EXPORT extern "C" __attribute__ ((visibility ("default")))
 #define AAX_STANDIN_CDECL
#endif

// Must keep the signature and calling convention of DescribeProc, through which registerPlugin
// receives it.
AAX_Result AAX_STANDIN_CDECL GetEffectDescriptions (AAX_ICollection* collection);

namespace AAXStandIn
{
using DescribeProc = AAX_Result (AAX_STANDIN_CDECL*) (AAX_ICollection*);
ACFRESULT startup();
ACFRESULT shutdown();
ACFRESULT registerPlugin (DescribeProc describe, const AAX_ICollection** package);
ACFRESULT registerComponent (uint32_t index, const AAX_IEffectDescriptor** effect);
ACFRESULT getClassFactory (const acfCLSID* classID, IACFClassFactory** factory);
ACFRESULT canUnloadNow();
uint64_t sdkVersion();
} // namespace AAXStandIn
