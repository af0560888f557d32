// The library's entry points, compiled into the plug-in with the framework's wrapper, which
// defines GetEffectDescriptions. The kit's library does the work (cmake/aax-standin/Library/).

#include "AAX_StandInLibrary.h"

AAX_STANDIN_EXPORT ACFRESULT ACFStartup (IACFUnknown*) { return AAXStandIn::startup(); }
AAX_STANDIN_EXPORT ACFRESULT ACFShutdown (IACFUnknown*) { return AAXStandIn::shutdown(); }

AAX_STANDIN_EXPORT ACFRESULT ACFGetSDKVersion (uint64_t* version)
{
    if (version == nullptr)
        return ACF_E_INVALIDARG;
    *version = AAXStandIn::sdkVersion();
    return ACF_OK;
}

AAX_STANDIN_EXPORT ACFRESULT ACFRegisterPlugin (IACFUnknown*, const AAX_ICollection** package)
{
    return AAXStandIn::registerPlugin (&GetEffectDescriptions, package);
}

AAX_STANDIN_EXPORT ACFRESULT ACFRegisterComponent (IACFUnknown*, uint32_t index, const AAX_IEffectDescriptor** effect)
{
    return AAXStandIn::registerComponent (index, effect);
}

AAX_STANDIN_EXPORT ACFRESULT ACFGetClassFactory (IACFUnknown*, const acfCLSID* classID, IACFClassFactory** factory)
{
    return AAXStandIn::getClassFactory (classID, factory);
}

AAX_STANDIN_EXPORT ACFRESULT ACFCanUnloadNow (IACFUnknown*) { return AAXStandIn::canUnloadNow(); }
