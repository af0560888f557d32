#pragma once

// What a host's window system sees of the plug-in's windows, and a user's clicks on them,
// through Xlib as another client of the same X server.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// Xlib's own types, named here without its header: its macros (KeyPress, Bool) clash with
// the framework's names in the files that include this one.
typedef struct _XDisplay Display;
typedef unsigned long Window;

namespace HostWindows
{
// A click of the left button at (x, y) of a window, as the X server delivers it.
void click (Display*, Window, int x, int y);

// The window's only child, or 0 when it has none or several.
Window onlyChildOf (Display*, Window parent);

// Makes the window's parent as large as the window, where it is smaller: what a host's
// embedding window is meant to do by itself.
void growParentToCover (Display*, Window);

// The top-level windows (children of the root window) that this process's own connections
// made, the plug-in's among them; other programs' windows on the same display, such as other
// tests running beside this one, are left out.
std::set<Window> topLevelWindows (Display*);

// Those of them that are mapped, and not in `before`.
std::set<Window> newViewableTopLevelWindows (Display*, const std::set<Window>& before);

// The deepest window under `parent` that is `width` pixels wide (the plug-in's face, whatever
// windows the host puts around it), or 0.
Window deepestOfWidth (Display*, Window parent, int width);

// The names (WM_NAME) of the top-level windows there are now and were not in `before`.
std::string namesOfWindowsSince (Display*, const std::set<Window>& before);

int widthOf (Display*, Window);
int heightOf (Display*, Window);

// Every pixel of the window as 0xRRGGBB, row by row, or nothing when it cannot be read.
std::vector<std::uint32_t> pixelsOf (Display*, Window);

// The pixel's colour as 0xRRGGBB, or -1 when it cannot be read.
long pixelAt (Display*, Window, int x, int y);
} // namespace HostWindows
