#pragma once

// A host of the raw LV2 interface, as hosts built on lilv use it: the built bundle's library
// loaded, the plug-in instantiated with the features it requires, its UI instantiated in a
// window of the host's, given its idle calls and cleaned up again. Audio runs only to deliver
// a parameter the host sets.

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <string>
#include <vector>

class RawLv2Host
{
public:
    RawLv2Host();
    ~RawLv2Host();

    bool loaded() const { return instance != nullptr; }

    // Opens the UI in a window of the host's and closes it again; false if it did not open.
    bool openAndCloseUi();

    // Whether the host's window with the UI is on the screen: a UI measured for what it costs
    // needs none, one whose face is read back does.
    enum class HostWindow
    {
        unmapped,
        mapped
    };

    // The same in steps, as hosts built on lilv drive a UI: opened, given its idle call
    // (about 30 times a second), closed.
    bool openUi (HostWindow = HostWindow::unmapped);
    void idleUi();
    void closeUi();

    // The host's window the UI is in, while it is open.
    unsigned long hostWindow() const { return uiHandle != nullptr ? parentWindow : 0; }

    // Sets a parameter (by its ID) as LV2 hosts do: a patch:Set on the plug-in's atom input,
    // delivered with a block of silence.
    void setParameter (const char* parameterId, float value);

private:
    void connectPorts();

    LV2_URID_Map uridMap;
    std::int32_t blockLength = 512;
    LV2_Options_Option options[2] {};
    std::string bundlePath;
    void* library = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle instance = nullptr;
    bool connected = false;
    std::vector<std::vector<float>> audio;
    std::vector<std::uint64_t> atomsIn, atomsOut; // 64-bit aligned, as atoms need

    const LV2UI_Descriptor* uiDescriptor = nullptr;
    const LV2UI_Idle_Interface* uiIdle = nullptr;
    struct _XDisplay* display = nullptr;
    unsigned long parentWindow = 0;
    LV2UI_Handle uiHandle = nullptr;
};
