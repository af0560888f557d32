#include "BareDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

bool prepareBareDisplayForJuce()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return false;

    // A virtual server that is still resetting after another test program left refuses
    // connections for a moment; the framework would connect a moment later, to a server
    // without the atoms.
    Display* display = nullptr;
    for (int attempt = 0; attempt < 200 && display == nullptr; ++attempt)
        if ((display = XOpenDisplay (nullptr)) == nullptr)
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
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
    // client leaves (the test scripts start it with -noreset): this connection stays open
    // for the life of the process.
    XSync (display, False);

    // Looked up as the framework does, on a connection of its own: every window it makes gets
    // WM_PROTOCOLS without a check, and a window without decorations gets
    // _NET_WM_WINDOW_TYPE once _KDE_NET_WM_WINDOW_TYPE_OVERRIDE exists. Either missing is a
    // BadAtom error later, in whichever test opens a window first.
    Display* check = XOpenDisplay (nullptr);
    bool allThere = check != nullptr;
    for (const auto* name : names)
        if (check != nullptr && XInternAtom (check, name, True) == None)
        {
            std::fprintf (stderr, "The test display lacks the atom %s\n", name);
            allThere = false;
        }
    if (check != nullptr)
        XCloseDisplay (check);
    return allThere;
}

void reportXErrorsWithoutExiting()
{
    XSetErrorHandler ([] (Display* display, XErrorEvent* event)
    {
        char description[128] = {};
        XGetErrorText (display, event->error_code, description, sizeof description);
        std::fprintf (stderr, "X error (reported, not fatal): %s, request %d, resource 0x%lx\n", description,
                      (int) event->request_code, (unsigned long) event->resourceid);
        return 0;
    });
}

bool keepEveryWindowsPixelsItsOwn()
{
    // The redirection lasts as long as the connection that asked for it: this one stays open.
    static Display* const display = XOpenDisplay (nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 2;
    if (display == nullptr || ! XCompositeQueryExtension (display, &eventBase, &errorBase) || ! XCompositeQueryVersion (display, &major, &minor))
        return false;
    XCompositeRedirectSubwindows (display, DefaultRootWindow (display), CompositeRedirectAutomatic);
    XSync (display, False);
    return true;
}

long windowPixelAt (unsigned long window, int x, int y)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return -1;
    long colour = -1;
    const ScopedIgnoredXErrors ignored; // the window may be gone
    if (XImage* image = XGetImage (display, static_cast<Window> (window), x, y, 1, 1, AllPlanes, ZPixmap))
    {
        colour = static_cast<long> (XGetPixel (image, 0, 0) & 0xffffff);
        XDestroyImage (image);
    }
    XSync (display, False);
    XCloseDisplay (display);
    return colour;
}

long screenPixelAt (int x, int y)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return -1;
    long colour = -1;
    if (XImage* image = XGetImage (display, DefaultRootWindow (display), x, y, 1, 1, AllPlanes, ZPixmap))
    {
        colour = static_cast<long> (XGetPixel (image, 0, 0) & 0xffffff);
        XDestroyImage (image);
    }
    XCloseDisplay (display);
    return colour;
}

ScopedIgnoredXErrors::ScopedIgnoredXErrors()
    : previousHandler ((void*) XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; }))
{
}

ScopedIgnoredXErrors::~ScopedIgnoredXErrors()
{
    XSetErrorHandler ((XErrorHandler) previousHandler);
}
