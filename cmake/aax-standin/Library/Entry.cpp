// What stands behind the entry points: the package described once, the class factories, and
// the count of live instances and views. No exception leaves here for the host.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "AAX_CEffectParameters.h"
#include "AAX_IEffectGUI.h"
#include "AAX_StandInLibrary.h"
#include "AAX_Version.h"
#include "Descriptions.h"
#include "LiveObjects.h"

namespace AAXStandIn
{
namespace
{
// Changed by constructors and destructors without taking the library's lock, hence atomic.
std::atomic<int> live { 0 };

struct Library
{
    // Guards the two fields below and also the list of factories in getClassFactory. The package
    // exists only while startups is above 0.
    std::mutex lock;
    int startups = 0;
    std::unique_ptr<AAX_ICollection> package;
};

Library& library()
{
    // Built at the first call, which the language makes safe across threads, so it does not depend
    // on the order in which static objects are initialised.
    static Library instance;
    return instance;
}

using CreateParameters = AAX_CEffectParameters* (*) ();
using CreateGUI = AAX_IEffectGUI* (*) ();

// Makes an effect's instances or views through the procedure the effect registered.
class ClassFactory final : public IACFClassFactory
{
public:
    ClassFactory (void* procedure, AAX_CProcPtrID procedureID) : proc (procedure), id (procedureID) {}

    ACFRESULT CreateInstance (void** object) override
    {
        if (object == nullptr)
            return ACF_E_INVALIDARG;
        *object = nullptr;
        // *object was cleared beforehand, so a procedure that throws leaves the caller with null
        // and ACF_E_FAIL.
        try
        {
            // The cast to the interface comes before the pointer turns into a void*, because it
            // may shift the address and nothing can correct that afterwards. The view's procedure
            // already returns its interface pointer.
            if (id == kAAX_ProcPtrID_Create_EffectParameters)
                *object = static_cast<AAX_IEffectParameters*> (reinterpret_cast<CreateParameters> (proc)());
            else
                *object = reinterpret_cast<CreateGUI> (proc)();
        }
        catch (...)
        {
            return ACF_E_FAIL;
        }
        return *object != nullptr ? ACF_OK : ACF_E_FAIL;
    }

    void* proc;
    AAX_CProcPtrID id;
};
} // namespace

void objectMade() { ++live; }
void objectGone() { --live; }
int liveObjects() { return live.load(); }

uint64_t sdkVersion() { return AAX_SDK_CURRENT_REVISION; }

ACFRESULT startup()
{
    const std::lock_guard<std::mutex> held (library().lock);
    ++library().startups;
    return ACF_OK;
}

ACFRESULT shutdown()
{
    const std::lock_guard<std::mutex> held (library().lock);
    // A shutdown without a startup is refused, so the count cannot fall below 0.
    if (library().startups == 0)
        return ACF_E_NOTSTARTED;
    // After two startups the first shutdown leaves the package in place and the second frees it. A
    // package pointer from registerPlugin is dead from then on.
    if (--library().startups == 0)
        library().package.reset();
    return ACF_OK;
}

ACFRESULT registerPlugin (DescribeProc describe, const AAX_ICollection** package)
{
    if (package == nullptr)
        return ACF_E_INVALIDARG;
    *package = nullptr;
    const std::lock_guard<std::mutex> held (library().lock);
    if (library().startups == 0)
        return ACF_E_NOTSTARTED;
    if (library().package == nullptr)
    {
        try
        {
            auto described = makeCollection();
            // Runs with the lock held, and the mutex is not recursive, so describe must not call
            // back into these entry points. The collection becomes the package only on success;
            // after a failure the partial one is destroyed and the next call describes afresh.
            if (describe (described.get()) != AAX_SUCCESS)
                return ACF_E_FAIL;
            library().package = std::move (described);
        }
        catch (...)
        {
            return ACF_E_FAIL;
        }
    }
    *package = library().package.get();
    return ACF_OK;
}

ACFRESULT registerComponent (uint32_t index, const AAX_IEffectDescriptor** effect)
{
    if (effect == nullptr)
        return ACF_E_INVALIDARG;
    const std::lock_guard<std::mutex> held (library().lock);
    // Also the answer when the library was started but registerPlugin has not yet succeeded.
    if (library().package == nullptr)
        return ACF_E_NOTSTARTED;
    *effect = library().package->GetEffect ((int32_t) index);
    return *effect != nullptr ? ACF_OK : ACF_E_INVALIDARG;
}

ACFRESULT getClassFactory (const acfCLSID* classID, IACFClassFactory** factory)
{
    if (classID == nullptr || factory == nullptr)
        return ACF_E_INVALIDARG;
    *factory = nullptr;
    const std::lock_guard<std::mutex> held (library().lock);
    if (library().package == nullptr)
        return ACF_E_NOTSTARTED;
    const auto* effect = library().package->GetEffect ((int32_t) classID->effect);
    // Only these two procedures may pass: ClassFactory calls anything that is not the parameters'
    // procedure as a view's, so another kind would be called through the wrong function type.
    if (effect == nullptr
        || (classID->procedure != kAAX_ProcPtrID_Create_EffectParameters && classID->procedure != kAAX_ProcPtrID_Create_EffectGUI))
        return ACF_E_CLASSNOTREG;
    void* proc = effect->GetProcPtr (classID->procedure);
    if (proc == nullptr)
        return ACF_E_CLASSNOTREG;

    // One factory a class, living as long as the library.
    static std::vector<std::unique_ptr<ClassFactory>> factories;
    for (const auto& made : factories)
        if (made->proc == proc && made->id == classID->procedure)
        {
            *factory = made.get();
            return ACF_OK;
        }
    // Held by unique_ptr so that a factory keeps its address when the vector grows. The list is
    // not emptied by shutdown, and the caller does not own what it gets.
    factories.push_back (std::make_unique<ClassFactory> (proc, classID->procedure));
    *factory = factories.back().get();
    return ACF_OK;
}

ACFRESULT canUnloadNow()
{
    // Neither open startups nor factories handed out hold the library back, just live objects.
    return liveObjects() == 0 ? ACF_OK : ACF_FALSE;
}
} // namespace AAXStandIn
