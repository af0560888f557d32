#pragma once

// Framework guard (see ../README.md). Answers: the LV2 client's instantiate requires the
//     urid:map, options and boundedBlockLength features and a maxBlockLength given as a 4-byte
//     atom:Int, and refuses every host that lacks one (ffmpeg, lv2file, ecasound, Audacity
//     3.2.4's 8-byte value); it gives the parameters no control ports, only patch:writable
//     properties on an atom port, which hosts driven by control ports never set; its run takes
//     the processor's callback lock and sets a parameter through notifications that lock.
// Found in: JUCE 7.0.5 (Debian's juce-modules-source), juce_LV2_Client.cpp.
// Proved by: tests/hosts/Lv2InstanceTests.cpp, Lv2HostProgramTests.cpp, Lv2DescriptionTests.cpp.

// The LV2 plug-in instance that hosts see, in front of the framework's. The framework's
// instance still makes and owns the processor, saves and restores its state and gives the UI
// its editor; this one has the ports the corrected description names (dbEnable and dbMain as
// input control ports, Lv2ControlPorts.h, and no atom ports), needs no feature (the framework
// is given a block length of ours, and a URI map where the host has none), and runs the blocks
// itself, a longer one in pieces, allocating nothing and taking no lock.

#include "Lv2ControlPorts.h"

#include <lv2/core/lv2.h>

#include <memory>

namespace Lv2Instance
{
// The port indices of the bundle's description (cmake/FixLv2Description.cmake writes it).
namespace Port
{
inline constexpr std::uint32_t firstAudioInput = 0, firstAudioOutput = 4, audioPorts = 6;
inline constexpr std::uint32_t dbEnable = 6, dbMain = 7, latency = 8, freeWheeling = 9, enabled = 10;
} // namespace Port

// The descriptor of ours with `framework`'s inside it; `framework` must live as long.
const LV2_Descriptor& inFrontOf (const LV2_Descriptor& framework);

// What a UI needs of an instance of ours, given the handle a host passes as instance-access;
// null for a handle that is not one of ours.
struct ForUi
{
    LV2_Handle framework;
    Lv2ParameterPort& enable;
    Lv2ParameterPort& gain;
};
std::unique_ptr<ForUi> forUi (void* handle);
} // namespace Lv2Instance
