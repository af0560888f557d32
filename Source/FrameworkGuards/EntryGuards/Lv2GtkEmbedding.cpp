// Framework guard (see ../README.md). Answers: suil's X11-in-GTK embedding (0.10.18, as jalv.gtk3
//     uses it) sizes the host's socket in GTK's units from the editor window's size in pixels,
//     and that window to the socket's size in GTK's units: at a GTK scale of 2 a face made
//     larger ends up in a socket twice as large again, or cut to a quarter of itself.
// Found in: suil 0.10.18 and jalv 1.6.6 (Debian 12).
// Proved by: tests/scale/DesktopScaleHostTests.cpp (jalv.gtk3 under a settings daemon at 2, and
//     with another client redirecting the host's window, where this one cannot be made).

#include "Lv2GtkEmbedding.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

namespace
{
// X.h's KeyPress and KeyRelease, whose names the framework's headers take back.
constexpr int xKeyPress = 2, xKeyRelease = 3;

int inGtkUnits (int pixels, int scale)
{
    return (pixels + scale - 1) / scale;
}
} // namespace

std::optional<int> Lv2GtkEmbedding::gtkScaleOf (LV2UI_Widget parentWidget)
{
    // The host's GTK, where the host has one in its process; we link no GTK ourselves.
    using DefaultDisplay = void* (*) ();
    using LookUp = void* (*) (void*, unsigned long);
    using ScaleOf = int (*) (void*);
    const auto defaultDisplay = reinterpret_cast<DefaultDisplay> (dlsym (RTLD_DEFAULT, "gdk_display_get_default"));
    const auto lookUp = reinterpret_cast<LookUp> (dlsym (RTLD_DEFAULT, "gdk_x11_window_lookup_for_display"));
    const auto scaleOf = reinterpret_cast<ScaleOf> (dlsym (RTLD_DEFAULT, "gdk_window_get_scale_factor"));
    if (defaultDisplay == nullptr || lookUp == nullptr || scaleOf == nullptr || parentWidget == nullptr)
        return std::nullopt;

    auto* display = defaultDisplay();
    auto* window = display != nullptr ? lookUp (display, (unsigned long) (juce::pointer_sized_uint) parentWidget) : nullptr;
    const int scale = window != nullptr ? scaleOf (window) : 1;
    return scale >= 2 ? std::optional<int> (scale) : std::nullopt;
}

std::unique_ptr<Lv2GtkEmbedding> Lv2GtkEmbedding::create (LV2UI_Widget parentWidget, int gtkScale, const LV2UI_Resize& hostResizeIn)
{
    auto* x = juce::X11Symbols::getInstance();
    if (juce::XWindowSystem::getInstanceWithoutCreating() == nullptr && ! x->loadAllSymbols())
        return nullptr;

    std::unique_ptr<Lv2GtkEmbedding> embedding (new Lv2GtkEmbedding());
    auto* display = embedding->display = x->xOpenDisplay (nullptr);
    if (display == nullptr)
        return nullptr;
    embedding->parent = (unsigned long) (juce::pointer_sized_uint) parentWidget;
    embedding->scale = gtkScale;
    embedding->hostResize = hostResizeIn;

    // Only one client may redirect the host window's children: where another does, or the
    // window has gone, nothing of this is used.
    x->xSelectInput (display, embedding->parent, SubstructureRedirectMask | StructureNotifyMask);
    x->xSync (display, False);
    XWindowAttributes attributes {};
    if (x->xGetWindowAttributes (display, embedding->parent, &attributes) == 0 || (attributes.your_event_mask & SubstructureRedirectMask) == 0)
        return nullptr;

    XSetWindowAttributes created {};
    created.event_mask = SubstructureNotifyMask;
    embedding->ours = x->xCreateWindow (display, embedding->parent, 0, 0, 1, 1, 0, CopyFromParent, InputOutput, nullptr, CWEventMask, &created);
    if (embedding->ours == 0)
        return nullptr;
    x->xFlush (display);

    embedding->resize.handle = embedding.get();
    embedding->resize.ui_resize = [] (LV2UI_Feature_Handle handle, int width, int height)
    {
        auto& self = *static_cast<Lv2GtkEmbedding*> (handle);
        self.width = juce::jmax (1, width);
        self.height = juce::jmax (1, height);
        self.place();
        self.handlePendingEvents();
        return self.hostResize.ui_resize (self.hostResize.handle, inGtkUnits (self.width, self.scale), inGtkUnits (self.height, self.scale));
    };

    embedding->fd = x->xConnectionNumber (display);
    auto* raw = embedding.get();
    juce::LinuxEventLoop::registerFdCallback (embedding->fd, [raw] (int) { raw->handlePendingEvents(); });
    return embedding;
}

