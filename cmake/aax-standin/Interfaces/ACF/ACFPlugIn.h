// The library's entry points as a host calls them, in this order: ACFStartup, ACFGetSDKVersion,
// ACFRegisterPlugin (the package and its effects, described once), ACFRegisterComponent for
// each effect, ACFGetClassFactory to make an effect's instances and views, ACFCanUnloadNow
// once they are gone, ACFShutdown.
#pragma once

#include <cstdint>

#include "../AAX.h"

class AAX_ICollection;
class AAX_IEffectDescriptor;

using ACFRESULT = int32_t;
constexpr ACFRESULT ACF_OK = 0;
constexpr ACFRESULT ACF_FALSE = 1;            // ACFCanUnloadNow: instances or views still live
constexpr ACFRESULT ACF_E_FAIL = -1;          // the plug-in failed, an exception included
constexpr ACFRESULT ACF_E_INVALIDARG = -2;
constexpr ACFRESULT ACF_E_NOTSTARTED = -3;    // before ACFStartup or after ACFShutdown
constexpr ACFRESULT ACF_E_CLASSNOTREG = -4;

// The host's own object; the library passes it nowhere.
class IACFUnknown;

// One class an effect registered: its instances' data model or their view.
struct acfCLSID
{
    uint32_t effect;          // the effect's index in the package
    AAX_CProcPtrID procedure; // kAAX_ProcPtrID_Create_EffectParameters or kAAX_ProcPtrID_Create_EffectGUI
};

class IACFClassFactory
{
public:
    // An AAX_IEffectParameters* or an AAX_IEffectGUI*, which the host deletes.
    virtual ACFRESULT CreateInstance (void** object) = 0;

protected:
    ~IACFClassFactory() = default;
};

extern "C"
{
using ACFStartupProc = ACFRESULT (*) (IACFUnknown* host);
using ACFShutdownProc = ACFRESULT (*) (IACFUnknown* host);
using ACFGetSDKVersionProc = ACFRESULT (*) (uint64_t* version);
// The package as the plug-in described it; valid until ACFShutdown.
using ACFRegisterPluginProc = ACFRESULT (*) (IACFUnknown* host, const AAX_ICollection** package);
// The package's effect at `index`.
using ACFRegisterComponentProc = ACFRESULT (*) (IACFUnknown* host, uint32_t index, const AAX_IEffectDescriptor** effect);
using ACFGetClassFactoryProc = ACFRESULT (*) (IACFUnknown* host, const acfCLSID* classID, IACFClassFactory** factory);
using ACFCanUnloadNowProc = ACFRESULT (*) (IACFUnknown* host);
}
