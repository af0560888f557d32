#include "EditorHosts.h"

#include "Eventually.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h> // after the framework's headers: its macros clash with their names
#include <dlfcn.h>

#include <chrono>
#include <string>
#include <thread>

namespace juce
{
// The framework's own (juce_linux_Messaging.cpp): one pending message or event, without waiting.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// A host of the raw VST2 interface: the editor in a window of the host's, given its time
// through effEditIdle on the host's own timer (the pause between calls is that timer).
class Vst2Host final : public HostWithItsOwnWindow
{
public:
    explicit Vst2Host (WindowSizing sizingIn) : sizing (sizingIn)
    {
        library = dlopen (builtVst2().fileOrIdentifier.toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE (library, nullptr) << dlerror();
        if (library == nullptr)
            return;
        const auto entry = reinterpret_cast<AEffect* (*) (audioMasterCallback)> (dlsym (library, "VSTPluginMain"));
        effect = entry != nullptr ? entry (callback) : nullptr;
        EXPECT_NE (effect, nullptr);
        if (effect != nullptr)
        {
            effect->user = this; // the host's own field: the callback finds its host there
            effect->dispatcher (effect, effOpen, 0, 0, nullptr, 0.0f);
        }
    }

    ~Vst2Host() override { removeAtOnce(); }

    // The vendor-specific call hosts send for a screen's scale ('PreS', 'AeCs', the scale).
    void setDisplayScale (float scale) override
    {
        if (effect != nullptr)
            effect->dispatcher (effect, effVendorSpecific, (VstInt32) 0x50726553, (VstIntPtr) 0x41654373, nullptr, scale);
    }

    Window openEditor (Display* d, int) override
    {
        if (effect == nullptr)
            return 0;
        // Room for the face at every scale the tests ask for (512 x 816 at 2).
        makeHostWindow (d, 600, 900);
        effect->dispatcher (effect, effEditOpen, 0, 0, reinterpret_cast<void*> (hostWindow), 0.0f);
        return HostWindows::onlyChildOf (display, hostWindow);
    }

    void idle() override
    {
        if (effect != nullptr)
            effect->dispatcher (effect, effEditIdle, 0, 0, nullptr, 0.0f);
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    void closeEditor() override
    {
        if (effect != nullptr)
            effect->dispatcher (effect, effEditClose, 0, 0, nullptr, 0.0f);
    }

    float parameterValue (int index) override { return effect != nullptr ? effect->getParameter (effect, index) : -1.0f; }

    void setParameterValue (int index, float value) override
    {
        if (effect != nullptr)
            effect->setParameter (effect, index, value);
    }

    void removeAtOnce() override
    {
        if (effect != nullptr)
        {
            effect->dispatcher (effect, effEditClose, 0, 0, nullptr, 0.0f);
            effect->dispatcher (effect, effClose, 0, 0, nullptr, 0.0f);
            effect = nullptr;
        }
        if (library != nullptr)
        {
            EXPECT_EQ (dlclose (library), 0);
            library = nullptr;
        }
    }

private:
    static VstIntPtr callback (AEffect* from, int opcode, int, VstIntPtr, void* ptr, float)
    {
        const auto* host = from != nullptr ? static_cast<const Vst2Host*> (from->user) : nullptr;
        const bool resizes = host == nullptr || host->sizing == WindowSizing::follows;
        switch (opcode)
        {
            case audioMasterCanDo:         return resizes && std::string (static_cast<const char*> (ptr)) == "sizeWindow" ? 1 : 0;
            case audioMasterVersion:       return 2400;
            case audioMasterGetSampleRate: return 48000;
            case audioMasterGetBlockSize:  return 512;
            case audioMasterSizeWindow:    return resizes ? 1 : 0;
            default:                       return 0;
        }
    }

    const WindowSizing sizing;
    void* library = nullptr;
    AEffect* effect = nullptr;
};

// The framework's VST3 and LV2 hosts: the plug-in's view in the host's editor window on the
// desktop, its events dispatched by the host's message loop.
class FrameworkHost final : public Host
{
public:
    FrameworkHost (const BuiltFormat& built, Format formatIn) : plugin (std::make_unique<HostedPlugin> (built)), format (formatIn)
    {
        instance = plugin->createInstance();
        EXPECT_NE (instance, nullptr);
        // Prepared before any editor opens: the LV2 host makes the plug-in's instance anew
        // when it prepares it, and an editor open then would lose its instance.
        if (instance != nullptr)
            instance->prepareToPlay (48000.0, 512);
        prepared = instance != nullptr;
    }

    ~FrameworkHost() override { removeAtOnce(); }

    // The host's editor window passes its scale on: the VST3 view's content scale factor,
    // LV2's ui:scaleFactor option.
    void setDisplayScale (float scale) override
    {
        displayScale = scale;
        if (editor != nullptr)
            editor->setScaleFactor (scale);
    }

    Window openEditor (Display* display, int faceWidth) override
    {
        if (instance == nullptr)
            return 0;
        editor.reset (instance->createEditorIfNeeded());
        if (editor == nullptr)
            return 0;
        if (displayScale != 1.0f)
            editor->setScaleFactor (displayScale);
        editor->setTopLeftPosition (windowLeft, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);

        Window face = 0;
        Eventually::holdsWhilePumping ([&]
        {
            face = faceWindow (display, faceWidth);
            return face != 0;
        }, std::chrono::seconds (20));

        // The framework's LV2 host (JUCE 7.0.5) embeds the plug-in's window in an XEmbed
        // window of its own, which now and then stays 1 x 1 pixel: it reads its client's size
        // when it learns of the window, then its own layout may shrink it again, and only a
        // later resize of the client brings it back. The editor is drawn, but nothing of it
        // shows until the pointer or a resize passes. The test does what that window means to
        // do, so that it sees what the plug-in drew.
        if (face != 0 && format == Format::lv2)
            HostWindows::growParentToCover (display, face);
        return face;
    }

    void raise (Display* display) override
    {
        if (auto* peer = editor != nullptr ? editor->getPeer() : nullptr)
            XRaiseWindow (display, (Window) (juce::pointer_sized_uint) peer->getNativeHandle());
    }

    Window faceWindow (Display* display, int faceWidth) override
    {
        auto* peer = editor != nullptr ? editor->getPeer() : nullptr;
        return peer != nullptr ? HostWindows::deepestOfWidth (display, (Window) (juce::pointer_sized_uint) peer->getNativeHandle(), faceWidth) : 0;
    }

    void idle() override { juce::MessageManager::getInstance()->runDispatchLoopUntil (10); }

    void closeEditor() override { editor.reset(); }

    float parameterValue (int index) override
    {
        if (instance == nullptr || index >= instance->getParameters().size())
            return -1.0f;
        processSilence();
        return instance->getParameters()[index]->getValue();
    }

    void setParameterValue (int index, float value) override
    {
        if (instance == nullptr || index >= instance->getParameters().size())
            return;
        instance->getParameters()[index]->setValueNotifyingHost (value);
        processSilence();
    }

    void removeAtOnce() override
    {
        // The framework's XEmbed component, which holds the plug-in's window in its hosts,
        // answers a move of that window with a message to itself that it leaves in the queue
        // when it is deleted (JUCE 7.0.5): one waiting there crashes the next turn of the loop.
        // What the host has queued is handled first; then the editor and the instance go
        // with no turn of the loop between them.
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        editor.reset();
        instance.reset();
        plugin.reset();
    }

private:
    // One block of silence: LV2 passes parameter changes both ways with the audio.
    void processSilence()
    {
        if (! prepared)
            return;
        juce::AudioBuffer<float> silence (juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()), 512);
        silence.clear();
        juce::MidiBuffer midi;
        instance->processBlock (silence, midi);
    }

    std::unique_ptr<HostedPlugin> plugin;
    const Format format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    float displayScale = 1.0f;
    bool prepared = false;
};

} // namespace

HostWithItsOwnWindow::~HostWithItsOwnWindow()
{
    if (hostWindow != 0)
        XDestroyWindow (display, hostWindow);
}

Window HostWithItsOwnWindow::faceWindow (Display* d, int)
{
    return hostWindow != 0 ? HostWindows::onlyChildOf (d, hostWindow) : 0;
}

void HostWithItsOwnWindow::raise (Display* d)
{
    if (hostWindow != 0)
        XRaiseWindow (d, hostWindow);
}

Window HostWithItsOwnWindow::makeHostWindow (Display* d, int width, int height)
{
    // A window for each editor: an editor opened again goes into a new one.
    if (hostWindow != 0)
        XDestroyWindow (display, hostWindow);
    display = d;
    hostWindow = XCreateSimpleWindow (display, DefaultRootWindow (display), windowLeft, 0, (unsigned) width, (unsigned) height, 0, 0, 0);
    XMapWindow (display, hostWindow);
    XSync (display, False);
    return hostWindow;
}

std::unique_ptr<Host> makeHost (Format format, WindowSizing sizing)
{
    switch (format)
    {
        case Format::vst2: return std::make_unique<Vst2Host> (sizing);
        case Format::vst3: return std::make_unique<FrameworkHost> (builtVst3(), Format::vst3);
        case Format::lv2:  return std::make_unique<FrameworkHost> (builtLv2(), Format::lv2);
        case Format::clap: return makeClapHost (sizing);
    }
    return nullptr;
}
