// A host of the raw VST3 interface as Linux hosts that give no content scale drive it:
// the module entered, the component and its controller made and connected directly, the
// editor's view in a window of the host's made at the size the view asks for first (getSize),
// given the host's run loop (its file descriptors and timers served by the host's idle turn)
// and a frame that follows or refuses the view's later requests (resizeView).

#include "EditorHosts.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/gui/iplugviewcontentscalesupport.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h> // after the framework's headers: its macros clash with their names
#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace
{
using namespace Steinberg;

// The host's frame around the view, and its run loop (the frame answers for both, as hosts do).
// Lives as long as the host: references are not counted.
class HostFrame final : public IPlugFrame, public Linux::IRunLoop
{
public:
    HostFrame (WindowSizing sizingIn, std::function<void (int, int)> resizeWindowIn)
        : sizing (sizingIn), resizeWindow (std::move (resizeWindowIn))
    {
    }

    tresult PLUGIN_API queryInterface (const TUID requested, void** object) override
    {
        if (FUnknownPrivate::iidEqual (requested, IPlugFrame::iid) || FUnknownPrivate::iidEqual (requested, FUnknown::iid))
            *object = static_cast<IPlugFrame*> (this);
        else if (FUnknownPrivate::iidEqual (requested, Linux::IRunLoop::iid))
            *object = static_cast<Linux::IRunLoop*> (this);
        else
        {
            *object = nullptr;
            return kNoInterface;
        }
        return kResultOk;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* size) override
    {
        if (sizing == WindowSizing::refuses || view == nullptr || size == nullptr)
            return kResultFalse;
        resizeWindow (size->getWidth(), size->getHeight());
        return view->onSize (size);
    }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        handlers.push_back ({ handler, fd });
        return kResultOk;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        handlers.erase (std::remove_if (handlers.begin(), handlers.end(), [handler] (const Handler& h) { return h.handler == handler; }), handlers.end());
        return kResultOk;
    }

    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
    {
        const auto interval = std::chrono::milliseconds (std::max<Linux::TimerInterval> (milliseconds, 1));
        timers.push_back ({ handler, interval, std::chrono::steady_clock::now() + interval });
        return kResultOk;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        timers.erase (std::remove_if (timers.begin(), timers.end(), [handler] (const Timer& t) { return t.handler == handler; }), timers.end());
        return kResultOk;
    }

    // One turn of the host's loop: it waits, at most `longest`, for a descriptor to be ready or
    // the next timer to be due, then serves every descriptor that is ready and every timer
    // that is due. A callback may unregister others, so each is looked up again before it is
    // called.
    void serve (std::chrono::milliseconds longest)
    {
        auto wake = std::chrono::steady_clock::now() + longest;
        for (const auto& t : timers)
            wake = std::min (wake, t.next);
        // Rounded up: a timer is never found not yet due after the wait.
        const auto timeout = std::chrono::ceil<std::chrono::milliseconds> (wake - std::chrono::steady_clock::now()).count();

        std::vector<pollfd> ready;
        for (const auto& h : handlers)
            ready.push_back ({ h.fd, POLLIN, 0 });
        if (poll (ready.data(), ready.size(), (int) std::max<long long> (timeout, 0)) > 0)
            for (const auto& p : ready)
                if ((p.revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                    for (const auto handler : handlersOf (p.fd))
                        if (isRegistered (handler, p.fd))
                            handler->onFDIsSet (p.fd);

        const auto now = std::chrono::steady_clock::now();
        std::vector<Linux::ITimerHandler*> due;
        for (auto& t : timers)
            if (t.next <= now)
            {
                due.push_back (t.handler);
                t.next = now + t.interval;
            }
        for (auto* handler : due)
            if (std::any_of (timers.begin(), timers.end(), [handler] (const Timer& t) { return t.handler == handler; }))
                handler->onTimer();
    }

private:
    struct Handler
    {
        Linux::IEventHandler* handler;
        Linux::FileDescriptor fd;
    };
    struct Timer
    {
        Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        std::chrono::steady_clock::time_point next;
    };

    std::vector<Linux::IEventHandler*> handlersOf (Linux::FileDescriptor fd) const
    {
        std::vector<Linux::IEventHandler*> found;
        for (const auto& h : handlers)
            if (h.fd == fd)
                found.push_back (h.handler);
        return found;
    }

    bool isRegistered (Linux::IEventHandler* handler, Linux::FileDescriptor fd) const
    {
        return std::any_of (handlers.begin(), handlers.end(), [&] (const Handler& h) { return h.handler == handler && h.fd == fd; });
    }

    const WindowSizing sizing;
    const std::function<void (int, int)> resizeWindow;
    std::vector<Handler> handlers;
    std::vector<Timer> timers;
};

template <typename Interface>
Interface* queried (FUnknown* object)
{
    void* found = nullptr;
    if (object == nullptr || object->queryInterface (Interface::iid, &found) != kResultOk)
        return nullptr;
    return static_cast<Interface*> (found);
}

class Vst3Host final : public HostWithItsOwnWindow
{
public:
    explicit Vst3Host (WindowSizing sizing)
        : frame (sizing, [this] (int width, int height)
                 {
                     if (hostWindow == 0) // not made yet: it is made at the view's size then
                         return;
                     XResizeWindow (display, hostWindow, (unsigned) width, (unsigned) height);
                     XSync (display, False);
                 })
    {
       #if defined(__aarch64__)
        const char* const folder = "Contents/aarch64-linux/Tandrel.so";
       #else
        const char* const folder = "Contents/x86_64-linux/Tandrel.so";
       #endif
        const auto module = juce::File (builtVst3().fileOrIdentifier).getChildFile (folder);
        library = dlopen (module.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE (library, nullptr) << dlerror();
        if (library == nullptr)
            return;
        const auto enter = reinterpret_cast<bool (*) (void*)> (dlsym (library, "ModuleEntry"));
        const auto getFactory = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (library, "GetPluginFactory"));
        entered = enter != nullptr && enter (library);
        factory = entered && getFactory != nullptr ? getFactory() : nullptr;
        EXPECT_NE (factory, nullptr);
        if (factory == nullptr)
            return;

        for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
        {
            PClassInfo info {};
            if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&component));
        }
        EXPECT_NE (component, nullptr);
        if (component == nullptr)
            return;
        component->initialize (nullptr);

        TUID controllerId {};
        if (component->getControllerClassId (controllerId) == kResultOk)
            factory->createInstance (controllerId, Vst::IEditController::iid, reinterpret_cast<void**> (&controller));
        EXPECT_NE (controller, nullptr);
        if (controller == nullptr)
            return;
        controller->initialize (nullptr);

        componentPoint = queried<Vst::IConnectionPoint> (component);
        controllerPoint = queried<Vst::IConnectionPoint> (controller);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
        }
    }

    ~Vst3Host() override { removeAtOnce(); }

    // The view's content scale factor: sent to the view that is open, or else to the next one
    // as soon as it is made. A view made after that hears none unless asked again, as from a
    // host that sends the scale once.
    void setDisplayScale (float scale) override
    {
        auto* scaling = queried<IPlugViewContentScaleSupport> (view);
        if (scaling == nullptr)
        {
            displayScale = scale;
            return;
        }
        scaling->setContentScaleFactor (scale);
        scaling->release();
        displayScale.reset();
    }

    Window openEditor (Display* d, int) override
    {
        if (controller == nullptr)
            return 0;
        view = controller->createView (Vst::ViewType::kEditor);
        if (view == nullptr)
            return 0;
        view->setFrame (&frame);
        if (displayScale)
            setDisplayScale (*displayScale);

        // The host's window at the size the view asks for; the plug-in's window is the child it
        // makes there.
        ViewRect size {};
        if (view->getSize (&size) != kResultOk || size.getWidth() <= 0 || size.getHeight() <= 0)
            return 0;
        makeHostWindow (d, size.getWidth(), size.getHeight());
        if (view->attached (reinterpret_cast<void*> (hostWindow), kPlatformTypeX11EmbedWindowID) != kResultOk)
            return 0;
        return HostWindows::onlyChildOf (display, hostWindow);
    }

    void idle() override { frame.serve (std::chrono::milliseconds (10)); }

    void closeEditor() override
    {
        if (view == nullptr)
            return;
        view->removed();
        view->setFrame (nullptr);
        view->release();
        view = nullptr;
    }

    float parameterValue (int index) override
    {
        Vst::ParameterInfo info {};
        if (controller == nullptr || controller->getParameterInfo (index, info) != kResultOk)
            return -1.0f;
        return (float) controller->getParamNormalized (info.id);
    }

    void setParameterValue (int index, float value) override
    {
        Vst::ParameterInfo info {};
        if (controller != nullptr && controller->getParameterInfo (index, info) == kResultOk)
            controller->setParamNormalized (info.id, value);
    }

    void removeAtOnce() override
    {
        closeEditor();
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }
        for (auto** point : { &componentPoint, &controllerPoint })
            if (*point != nullptr)
                std::exchange (*point, nullptr)->release();
        if (controller != nullptr)
        {
            controller->terminate();
            std::exchange (controller, nullptr)->release();
        }
        if (component != nullptr)
        {
            component->terminate();
            std::exchange (component, nullptr)->release();
        }
        if (factory != nullptr)
            std::exchange (factory, nullptr)->release();
        if (entered)
        {
            if (const auto leave = reinterpret_cast<bool (*)()> (dlsym (library, "ModuleExit")))
                leave();
            entered = false;
        }
        if (library != nullptr)
        {
            EXPECT_EQ (dlclose (library), 0);
            library = nullptr;
        }
    }

private:
    HostFrame frame;
    void* library = nullptr;
    bool entered = false;
    IPluginFactory* factory = nullptr;
    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
    IPlugView* view = nullptr;
    std::optional<float> displayScale;
};
} // namespace

std::unique_ptr<Host> makeRawVst3Host (WindowSizing sizing)
{
    return std::make_unique<Vst3Host> (sizing);
}
