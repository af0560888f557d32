// Framework guard (see ../README.md). Answers: on Linux the VST2 wrapper takes a display scale
//     only from the host's 'PreS' call, and most Linux VST2 hosts send none: on a screen at 200 %
//     the face opens at a quarter of its area.
// Found in: JUCE 7.0.5 (Debian's juce-modules-source); 8.0.12 reads no desktop scale in a plug-in either.
// Proved by: tests/scale/DesktopScaleHostTests.cpp.

// The VST2 library's entry point (Linux). Every instance is the framework's own; only its
// dispatcher is watched. Before an editor is made, when the host has never sent a scale, the
// scale the user or the desktop asks for (platform/DesktopScale) goes to the framework as the
// host's 'PreS' call would: the editor reports and takes the larger size, and where it already
// exists asks the host for the larger window with audioMasterSizeWindow. A host that cannot
// resize its window (no "sizeWindow") keeps scale 1, and a host that sends 'PreS' at any time
// is followed from then on.

#include "platform/DesktopScale.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <atomic>
#include <map>
#include <mutex>

// The build renames the framework's own entry point to juceVSTPluginMain (see
// cmake/Formats.cmake); this file defines the real one. Hosts that look for the old name
// "main" get the framework's entry point unwatched.
#undef VSTPluginMain
extern "C" AEffect* juceVSTPluginMain (audioMasterCallback);
extern "C" __attribute__ ((visibility ("default"))) AEffect* VSTPluginMain (audioMasterCallback);

namespace
{
constexpr VstInt32 presetScale = 0x50726553;    // 'PreS'
constexpr VstIntPtr contentScale = 0x41654373;  // 'AeCs'

struct Watched
{
    audioMasterCallback host = nullptr;
    bool hostSendsScale = false;
    bool editorOpen = false;
    float sentScale = 1.0f; // what the framework was last told
};

std::mutex watchedLock;
std::map<AEffect*, Watched> watched;
// The same for every instance; read by every call, also on the audio thread.
std::atomic<AEffectDispatcherProc> frameworkDispatcher { nullptr };

bool isScaleCall (int opcode, int index, VstIntPtr value)
{
    return opcode == effVendorSpecific && index == presetScale && value == contentScale;
}

// Changes what is known of an instance (under the lock); false when it is not watched.
template <typename Change>
bool change (AEffect* effect, Change&& changeIt)
{
    const std::lock_guard<std::mutex> lock (watchedLock);
    const auto found = watched.find (effect);
    if (found == watched.end())
        return false;
    changeIt (found->second);
    return true;
}

// Before an editor is made (its size asked for, or its opening): the scale it is made at, as
// the host would send it. Made at that scale from the start, the editor's window never needs
// to change its size under the host's feet.
void sendScaleForNewEditor (AEffect* effect)
{
    Watched instance;
    if (! change (effect, [&instance] (Watched& known) { instance = known; }))
        return;
    if (instance.hostSendsScale || instance.editorOpen || instance.host == nullptr)
        return;

    char sizeWindow[] = "sizeWindow";
    const bool hostResizes = instance.host (effect, audioMasterCanDo, 0, 0, sizeWindow, 0.0f) == 1;
    const auto scale = hostResizes ? (float) DesktopScale::forNewEditor() : 1.0f;
    if (scale == instance.sentScale)
        return;

    frameworkDispatcher.load() (effect, effVendorSpecific, presetScale, contentScale, nullptr, scale);
    change (effect, [scale] (Watched& known) { known.sentScale = scale; });
}

VstIntPtr watchingDispatcher (AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    const auto forward = [&] { return frameworkDispatcher.load() (effect, opcode, index, value, ptr, opt); };

    // Everything else passes straight through: audio-thread calls take no lock here.
    switch (opcode)
    {
        case effEditGetRect:
        case effEditOpen:
        {
            try
            {
                sendScaleForNewEditor (effect);
            }
            catch (...) // nothing of ours runs out into the host: the editor opens at the scale it had
            {
            }
            const auto result = forward();
            if (opcode == effEditOpen)
                change (effect, [] (Watched& known) { known.editorOpen = true; });
            return result;
        }
        case effEditClose:
            change (effect, [] (Watched& known) { known.editorOpen = false; });
            return forward();
        case effClose:
        {
            {
                const std::lock_guard<std::mutex> lock (watchedLock);
                watched.erase (effect);
            }
            return forward();
        }
        default:
            break;
    }

    if (isScaleCall (opcode, index, value))
        change (effect, [opt] (Watched& known)
        {
            known.hostSendsScale = true;
            known.sentScale = opt;
        });
    return forward();
}
} // namespace

extern "C" __attribute__ ((visibility ("default"))) AEffect* VSTPluginMain (audioMasterCallback host)
{
    auto* effect = juceVSTPluginMain (host);
#if TANDREL_WITHOUT_VST2_DESKTOP_SCALE // taken out: the framework's dispatcher, unwatched
    return effect;
#endif
    if (effect == nullptr)
        return nullptr;

    frameworkDispatcher = effect->dispatcher;
    effect->dispatcher = watchingDispatcher;
    const std::lock_guard<std::mutex> lock (watchedLock);
    watched[effect] = Watched { host };
    return effect;
}
