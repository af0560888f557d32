#pragma once

// A host of the raw LV2 interface, as hosts built on lilv use it: the built bundle's library
// loaded, the plug-in instantiated with the features it requires, its UI instantiated in a
// window of the host's, given its idle calls and cleaned up again. No audio is run.

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <string>

class RawLv2Host
{
public:
    RawLv2Host();
    ~RawLv2Host();

    bool loaded() const { return instance != nullptr; }

    // Opens the UI in a window of the host's and closes it again; false if it did not open.
    bool openAndCloseUi();

    // The same in steps, as hosts built on lilv drive a UI: opened, given its idle call
    // (about 30 times a second), closed.
    bool openUi();
    void idleUi();
    void closeUi();

private:
    LV2_URID_Map uridMap;
    std::int32_t blockLength = 512;
    LV2_Options_Option options[2] {};
    std::string bundlePath;
    void* library = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle instance = nullptr;

    const LV2UI_Descriptor* uiDescriptor = nullptr;
    const LV2UI_Idle_Interface* uiIdle = nullptr;
    struct _XDisplay* display = nullptr;
    unsigned long parentWindow = 0;
    LV2UI_Handle uiHandle = nullptr;
};
