/*
 * Loads the built library with dlopen, takes its first LV2 descriptor and calls the plug-in's C
 * function pointers directly. The constructor goes as far as an instance; connecting the control
 * ports and activating wait for the first block, and the destructor takes everything down in
 * reverse. Parameter values live in an array the control ports point to, so a change counts once a
 * block runs, and the UI's writes queue up until they are passed on to that array. URIs become
 * numbers through one table shared by every host in the process.
 */
#include "RawLv2Host.h"

#include "HostedPlugin.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/log/log.h>
#include <lv2/parameters/parameters.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>

#include <X11/Xlib.h> // after the framework's headers: its macros clash with their names
#include <dlfcn.h>

#include <cstddef>
#include <cstring>
#include <mutex>

namespace
{
std::mutex& uridLock()
{
    static std::mutex lock;
    return lock;
}

// Entries are never erased and std::map leaves its nodes in place, so a number and the pointer to
// its key both stay valid. unmapUri needs this, as its result is used after the lock is released.
std::map<std::string, LV2_URID>& urids()
{
    static std::map<std::string, LV2_URID> byUri;
    return byUri;
}

LV2_URID mapUri (LV2_URID_Map_Handle, const char* uri)
{
    const std::lock_guard<std::mutex> locked (uridLock());
    // A new URI gets the table's size plus one, so 0, which LV2 keeps for no URID, is not given
    // out. emplace leaves a known URI's entry alone: with two URIs in the table a third gets 3,
    // and the first still gets 1.
    return urids().emplace (uri, (LV2_URID) urids().size() + 1).first->second;
}

const char* unmapUri (LV2_URID_Unmap_Handle, LV2_URID urid)
{
    const std::lock_guard<std::mutex> locked (uridLock());
    for (const auto& [uri, mapped] : urids())
        if (mapped == urid)
            return uri.c_str();
    return nullptr;
}

LV2_URID_Unmap uridUnmap { nullptr, unmapUri };

int logNothing (LV2_Log_Handle, LV2_URID, const char*, ...) { return 0; }

// Audacity 3.2.4's options (its LV2FeaturesList): the sequence size as a 4-byte int, the three
// block lengths as 8-byte size_t values typed atom:Int, the sample rate as a float.
struct AudacityOptions
{
    int sequenceSize = 8192;
    std::size_t minBlockLength = 1, maxBlockLength = 8192, nominalBlockLength = 8192;
    float sampleRate = 48000.0f;
    // These entries point at the members above, so the object must stay where it was built until
    // the plug-in has read them; a copy's list would still point into the original.
    LV2_Options_Option list[6] {};

    AudacityOptions()
    {
        const auto intType = mapUri (nullptr, LV2_ATOM__Int);
        list[0] = { LV2_OPTIONS_INSTANCE, 0, mapUri (nullptr, LV2_BUF_SIZE__sequenceSize), sizeof (sequenceSize), intType, &sequenceSize };
        // On a 64-bit build the size says 8 where an atom:Int has 4 bytes. A plug-in that goes by
        // the type alone reads, on a little-endian machine, the low half: here 1.
        list[1] = { LV2_OPTIONS_INSTANCE, 0, mapUri (nullptr, LV2_BUF_SIZE__minBlockLength), sizeof (minBlockLength), intType, &minBlockLength };
        list[2] = { LV2_OPTIONS_INSTANCE, 0, mapUri (nullptr, LV2_BUF_SIZE__maxBlockLength), sizeof (maxBlockLength), intType, &maxBlockLength };
        list[3] = { LV2_OPTIONS_INSTANCE, 0, mapUri (nullptr, LV2_BUF_SIZE__nominalBlockLength), sizeof (nominalBlockLength), intType, &nominalBlockLength };
        list[4] = { LV2_OPTIONS_INSTANCE, 0, mapUri (nullptr, LV2_PARAMETERS__sampleRate), sizeof (sampleRate), mapUri (nullptr, LV2_ATOM__Float), &sampleRate };
        list[5] = { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr };
    }
};
} // namespace

