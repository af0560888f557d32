/*
 * Loads the built bundle's library with dlopen and calls its LV2 descriptors directly, taking the
 * first plug-in and the first UI they offer. The constructor stops at the first step that fails
 * and leaves the instance null, which loaded() reports. The UI is handed the plug-in's instance
 * and a window on an X connection opened here, so it needs a loaded plug-in and must be closed
 * before that plug-in is cleaned up.
 */
#include "RawLv2Host.h"

#include "HostedPlugin.h"

#include <lv2/buf-size/buf-size.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <X11/Xlib.h> // after the framework's headers: its macros clash with their names
#include <dlfcn.h>

#include <map>
#include <mutex>

namespace
{
// Numbers start at 1 because LV2 reserves 0 for no URID. The first URI gets 1, the second 2, and
// the first asked again still 1, since emplace keeps an existing entry.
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

    // Only options[0] is filled; the zeroed options[1] ends the list.
    options[0] = { LV2_OPTIONS_INSTANCE, 0, mapUri (nullptr, LV2_BUF_SIZE__maxBlockLength), sizeof (blockLength),
                   mapUri (nullptr, "http://lv2plug.in/ns/ext/atom#Int"), &blockLength };
    const LV2_Feature mapFeature { LV2_URID__map, &uridMap }, optionsFeature { LV2_OPTIONS__options, options },
        bounded { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] = { &mapFeature, &optionsFeature, &bounded, nullptr };
    instance = descriptor->instantiate (descriptor, 48000.0, bundlePath.c_str(), features);
}

// The UI goes first, as it holds the instance, and the library last, as the code of both lies in
// it.
RawLv2Host::~RawLv2Host()
{
    closeUi();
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

bool RawLv2Host::openUi()
{
    const auto entry = reinterpret_cast<const LV2UI_Descriptor* (*) (uint32_t)> (dlsym (library, "lv2ui_descriptor"));
    uiDescriptor = entry != nullptr ? entry (0) : nullptr;
    display = uiDescriptor != nullptr ? XOpenDisplay (nullptr) : nullptr;
    if (display == nullptr)
        return false;

    parentWindow = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 600, 900, 0, 0, 0);
    // The server must know the window before a UI with a connection of its own looks it up.
    XSync (display, False);
    // The parent feature carries the window's id itself as the pointer, not its address.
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

// Cleans up the UI while its parent window still exists. The pointers are cleared, so a second
// call does nothing, and it also tidies up after an openUi() that failed halfway.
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
