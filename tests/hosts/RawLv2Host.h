#pragma once

// A host of the raw LV2 interface, as hosts built on lilv use it: the built bundle's library
// loaded, the plug-in instantiated with the features of one of the hosts below, its control
// ports set, its blocks run, its state saved and restored, its UI instantiated in a window of
// the host's, given its idle calls and cleaned up again.

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class RawLv2Host
{
public:
    // The features and options a host gives at instantiation, as these hosts give them.
    enum class Features
    {
        // urid:map, options with a 4-byte maxBlockLength of 512, boundedBlockLength: what the
        // framework's instance requires (Ardour, jalv, the framework's host give them).
        frameworks,
        // urid:map and urid:unmap, nothing else (ffmpeg 5.1's lv2 filter, lv2file 0.95).
        mapOnly,
        // Audacity 3.2.4's instance features: its options with the block lengths as 8-byte
        // values typed atom:Int, boundedBlockLength and fixedBlockLength among them.
        audacity324
    };

    explicit RawLv2Host (Features = Features::frameworks);
    ~RawLv2Host();

    RawLv2Host (const RawLv2Host&) = delete;
    RawLv2Host& operator= (const RawLv2Host&) = delete;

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

    // Sets a parameter (by its ID) as LV2 hosts do: on its control port, taken in with a
    // block of silence.
    void setParameter (const char* parameterId, float value);

    // The control input ports dbEnable (6) and dbMain (7), as the host holds them.
    static constexpr std::uint32_t enablePort = 6, gainPort = 7;
    void setPort (std::uint32_t port, float value) { controls[port - enablePort] = value; }

    // One block: the four inputs (the main input's two channels, then the sidechain's), all of
    // one length; the two outputs.
    using Inputs = std::array<std::vector<float>, 4>;
    using Outputs = std::array<std::vector<float>, 2>;
    Outputs run (const Inputs&);
    // The same into outputs of the inputs' length, making nothing on the way.
    void runInto (const Inputs&, Outputs&);

    // The plug-in's state as the state interface stores it (property to value), and back.
    using State = std::map<std::string, std::string>;
    State saveState();
    bool restoreState (const State&);

    // What the UI has written to the host's ports, in order.
    struct PortWrite
    {
        std::uint32_t port;
        float value;
    };
    std::vector<PortWrite> uiWrites;

    // Passes the UI's writes so far on to the ports, as hosts do between blocks.
    void passUiWritesToPorts();

private:
    void connectPorts();
    void instantiate (Features);

    LV2_URID_Map uridMap;
    std::int32_t blockLength = 512;
    std::array<float, 5> controls { 1.0f, 0.5f, 0.0f, 0.0f, 1.0f }; // dbEnable, dbMain, latency, freeWheeling, enabled
    std::size_t passedOn = 0; // of the UI's writes
    std::string bundlePath;
    void* library = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle instance = nullptr;
    bool connected = false;
    std::vector<std::vector<float>> audio;

    const LV2UI_Descriptor* uiDescriptor = nullptr;
    const LV2UI_Idle_Interface* uiIdle = nullptr;
    struct _XDisplay* display = nullptr;
    unsigned long parentWindow = 0;
    LV2UI_Handle uiHandle = nullptr;
};