RawLv2Host::RawLv2Host (Features features) : uridMap { nullptr, mapUri }
{
    const auto bundle = builtLv2().searchFolder.getChildFile ("Tandrel.lv2");
    // LV2 wants the bundle path to end in a separator, and getFullPathName leaves it off.
    bundlePath = bundle.getFullPathName().toStdString() + "/";
    // RTLD_NOW makes an unresolved symbol fail here instead of at a first call later. Each failure
    // from here on leaves the next pointer null, and loaded() reports the outcome.
    library = dlopen (bundle.getChildFile ("libTandrel.so").getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    const auto entry = library != nullptr ? reinterpret_cast<const LV2_Descriptor* (*) (uint32_t)> (dlsym (library, "lv2_descriptor")) : nullptr;
    descriptor = entry != nullptr ? entry (0) : nullptr;
    if (descriptor != nullptr)
        instantiate (features);
}

// Needs a descriptor, which the constructor has checked. Each case ends its feature list with a
// null pointer, as LV2 passes no count.
void RawLv2Host::instantiate (Features features)
{
    const LV2_Feature mapFeature { LV2_URID__map, &uridMap }, unmapFeature { LV2_URID__unmap, &uridUnmap },
        bounded { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    switch (features)
    {
        case Features::frameworks:
        {
            LV2_Options_Option options[2] {};
            options[0] = { LV2_OPTIONS_INSTANCE, 0, mapUri (nullptr, LV2_BUF_SIZE__maxBlockLength), sizeof (blockLength),
                           mapUri (nullptr, LV2_ATOM__Int), &blockLength };
            const LV2_Feature optionsFeature { LV2_OPTIONS__options, options };
            const LV2_Feature* list[] = { &mapFeature, &optionsFeature, &bounded, nullptr };
            instance = descriptor->instantiate (descriptor, 48000.0, bundlePath.c_str(), list);
            return;
        }
        case Features::mapOnly:
        {
            const LV2_Feature* list[] = { &mapFeature, &unmapFeature, nullptr };
            instance = descriptor->instantiate (descriptor, 48000.0, bundlePath.c_str(), list);
            return;
        }
        case Features::audacity324:
        {
            AudacityOptions options;
            // The uri-map feature of before urid (its header marks it deprecated): a handle and
            // a function from a URI to a number.
            struct
            {
                void* handle;
                std::uint32_t (*uriToId) (void*, const char*, const char*);
            } uriMap { nullptr, [] (void*, const char*, const char* uri) { return mapUri (nullptr, uri); } };
            LV2_Log_Log log { nullptr, logNothing, [] (LV2_Log_Handle, LV2_URID, const char*, va_list) { return 0; } };
            const LV2_Feature audacitys[] = { { LV2_UI__noUserResize, nullptr },
                                              { LV2_UI__fixedSize, nullptr },
                                              { LV2_UI__idleInterface, nullptr },
                                              { LV2_UI_PREFIX "makeResident", nullptr },
                                              bounded,
                                              { LV2_BUF_SIZE__fixedBlockLength, nullptr },
                                              { LV2_OPTIONS__options, options.list },
                                              { "http://lv2plug.in/ns/ext/uri-map", &uriMap },
                                              mapFeature,
                                              unmapFeature,
                                              { LV2_LOG__log, &log },
                                              { "http://kxstudio.sf.net/ns/lv2ext/external-ui#Widget", nullptr } };
            // LV2 takes pointers to features, so this list points into the array above, which must
            // live through the call. The loop goes by reference, as the address of a loop copy
            // would not last.
            std::vector<const LV2_Feature*> list;
            for (const auto& feature : audacitys)
                list.push_back (&feature);
            list.push_back (nullptr);
            instance = descriptor->instantiate (descriptor, 48000.0, bundlePath.c_str(), list.data());
            return;
        }
    }
}

RawLv2Host::~RawLv2Host()
{
    // The UI was given the instance pointer through instance-access, so it goes before the
    // instance.
    closeUi();
    // connected is set just after activate, so an instance that never ran a block skips deactivate
    // and goes straight to cleanup.
    if (connected && descriptor->deactivate != nullptr)
        descriptor->deactivate (instance);
    if (instance != nullptr)
        descriptor->cleanup (instance);
    if (library != nullptr)
        dlclose (library);
}

bool RawLv2Host::openAndCloseUi()
{
    const bool opened = openUi();
    closeUi();
    return opened;
}

bool RawLv2Host::openUi (HostWindow window)
{
    const auto entry = reinterpret_cast<const LV2UI_Descriptor* (*) (uint32_t)> (dlsym (library, "lv2ui_descriptor"));
    uiDescriptor = entry != nullptr ? entry (0) : nullptr;
    display = uiDescriptor != nullptr ? XOpenDisplay (nullptr) : nullptr;
    if (display == nullptr)
        return false;

    parentWindow = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 600, 900, 0, 0, 0);
    if (window == HostWindow::mapped)
        XMapWindow (display, parentWindow);
    // Xlib buffers its requests. Waiting for the server makes sure the window exists before the
    // UI, which may use a connection of its own, is told to go inside it.
    XSync (display, False);
    const LV2_Feature mapFeature { LV2_URID__map, &uridMap }, access { LV2_INSTANCE_ACCESS_URI, instance },
        parentFeature { LV2_UI__parent, reinterpret_cast<void*> (parentWindow) };
    const LV2_Feature* features[] = { &mapFeature, &access, &parentFeature, nullptr };
    LV2UI_Widget widget = nullptr;
    // Without captures the lambda converts to LV2's C callback type; the host comes back as the
    // controller, the this given to instantiate below. Protocol 0 is a plain float for a control
    // port, and other writes are dropped.
    const auto write = [] (LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
    {
        if (protocol == 0 && size == sizeof (float))
        {
            float value = 0.0f;
            std::memcpy (&value, buffer, sizeof (value));
            static_cast<RawLv2Host*> (controller)->uiWrites.push_back ({ port, value });
        }
    };
    uiHandle = uiDescriptor->instantiate (uiDescriptor, descriptor->URI, bundlePath.c_str(), write, this, &widget, features);
    if (uiHandle != nullptr && uiDescriptor->extension_data != nullptr)
        uiIdle = static_cast<const LV2UI_Idle_Interface*> (uiDescriptor->extension_data (LV2_UI__idleInterface));
    return uiHandle != nullptr;
}

void RawLv2Host::idleUi()
{
    if (uiHandle != nullptr && uiIdle != nullptr)
        uiIdle->idle (uiHandle);
}

// Callable at any stage, also after an opening that failed halfway: the handle and the display are
// tested, then nulled. The UI is cleaned up before the window it sits in is destroyed.
void RawLv2Host::closeUi()
{
    if (uiHandle != nullptr)
        uiDescriptor->cleanup (uiHandle);
    uiHandle = nullptr;
    uiIdle = nullptr;
    if (display != nullptr)
    {
        XDestroyWindow (display, parentWindow);
        XCloseDisplay (display);
    }
    display = nullptr;
}

void RawLv2Host::passUiWritesToPorts()
{
    // passedOn keeps the place between calls: with three writes passed on, a fourth and fifth are
    // entries 3 and 4, and only these go. The port test also keeps setPort, which subtracts 6
    // without a check, inside the array.
    for (; passedOn < uiWrites.size(); ++passedOn)
        if (uiWrites[passedOn].port == enablePort || uiWrites[passedOn].port == gainPort)
            setPort (uiWrites[passedOn].port, uiWrites[passedOn].value);
}

// The ports as the bundle's dsp.ttl numbers them: the four audio inputs (main and sidechain),
// the two outputs, then the control ports dbEnable, dbMain, latency, freeWheeling, enabled.
void RawLv2Host::connectPorts()
{
    // controls[0] goes to port 6 and controls[4] to port 10. The plug-in keeps these addresses, so
    // connecting once is enough.
    for (std::uint32_t port = 0; port < (std::uint32_t) controls.size(); ++port)
        descriptor->connect_port (instance, enablePort + port, &controls[port]);
    if (descriptor->activate != nullptr)
        descriptor->activate (instance);
    connected = true;
}

RawLv2Host::Outputs RawLv2Host::run (const Inputs& inputs)
{
    Outputs outputs;
    for (auto& output : outputs)
        output.assign (inputs[0].size(), 0.0f);
    runInto (inputs, outputs);
    return outputs;
}

// Without an instance the outputs stay as they are. The plug-in writes through bare pointers and
// the length comes from the first input alone, so each output must already be that long.
void RawLv2Host::runInto (const Inputs& inputs, Outputs& outputs)
{
    if (instance == nullptr)
        return;
    if (! connected)
        connectPorts();
    for (std::uint32_t channel = 0; channel < 4; ++channel)
        descriptor->connect_port (instance, channel, const_cast<float*> (inputs[channel].data()));
    for (std::uint32_t channel = 0; channel < 2; ++channel)
        descriptor->connect_port (instance, 4 + channel, outputs[channel].data());
    descriptor->run (instance, (std::uint32_t) inputs[0].size());
}

void RawLv2Host::setParameter (const char* parameterId, float value)
{
    if (instance == nullptr)
        return;
    // dbMain goes to port 7, each other ID to port 6. The plug-in sees the value in the run below,
    // whose output is dropped.
    setPort (std::strcmp (parameterId, "dbMain") == 0 ? gainPort : enablePort, value);
    const std::vector<float> silence ((size_t) blockLength, 0.0f);
    run ({ silence, silence, silence, silence });
}

RawLv2Host::State RawLv2Host::saveState()
{
    State state;
    const auto* interface = instance != nullptr ? static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface)) : nullptr;
    if (interface == nullptr)
        return state;
    // Keys are stored as URIs, because the numbers hold for this process only. The value is copied
    // by its size, so zero bytes inside it survive; type and flags are not kept.
    const auto store = [] (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t, uint32_t)
    {
        static_cast<State*> (handle)->emplace (unmapUri (nullptr, key), std::string (static_cast<const char*> (value), size));
        return LV2_STATE_SUCCESS;
    };
    interface->save (instance, store, &state, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
    return state;
}

bool RawLv2Host::restoreState (const State& state)
{
    const auto* interface = instance != nullptr ? static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface)) : nullptr;
    if (interface == nullptr)
        return false;
    // Null tells the plug-in that a property is absent; otherwise it gets a pointer into the
    // caller's map. saveState keeps no type, so each value is given as atom:String.
    const auto retrieve = [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void*
    {
        const auto& values = *static_cast<const State*> (handle);
        const auto found = values.find (unmapUri (nullptr, key));
        if (found == values.end())
            return nullptr;
        *size = found->second.size();
        *type = mapUri (nullptr, LV2_ATOM__String);
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return found->second.data();
    };
    return interface->restore (instance, retrieve, const_cast<State*> (&state), 0, nullptr) == LV2_STATE_SUCCESS;
}