Lv2GtkEmbedding::~Lv2GtkEmbedding()
{
    if (display == nullptr)
        return;
    if (fd >= 0)
        juce::LinuxEventLoop::unregisterFdCallback (fd);
    auto* symbols = juce::X11Symbols::getInstance();
    if (ours != 0)
        symbols->xDestroyWindow (display, ours);
    symbols->xCloseDisplay (display);
}

LV2UI_Widget Lv2GtkEmbedding::window() const
{
    return reinterpret_cast<LV2UI_Widget> ((juce::pointer_sized_uint) ours);
}

void Lv2GtkEmbedding::adopt (LV2UI_Widget editorWindow)
{
    auto* symbols = juce::X11Symbols::getInstance();
    editor = (unsigned long) (juce::pointer_sized_uint) editorWindow;
    ::Window root = 0;
    int left = 0, top = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (symbols->xGetGeometry (display, editor, &root, &left, &top, &w, &h, &border, &depth) != 0)
    {
        width = juce::jmax (1, (int) w);
        height = juce::jmax (1, (int) h);
    }
    place();
    symbols->xMapWindow (display, ours);
    symbols->xSync (display, False);
    handlePendingEvents();
}

// Our window at the face's own size, centred in the host's window; its size hints give the
// host the face's size in GTK's units, which it reads for the socket's natural size.
void Lv2GtkEmbedding::place()
{
    auto* symbols = juce::X11Symbols::getInstance();
    ::Window root = 0;
    int left = 0, top = 0;
    unsigned int parentWidth = 0, parentHeight = 0, border = 0, depth = 0;
    symbols->xGetGeometry (display, parent, &root, &left, &top, &parentWidth, &parentHeight, &border, &depth);

    if (auto* hints = symbols->xAllocSizeHints())
    {
        hints->flags = PBaseSize;
        hints->base_width = inGtkUnits (width, scale);
        hints->base_height = inGtkUnits (height, scale);
        symbols->xSetWMNormalHints (display, ours, hints);
        symbols->xFree (hints);
    }
    symbols->xMoveResizeWindow (display, ours, juce::jmax (0, ((int) parentWidth - width) / 2), juce::jmax (0, ((int) parentHeight - height) / 2),
                                (unsigned int) width, (unsigned int) height);
    symbols->xFlush (display);
}

void Lv2GtkEmbedding::handlePendingEvents()
{
    auto* symbols = juce::X11Symbols::getInstance();
    // Also what our own round trips have read into the queue, which wakes no poll.
    while (symbols->xPending (display) > 0)
    {
        XEvent event {};
        symbols->xNextEvent (display, &event);
        switch (event.type)
        {
            case ConfigureRequest:
                // The host moving or resizing our window (to its socket's size in GTK's units).
                if (event.xconfigurerequest.window == ours)
                    place();
                break;
            case MapRequest:
                if (event.xmaprequest.window == ours)
                    symbols->xMapWindow (display, ours);
                break;
            case ConfigureNotify:
                // The host's window changed size, or the editor's did without asking.
                if (event.xconfigure.window == parent
                    || (event.xconfigure.window == editor && (event.xconfigure.width != width || event.xconfigure.height != height)))
                {
                    if (event.xconfigure.window == editor)
                    {
                        width = juce::jmax (1, event.xconfigure.width);
                        height = juce::jmax (1, event.xconfigure.height);
                    }
                    place();
                }
                break;
            case xKeyPress:
            case xKeyRelease:
                // The host forwards keys to the window it embeds, which is ours: on to the editor.
                if (event.xkey.window == ours && editor != 0)
                {
                    event.xkey.window = editor;
                    symbols->xSendEvent (display, editor, False, NoEventMask, &event);
                    symbols->xFlush (display);
                }
                break;
            default:
                break;
        }
    }
}
