#include "platform/DesktopScale.h"

#include "text/NumberReading.h"
#include "platform/SettingsFile.h"

#if JUCE_LINUX || JUCE_BSD
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif
#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace DesktopScale
{
namespace
{
// A number that starts the text (after spaces and tabs), or none.
std::optional<double> leadingNumber (const juce::String& text)
{
    const auto trimmed = text.trimCharactersAtStart (" \t");
    if (! juce::CharacterFunctions::isDigit (trimmed[0]) && ! (trimmed[0] == '.' && juce::CharacterFunctions::isDigit (trimmed[1])))
        return std::nullopt;
    const double number = NumberReading::readDouble (trimmed);
    return std::isfinite (number) ? std::optional<double> (number) : std::nullopt;
}

double roundedToQuarter (double scale)
{
    const double quarters = std::round (scale * 4.0) / 4.0;
    return scale < 1.125 ? 1.0 : juce::jmin (quarters, 4.0);
}

// The value of Xft.dpi in a list of X resources ("Xft.dpi:\t192" on a line of its own).
std::optional<double> xftDpiIn (const juce::String& resources)
{
    for (const auto& line : juce::StringArray::fromLines (resources))
        if (line.startsWith ("Xft.dpi:"))
            return leadingNumber (line.fromFirstOccurrenceOf (":", false, false));
    return std::nullopt;
}
} // namespace

std::optional<double> userScaleFrom (const juce::String& text)
{
    if (const auto number = leadingNumber (text))
        return juce::jlimit (1.0, 3.0, *number);
    return std::nullopt;
}

std::optional<double> userChoice()
{
    if (const auto fromEnvironment = userScaleFrom (juce::SystemStats::getEnvironmentVariable ("TANDREL_SCALE", {})))
        return fromEnvironment;

    // Read only: a missing or unreadable file chooses nothing and is left as it is.
    const juce::PropertiesFile settings (SettingsFile::options());
    return userScaleFrom (settings.getValue ("scale"));
}

std::optional<double> fromDesktop (const DesktopSettings& desktop)
{
    // GTK takes GDK_SCALE as a whole number.
    if (const auto gdk = leadingNumber (desktop.gdkScale); gdk && *gdk >= 1.0)
        return roundedToQuarter (std::floor (*gdk));
    if (desktop.windowScalingFactor && *desktop.windowScalingFactor > 0)
        return roundedToQuarter ((double) *desktop.windowScalingFactor);
    if (const auto dpi = xftDpiIn (desktop.resourceManager); dpi && *dpi > 0.0)
        return roundedToQuarter (*dpi / 96.0);
    return std::nullopt;
}

bool gtkScalesWindows (const DesktopSettings& desktop)
{
    if (const auto gdk = leadingNumber (desktop.gdkScale); gdk && *gdk >= 1.0)
        return *gdk >= 2.0;
    return desktop.windowScalingFactor.value_or (1) >= 2;
}

DesktopSettings readDesktopSettings()
{
    DesktopSettings desktop;
    desktop.gdkScale = juce::SystemStats::getEnvironmentVariable ("GDK_SCALE", {});

   #if JUCE_LINUX || JUCE_BSD
    // The framework loads its X library with its first window; before that, it is loaded here.
    // Then a connection of its own, read and closed at once: fresh, whatever events the
    // framework's connection has handled yet.
    auto* x = juce::X11Symbols::getInstance();
    if (juce::XWindowSystem::getInstanceWithoutCreating() == nullptr && ! x->loadAllSymbols())
        return desktop;
    auto* display = x->xOpenDisplay (nullptr);
    if (display == nullptr)
        return desktop;

    if (const auto settings = juce::XWindowSystemUtilities::XSettings::createXSettings (display))
    {
        const auto factor = settings->getSetting (juce::XWindowSystem::getWindowScalingFactorSettingName());
        if (factor.isValid() && factor.type == juce::XWindowSystemUtilities::XSetting::Type::integer)
            desktop.windowScalingFactor = factor.integerValue;
    }

    if (const auto resourceManager = x->xInternAtom (display, "RESOURCE_MANAGER", True); resourceManager != None)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;
        if (x->xGetWindowProperty (display, x->xDefaultRootWindow (display), resourceManager, 0, 65536, False, XA_STRING, &type, &format,
                                   &items, &remaining, &data)
                == Success
            && data != nullptr)
        {
            if (type == XA_STRING && format == 8)
                desktop.resourceManager = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) items);
            x->xFree (data);
        }
    }
    x->xCloseDisplay (display);
   #endif
    return desktop;
}

double forNewEditor()
{
    // The desktop is read only when the user chose nothing.
    if (const auto chosen = userChoice())
        return *chosen;
    return fromDesktop (readDesktopSettings()).value_or (1.0);
}

double forNewEditor (const DesktopSettings& desktop)
{
    return userChoice().value_or (fromDesktop (desktop).value_or (1.0));
}
} // namespace DesktopScale
