#include "RawLv2Host.h"

#include "HostedPlugin.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/patch/patch.h>
#include <lv2/ui/ui.h>

#include <X11/Xlib.h> // after the framework's headers: its macros clash with their names
#include <dlfcn.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>

namespace
{
LV2_URID mapUri (LV2_URID_Map_Handle, const char* uri)
{
    static std::mutex lock;
    static std::map<std::string, LV2_URID> urids;
    const std::lock_guard<std::mutex> locked (lock);
    return urids.emplace (uri, (LV2_URID) urids.size() + 1).first->second;
}
} // namespace

RawLv2Host::RawLv2Host() : uridMap { nullptr, mapUri }
{
    const auto bundle = builtLv2().searchFolder.getChildFile ("Tandrel.lv2");
    bundlePath = bundle.getFullPathName().toStdString() + "/";
    library = dlopen (bundle.getChildFile ("libTandrel.so").getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    const auto entry = library != nullptr ? reinterpret_cast<const LV2_Descriptor* (*) (uint32_t)> (dlsym (library, "lv2_descriptor")) : nullptr;
    descriptor = entry != nullptr ? entry (0) : nullptr;
    if (descriptor == nullptr)
        return;

    options[0] = { LV2_OPTIONS_INSTANCE, 0, mapUri (nullptr, LV2_BUF_SIZE__maxBlockLength), sizeof (blockLength),
                   mapUri (nullptr, "http://lv2plug.in/ns/ext/atom#Int"), &blockLength };
    const LV2_Feature mapFeature { LV2_URID__map, &uridMap }, optionsFeature { LV2_OPTIONS__options, options },
        bounded { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] = { &mapFeature, &optionsFeature, &bounded, nullptr };
    instance = descriptor->instantiate (descriptor, 48000.0, bundlePath.c_str(), features);
}

RawLv2Host::~RawLv2Host()
{
    closeUi();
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
    XSync (display, False);
    const LV2_Feature mapFeature { LV2_URID__map, &uridMap }, access { LV2_INSTANCE_ACCESS_URI, instance },
        parentFeature { LV2_UI__parent, reinterpret_cast<void*> (parentWindow) };
    const LV2_Feature* features[] = { &mapFeature, &access, &parentFeature, nullptr };
    LV2UI_Widget widget = nullptr;
    uiHandle = uiDescriptor->instantiate (uiDescriptor, descriptor->URI, bundlePath.c_str(), [] (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {}, nullptr, &widget, features);
    if (uiHandle != nullptr && uiDescriptor->extension_data != nullptr)
        uiIdle = static_cast<const LV2UI_Idle_Interface*> (uiDescriptor->extension_data (LV2_UI__idleInterface));
    return uiHandle != nullptr;
}

void RawLv2Host::idleUi()
{
    if (uiHandle != nullptr && uiIdle != nullptr)
        uiIdle->idle (uiHandle);
}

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

// The ports as the framework's wrapper numbers them (the bundle's dsp.ttl): the four audio
// inputs (main and sidechain), the two outputs, the atom input and output; the latency,
// freewheeling and enabled ports are optional and left out.
void RawLv2Host::connectPorts()
{
    constexpr std::uint32_t audioPorts = 6, atomInPort = 6, atomOutPort = 7;
    audio.assign (audioPorts, std::vector<float> ((size_t) blockLength, 0.0f));
    for (std::uint32_t port = 0; port < audioPorts; ++port)
        descriptor->connect_port (instance, port, audio[port].data());
    atomsIn.assign (64, 0);
    atomsOut.assign (512, 0);
    descriptor->connect_port (instance, atomInPort, atomsIn.data());
    descriptor->connect_port (instance, atomOutPort, atomsOut.data());
    if (descriptor->activate != nullptr)
        descriptor->activate (instance);
    connected = true;
}

void RawLv2Host::setParameter (const char* parameterId, float value)
{
    if (instance == nullptr)
        return;
    if (! connected)
        connectPorts();

    // One event at frame 0: an object of type patch:Set with the properties patch:property (the
    // parameter's URI) and patch:value (a float), each value padded to 64 bits.
    struct PatchSet
    {
        LV2_Atom_Sequence sequence;
        LV2_Atom_Event event;
        LV2_Atom_Object_Body object;
        LV2_Atom_Property_Body property;
        LV2_URID parameter, parameterPadding;
        LV2_Atom_Property_Body valueKey;
        float newValue;
        std::uint32_t valuePadding;
    };
    static_assert (sizeof (PatchSet) == 88);
    const std::string parameterUri = std::string (descriptor->URI) + ":" + parameterId;
    PatchSet message {};
    message.sequence.atom = { (std::uint32_t) (sizeof (PatchSet) - sizeof (LV2_Atom)), mapUri (nullptr, LV2_ATOM__Sequence) };
    message.event.time.frames = 0;
    message.event.body = { (std::uint32_t) (sizeof (PatchSet) - offsetof (PatchSet, object)), mapUri (nullptr, LV2_ATOM__Object) };
    message.object = { 0, mapUri (nullptr, LV2_PATCH__Set) };
    message.property = { mapUri (nullptr, LV2_PATCH__property), 0, { sizeof (LV2_URID), mapUri (nullptr, LV2_ATOM__URID) } };
    message.parameter = mapUri (nullptr, parameterUri.c_str());
    message.valueKey = { mapUri (nullptr, LV2_PATCH__value), 0, { sizeof (float), mapUri (nullptr, LV2_ATOM__Float) } };
    message.newValue = value;
    std::memcpy (atomsIn.data(), &message, sizeof (message));

    // The output's size is its room, as hosts give it.
    auto* out = reinterpret_cast<LV2_Atom*> (atomsOut.data());
    *out = { (std::uint32_t) (atomsOut.size() * sizeof (std::uint64_t) - sizeof (LV2_Atom)), mapUri (nullptr, LV2_ATOM__Chunk) };

    descriptor->run (instance, (std::uint32_t) blockLength);
}
