// Framework guard (see ../README.md). Answers: the VST3 wrapper's factory lets an exception from
//     the processor's constructor run out into the host.
// Found in: JUCE 7.0.5 (Debian's juce-modules-source).
//     On Windows the library also exports InitDll and ExitDll from here, so that it exports these
//     three and not the framework's renamed entry point besides.
// Proved by: tests/hosts/CreationFailureTests.cpp; the export table in tests/windows/WindowsBinaryTests.cpp.

// The VST3 library's entry point. The framework's factory lets an exception from the
// processor's constructor (a thread the system refuses) run out of createInstance into the
// host, which ends the host. This factory stands in front of it and reports the failure the
// way VST3 does: an error result and no object. Everything else is passed through.

#include <pluginterfaces/base/ipluginbase.h>

#include <atomic>
#include <initializer_list>

// The build renames the framework's own entry point to juceGetPluginFactory (see
// cmake/Formats.cmake), so the header above declared that name; this file defines the real one.
#undef GetPluginFactory
extern "C" SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();

namespace
{
using namespace Steinberg;

class GuardedFactory final : public IPluginFactory3
{
public:
    // Takes over the reference the framework's entry point returned with its factory: each
    // reference to this one stands for one to the framework's, which deletes itself after
    // the last and makes a new one on the next call.
    void adopt (IPluginFactory* framework)
    {
        inner = framework;
        ++references;
    }

    tresult PLUGIN_API queryInterface (const TUID requested, void** object) override
    {
        for (const auto* known : { &FUnknown::iid, &IPluginFactory::iid, &IPluginFactory2::iid, &IPluginFactory3::iid })
        {
            if (! FUnknownPrivate::iidEqual (requested, *known))
                continue;

            // Only what the framework's factory offers itself.
            void* offered = nullptr;
            if (inner->queryInterface (requested, &offered) != kResultOk || offered == nullptr)
                break;
            static_cast<FUnknown*> (offered)->release();
            addRef();
            *object = this;
            return kResultOk;
        }

        *object = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override
    {
        inner->addRef();
        return ++references;
    }

    uint32 PLUGIN_API release() override
    {
        inner->release();
        return --references;
    }

    tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) override { return inner->getFactoryInfo (info); }
    int32 PLUGIN_API countClasses() override { return inner->countClasses(); }
    tresult PLUGIN_API getClassInfo (int32 index, PClassInfo* info) override { return inner->getClassInfo (index, info); }

    tresult PLUGIN_API createInstance (FIDString classId, FIDString interfaceId, void** object) override
    {
#if TANDREL_WITHOUT_VST3_ENTRY_GUARD // taken out: the framework's exception runs out into the host
        return inner->createInstance (classId, interfaceId, object);
#endif
        try
        {
            return inner->createInstance (classId, interfaceId, object);
        }
        catch (...)
        {
            if (object != nullptr)
                *object = nullptr;
            return kInternalError;
        }
    }

    tresult PLUGIN_API getClassInfo2 (int32 index, PClassInfo2* info) override
    {
        return withInterface<IPluginFactory2> ([&] (IPluginFactory2& factory) { return factory.getClassInfo2 (index, info); });
    }

    tresult PLUGIN_API getClassInfoUnicode (int32 index, PClassInfoW* info) override
    {
        return withInterface<IPluginFactory3> ([&] (IPluginFactory3& factory) { return factory.getClassInfoUnicode (index, info); });
    }

    tresult PLUGIN_API setHostContext (FUnknown* context) override
    {
        return withInterface<IPluginFactory3> ([&] (IPluginFactory3& factory) { return factory.setHostContext (context); });
    }

private:
    template <typename Interface, typename Call>
    tresult withInterface (Call&& call)
    {
        void* offered = nullptr;
        if (inner->queryInterface (Interface::iid, &offered) != kResultOk || offered == nullptr)
            return kNotImplemented;

        auto* factory = static_cast<Interface*> (offered);
        const auto result = call (*factory);
        factory->release();
        return result;
    }

    IPluginFactory* inner = nullptr;
    std::atomic<uint32> references { 0 };
};
} // namespace

extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    auto* framework = juceGetPluginFactory();
    if (framework == nullptr)
        return nullptr;

    static GuardedFactory guarded;
    guarded.adopt (framework);
    return &guarded;
}

#if defined(_WIN32)
// Windows hosts call these around loading the library; the framework's own are renamed with
// their export mark taken off (see cmake/Formats.cmake), so the library exports these alone.
extern "C" bool juceInitDll();
extern "C" bool juceExitDll();
extern "C" __declspec (dllexport) bool InitDll() { return juceInitDll(); }
extern "C" __declspec (dllexport) bool ExitDll() { return juceExitDll(); }
#endif
