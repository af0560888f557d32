// The scale an editor opens at when its host gives none: the user's choice first, then the
// desktop's settings in their order, rounded as desktops mean them.

#include "platform/DesktopScale.h"
#include "ScopedEnvironment.h"
#include "ScopedProcessLocale.h"
#include "platform/SettingsFile.h"

#include <gtest/gtest.h>

namespace
{
using DesktopScale::DesktopSettings;

// Leaves GDK_SCALE empty and the scaling factor absent, so only the resource text can decide the
// scale.
DesktopSettings withDpi (const char* resources) { return { {}, std::nullopt, resources }; }
} // namespace

TEST (DesktopScale, TheDesktopsSettingsAreReadInTheirOrderAndRoundedToAQuarter)
{
    // A dpi value is divided by 96 and rounded to the nearest quarter, halves upwards: 120 gives
    // 1.25, and 192.5 gives 2.005, which becomes 2. The key must match in full, so Xft.dpiScale
    // does not count, nor does a line that "!" turns into a comment.
    const struct
    {
        DesktopSettings desktop;
        // No value means the desktop says nothing, which is different from a desktop that asks for
        // 1.
        std::optional<double> scale;
    } cases[] = {
        { {}, std::nullopt },
        { withDpi ("Xft.dpi:\t192\n"), 2.0 },
        { withDpi ("Xft.dpi:\t144\n"), 1.5 },
        { withDpi ("Xcursor.size:\t24\nXft.dpi:\t120\nXft.antialias:\t1\n"), 1.25 },
        { withDpi ("Xft.dpi:\t96\n"), 1.0 },
        { withDpi ("Xft.dpi:\t107\n"), 1.0 },  // 1.11: below 1.125 is 1
        { withDpi ("Xft.dpi:\t108\n"), 1.25 }, // exactly 1.125 is not below it
        { withDpi ("Xft.dpi:\t110\n"), 1.25 }, // 1.15
        { withDpi ("Xft.dpi:\t72\n"), 1.0 },   // never below 1
        { withDpi ("Xft.dpi: 192.5\n"), 2.0 },
        { withDpi ("Xft.dpi:\n"), std::nullopt },
        { withDpi ("Xft.dpi:\tlarge\n"), std::nullopt },
        { withDpi ("Xft.dpi:\t-192\n"), std::nullopt },
        { withDpi ("Xft.dpiScale:\t2\n"), std::nullopt },
        { withDpi ("!Xft.dpi:\t192\n"), std::nullopt },
        { { {}, 2, "Xft.dpi:\t144\n" }, 2.0 },   // XSETTINGS before Xft.dpi
        { { {}, 0, "Xft.dpi:\t144\n" }, 1.5 },   // a factor of 0 says nothing
        { { "2", 1, "Xft.dpi:\t144\n" }, 2.0 },  // GDK_SCALE before both
        { { "1", 2, "" }, 1.0 },
        { { "2.7", std::nullopt, "" }, 2.0 },    // GTK's GDK_SCALE is a whole number
        { { "zwei", 2, "" }, 2.0 },              // not a number: the next setting
        { { "0", std::nullopt, "Xft.dpi:\t192\n" }, 2.0 },
    };
    // A plug-in shares its host's process locale, which C's number parsing follows, so the whole
    // table must give the same results under each one.
    for (const auto* locale : everyHostLocale)
    {
        const ScopedProcessLocale hostLocale (locale);
        // In the failure message, a factor of -1 means that none was given.
        for (const auto& [desktop, scale] : cases)
            EXPECT_EQ (DesktopScale::fromDesktop (desktop), scale)
                << locale << ": GDK_SCALE \"" << desktop.gdkScale << "\", factor " << desktop.windowScalingFactor.value_or (-1) << ", resources \""
                << desktop.resourceManager << "\"";
    }
}

// This is a narrower question than the editor's scale: a dpi of 192 alone gives the editor 2, yet
// GTK leaves its windows as they are.
TEST (DesktopScale, GtkScalesItsOwnWindowsOnlyAtAWholeScaleOfTwoOrMore)
{
    EXPECT_FALSE (DesktopScale::gtkScalesWindows ({}));
    EXPECT_FALSE (DesktopScale::gtkScalesWindows (withDpi ("Xft.dpi:\t192\n"))) << "Xft.dpi scales fonts, not GTK's windows";
    EXPECT_TRUE (DesktopScale::gtkScalesWindows ({ {}, 2, "" }));
    EXPECT_TRUE (DesktopScale::gtkScalesWindows ({ "2", std::nullopt, "" }));
    EXPECT_FALSE (DesktopScale::gtkScalesWindows ({ "1", 2, "" })) << "GDK_SCALE overrides the settings daemon";
    EXPECT_FALSE (DesktopScale::gtkScalesWindows ({ {}, 1, "Xft.dpi:\t192\n" }));
}

TEST (DesktopScale, TheUsersChoiceIsANumberFromOneToThreeAndComesFirst)
{
    // Numbers outside the range are brought to its nearest end, so 4 becomes 3 and 0.5 becomes 1.
    // Negative, infinite and overflowing values such as 1e999 count as no choice at all.
    const struct
    {
        const char* text;
        std::optional<double> scale;
    } written[] = {
        { "2", 2.0 },   { "1.5", 1.5 }, { " 1.75 ", 1.75 }, { "3", 3.0 }, { "4", 3.0 }, { "0.5", 1.0 },
        { "", std::nullopt }, { "auto", std::nullopt }, { "-2", std::nullopt }, { "inf", std::nullopt }, { "1e999", std::nullopt },
    };
    for (const auto& [text, scale] : written)
        EXPECT_EQ (DesktopScale::userScaleFrom (text), scale) << "\"" << text << "\"";

    // The environment before the settings file, the settings file before the desktop.
    const ScopedEnvironment desktop ({ "TANDREL_SCALE", "GDK_SCALE" }, { { "GDK_SCALE", "1" } });
    juce::PropertiesFile settings (SettingsFile::options());
    settings.setValue ("scale", "1.5");
    // userChoice() is handed no settings object, so the value has to be in the file before it is
    // asked.
    ASSERT_TRUE (settings.save());
    EXPECT_EQ (DesktopScale::userChoice(), 1.5);
    // The desktop says 1 here, so 1.5 can only have come from the settings file.
    EXPECT_EQ (DesktopScale::forNewEditor(), 1.5);
    {
        // The file still holds 1.5, which shows that the variable wins. It is gone again when the
        // block ends.
        const ScopedEnvironment chosen ({}, { { "TANDREL_SCALE", "2.25" } });
        EXPECT_EQ (DesktopScale::forNewEditor(), 2.25);
    }
    // The removal has to be saved as well, or the file would go on giving 1.5.
    settings.removeValue ("scale");
    ASSERT_TRUE (settings.save());
    EXPECT_EQ (DesktopScale::userChoice(), std::nullopt);
    {
        // This differs from the 1 set above, so a result of 2 shows that the desktop is read at
        // the time of the call.
        const ScopedEnvironment gtkDesktop ({}, { { "GDK_SCALE", "2" } });
        EXPECT_EQ (DesktopScale::forNewEditor(), 2.0) << "the desktop when the user chose nothing";
    }
}
