#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The display scale an editor opens at when its host gives none: the user's own choice, else
// what the desktop says, else 1. Read when an editor opens, without starting a process or
// waiting on one; never part of a saved state.
namespace DesktopScale
{
// What the desktop says, as the desktop's settings read now (Linux; elsewhere nothing).
struct DesktopSettings
{
    juce::String gdkScale;                   // GDK_SCALE
    std::optional<int> windowScalingFactor;  // XSETTINGS Gdk/WindowScalingFactor
    juce::String resourceManager;            // the X resources (holding Xft.dpi)
};

// The scale for an editor opening now; the second form with the desktop's settings already read.
double forNewEditor();
double forNewEditor (const DesktopSettings&);

// The user's choice from TANDREL_SCALE, else the key `scale` of the settings file.
std::optional<double> userChoice();

// A scale the user wrote: a number, limited to 1..3; none for anything else.
std::optional<double> userScaleFrom (const juce::String& text);

// The desktop's scale from its settings, in this order: GDK_SCALE, the XSETTINGS scaling
// factor, Xft.dpi / 96. Rounded to the nearest quarter; anything below 1.125 is 1.
std::optional<double> fromDesktop (const DesktopSettings&);

// Whether GTK scales its windows itself (GDK_SCALE or the XSETTINGS factor above 1): a GTK host
// then sizes what it embeds in its own units, and a child window made larger is made larger
// again (suil's X11-in-GTK embedding of LV2 editors).
bool gtkScalesWindows (const DesktopSettings&);

// The desktop's settings on the display (Linux).
DesktopSettings readDesktopSettings();
} // namespace DesktopScale
