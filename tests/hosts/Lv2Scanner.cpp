// A plug-in scanner of the kind hosts run in a process of its own (Audacity's): it loads an LV2
// library, reads its descriptors, perhaps instantiates the plug-in, and exits, leaving the
// library loaded. The status says what went wrong: 0 nothing, 2 to 5 a step (a crash at exit
// shows as a signal).
//   tandrel_lv2_scanner <library> descriptors|refused|bare|instance|left-alive|unloaded
// "refused" expects the instance to fail (run it where the processor cannot start its
// threads); "bare" gives the plug-in no feature at all (as ecasound 2.9.3 does).

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
LV2_URID mapUri (LV2_URID_Map_Handle, const char* uri)
{
    static std::map<std::string, LV2_URID> urids;
    return urids.emplace (uri, (LV2_URID) urids.size() + 1).first->second;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const std::string mode = argv[2];
    void* library = dlopen (argv[1], RTLD_NOW | RTLD_LOCAL);
    const auto plugins = library != nullptr ? reinterpret_cast<const LV2_Descriptor* (*) (uint32_t)> (dlsym (library, "lv2_descriptor")) : nullptr;
    const auto uis = library != nullptr ? reinterpret_cast<const LV2UI_Descriptor* (*) (uint32_t)> (dlsym (library, "lv2ui_descriptor")) : nullptr;
    if (plugins == nullptr || uis == nullptr)
        return 2;

    // Every descriptor, as a scanner lists them.
    std::vector<const LV2_Descriptor*> found;
    for (uint32_t index = 0; plugins (index) != nullptr && index < 16; ++index)
        found.push_back (plugins (index));
    uint32_t uiCount = 0;
    while (uis (uiCount) != nullptr && uiCount < 16)
        ++uiCount;
    if (found.size() != 1 || uiCount != 1 || found[0]->URI == nullptr || std::strlen (found[0]->URI) == 0)
        return 3;
    const auto* descriptor = found[0];
    if (mode == "descriptors")
        return 0;

    LV2_URID_Map map { nullptr, mapUri };
    const LV2_Feature mapFeature { LV2_URID__map, &map };
    const LV2_Feature* features[] = { mode == "bare" ? nullptr : &mapFeature, nullptr };
    LV2_Handle instance = descriptor->instantiate (descriptor, 48000.0, "", features);
    if (mode == "refused")
        return instance == nullptr ? 0 : 4;
    if (instance == nullptr)
        return 5;
    std::vector<float> audio (6 * 64, 0.0f);
    float controls[5] = { 1.0f, 0.5f, 0.0f, 0.0f, 1.0f };
    for (uint32_t port = 0; port < 6; ++port)
        descriptor->connect_port (instance, port, audio.data() + 64 * port);
    for (uint32_t port = 6; port < 11; ++port)
        descriptor->connect_port (instance, port, &controls[port - 6]);
    descriptor->run (instance, 64);
    if (mode == "left-alive")
        return 0;
    descriptor->cleanup (instance);
    if (mode == "unloaded")
        return dlclose (library) == 0 ? 0 : 5;
    return mode == "instance" || mode == "bare" ? 0 : 2;
}
