/*
 * Looks at and acts on windows through plain Xlib calls over a display connection the caller owns.
 * Searches start from childrenOf, and sizes and map states come from attributesOf, which tolerates
 * a window that has gone. A test takes a set of topLevelWindows first, does something that opens a
 * window, and passes that set back to find what is new. Failures come back as 0, -1 or an empty
 * result instead of ending the process.
 */
#include "HostWindows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

#include <unistd.h>

#include <algorithm>
#include <vector>

namespace HostWindows
{
namespace
{
// An empty result means either no children or a failed query. Xlib allocates the list, so it is
// copied and freed here.
std::vector<Window> childrenOf (Display* display, Window parent)
{
    Window root = 0, parentOfParent = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree (display, parent, &root, &parentOfParent, &children, &count) != 0 && children != nullptr)
    {
        result.assign (children, children + count);
        XFree (children);
    }
    return result;
}

bool attributesOf (Display* display, Window window, XWindowAttributes& attributes)
{
    // A window may go between the query and the look: that is no error of the test's.
    auto* previous = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    const bool found = XGetWindowAttributes (display, window, &attributes) != 0;
    // Any error still on its way must arrive while the ignoring handler is in place, hence the
    // sync before the old one returns. The handler is shared by the whole process, not tied to
    // this display.
    XSync (display, False);
    XSetErrorHandler (previous);
    return found;
}
// The process of the client that made the window, as the X server's resource extension
// knows it; -1 if unknown.
pid_t processOf (Display* display, Window window)
{
    // Asks about one window's client, and for its process ID alone.
    XResClientIdSpec spec { window, XRES_CLIENT_ID_PID_MASK };
    long count = 0;
    XResClientIdValue* values = nullptr;
    pid_t process = -1;
    if (XResQueryClientIds (display, 1, &spec, &count, &values) == Success)
    {
        // Entries without a usable process ID are skipped, which leaves -1 if none has one.
        for (long index = 0; index < count; ++index)
            if (XResGetClientPid (&values[index]) > 0)
                process = XResGetClientPid (&values[index]);
        XResClientIdsDestroy (count, values);
    }
    return process;
}
} // namespace

void click (Display* display, Window window, int x, int y)
{
    // The release reports Button1Mask because the state field describes the buttons held just
    // before the event; for the press that is none.
    for (const int type : { ButtonPress, ButtonRelease })
    {
        XEvent event {};
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow (display);
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = Button1;
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xbutton.same_screen = True;
        // Passing True for propagation lets the event climb to an ancestor when the window itself
        // has not selected button events.
        XSendEvent (display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    // Sends the events off without waiting for the receiver to handle them, so the caller has to
    // wait for the effect.
    XFlush (display);
}

Window onlyChildOf (Display* display, Window parent)
{
    const auto children = childrenOf (display, parent);
    return children.size() == 1 ? children.front() : 0;
}

void growParentToCover (Display* display, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return;
    if (children != nullptr)
        XFree (children);

    XWindowAttributes own {}, around {};
    // A window placed directly on the root has no host window around it to grow.
    if (parent == 0 || parent == root || ! attributesOf (display, window, own) || ! attributesOf (display, parent, around))
        return;
    // The child's offset counts too: a child 600 wide at x = 10 needs a parent 610 wide. The
    // maximum keeps a side that is already large enough, so the parent is never shrunk.
    if (around.width < own.x + own.width || around.height < own.y + own.height)
    {
        XResizeWindow (display, parent, (unsigned int) std::max (around.width, own.x + own.width),
                       (unsigned int) std::max (around.height, own.y + own.height));
        XSync (display, False);
    }
}

std::set<Window> topLevelWindows (Display* display)
{
    std::set<Window> own;
    // A window whose process is unknown yields -1, which cannot equal getpid(), so it is left out.
    for (const auto window : childrenOf (display, DefaultRootWindow (display)))
        if (processOf (display, window) == getpid())
            own.insert (window);
    return own;
}

std::set<Window> newViewableTopLevelWindows (Display* display, const std::set<Window>& before)
{
    std::set<Window> found;
    for (const auto window : topLevelWindows (display))
    {
        XWindowAttributes attributes {};
        // The set lookup comes first and spares known windows a round trip to the server.
        if (before.count (window) == 0 && attributesOf (display, window, attributes) && attributes.map_state == IsViewable)
            found.insert (window);
    }
    return found;
}

Window deepestOfWidth (Display* display, Window parent, int width)
{
    Window found = 0;
    for (const auto child : childrenOf (display, parent))
    {
        // Looks below a child before the child itself, so a match nested inside beats the window
        // around it, and also beats an earlier sibling already kept in found.
        if (const auto deeper = deepestOfWidth (display, child, width); deeper != 0)
            return deeper;
        XWindowAttributes attributes {};
        if (found == 0 && attributesOf (display, child, attributes) && attributes.width == width)
            found = child;
    }
    return found;
}

std::string namesOfWindowsSince (Display* display, const std::set<Window>& before)
{
    std::string names;
    for (const auto window : topLevelWindows (display))
    {
        if (before.count (window) != 0)
            continue;
        char* name = nullptr;
        // The quotes are added even for a window without a name, so the result is empty just when
        // there are no new windows.
        names += " \"";
        if (XFetchName (display, window, &name) != 0 && name != nullptr)
        {
            names += name;
            XFree (name);
        }
        names += "\"";
    }
    return names;
}

int heightOf (Display* display, Window window)
{
    XWindowAttributes attributes {};
    return attributesOf (display, window, attributes) ? attributes.height : 0;
}

long pixelAt (Display* display, Window window, int x, int y)
{
    auto* previous = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    // The request fails when the point lies outside the window or the window is not viewable; with
    // errors ignored, that shows as a null image.
    XImage* image = XGetImage (display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    XSync (display, False);
    XSetErrorHandler (previous);
    if (image == nullptr)
        return -1;
    // Keeps the low 24 bits, so 0xff336699 becomes 0x336699. The result is therefore not negative
    // and cannot be confused with -1.
    const auto pixel = static_cast<long> (XGetPixel (image, 0, 0) & 0xffffff);
    XDestroyImage (image);
    return pixel;
}

int widthOf (Display* display, Window window)
{
    XWindowAttributes attributes {};
    return attributesOf (display, window, attributes) ? attributes.width : 0;
}

std::vector<std::uint32_t> pixelsOf (Display* display, Window window)
{
    XWindowAttributes attributes {};
    if (! attributesOf (display, window, attributes))
        return {};
    auto* previous = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    // The size was read a moment earlier; if the window has shrunk since, the request fails and
    // the result is empty.
    XImage* image = XGetImage (display, window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap);
    XSync (display, False);
    XSetErrorHandler (previous);
    if (image == nullptr)
        return {};
    std::vector<std::uint32_t> pixels;
    pixels.reserve ((size_t) (attributes.width * attributes.height));
    // The pixel at (x, y) ends up at index y * width + x: in a window 600 wide, (5, 2) is at 1205.
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
            pixels.push_back (static_cast<std::uint32_t> (XGetPixel (image, x, y) & 0xffffff));
    XDestroyImage (image);
    return pixels;
}
} // namespace HostWindows
