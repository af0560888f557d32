#include "BareDisplay.h"

#include <X11/Xlib.h>

bool prepareBareDisplayForJuce()
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    const char* const names[] = { "KWM_WIN_DECORATION", "WM_CHANGE_STATE", "WM_DELETE_WINDOW", "WM_PROTOCOLS", "WM_STATE",
                                  "WM_TAKE_FOCUS", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_MOTIF_WM_HINTS", "_NET_FRAME_EXTENTS",
                                  "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN",
                                  "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_COMBO",
                                  "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WORKAREA", "_WIN_HINTS" };

    for (const auto* name : names)
        XInternAtom (display, name, False);

    // Atoms live until the server resets, which a virtual server does when its last
    // client leaves: this connection stays open for the life of the process.
    XSync (display, False);
    return true;
}

ScopedIgnoredXErrors::ScopedIgnoredXErrors()
    : previousHandler ((void*) XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; }))
{
}

ScopedIgnoredXErrors::~ScopedIgnoredXErrors()
{
    XSetErrorHandler ((XErrorHandler) previousHandler);
}
