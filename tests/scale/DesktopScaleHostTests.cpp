// Where the host gives no display scale, the editor takes the one the user or the desktop asks
// for, and the host's window follows; a host's own scale still wins. The desktop's settings are
// set on this program's own X server, as a desktop sets them: the X resources (Xft.dpi) on the
// root window, and a settings owner's Gdk/WindowScalingFactor (XSETTINGS).

#include "platform/DesktopScale.h"
#include "EditorHosts.h"
#include "Eventually.h"
#include "FaceCapture.h"
#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h> // after the framework's headers: its macros clash with their names

#include <cstring>
#include <optional>
#include <string>

namespace
{
// The X resources of the display as `xrdb` leaves them; put back to none afterwards.
class ScopedXResources
{
public:
    ScopedXResources (Display* d, const std::string& resources) : display (d)
    {
        XChangeProperty (display, DefaultRootWindow (display), XInternAtom (display, "RESOURCE_MANAGER", False), XA_STRING, 8, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (resources.data()), (int) resources.size());
        XSync (display, False);
    }

    ~ScopedXResources()
    {
        XDeleteProperty (display, DefaultRootWindow (display), XInternAtom (display, "RESOURCE_MANAGER", False));
        XSync (display, False);
    }

private:
    Display* display;
};

// A settings daemon's side of XSETTINGS with one integer setting: the owner of the screen's
// selection, whose window holds the settings in the protocol's byte layout.
class ScopedXSettings
{
public:
    ScopedXSettings (Display* d, const std::string& name, int value) : display (d)
    {
        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
        std::string data;
        const auto card32 = [&data] (std::uint32_t v) { data.append (reinterpret_cast<const char*> (&v), 4); };
        const auto card16 = [&data] (std::uint16_t v) { data.append (reinterpret_cast<const char*> (&v), 2); };
        data += (char) (XImageByteOrder (display) == LSBFirst ? 0 : 1); // this machine's order
        data.append (3, '\0');
        card32 (1); // serial
        card32 (1); // one setting
        data += '\0'; // integer
        data += '\0';
        card16 ((std::uint16_t) name.size());
        data += name;
        data.append ((4 - name.size() % 4) % 4, '\0');
        card32 (0); // last change
        card32 ((std::uint32_t) value);

        const auto settings = XInternAtom (display, "_XSETTINGS_SETTINGS", False);
        XChangeProperty (display, window, settings, settings, 8, PropModeReplace, reinterpret_cast<const unsigned char*> (data.data()),
                         (int) data.size());
        XSetSelectionOwner (display, XInternAtom (display, "_XSETTINGS_S0", False), window, CurrentTime);
        XSync (display, False);
    }

    ~ScopedXSettings()
    {
        XSetSelectionOwner (display, XInternAtom (display, "_XSETTINGS_S0", False), None, CurrentTime);
        XDestroyWindow (display, window);
        XSync (display, False);
    }

private:
    Display* display;
    Window window = 0;
};

// Debian's settings daemon (xsettingsd) serving `settings` (its own file format), as a GTK
// desktop runs it; ends with the scope.
class ScopedSettingsDaemon
{
public:
    ScopedSettingsDaemon (Display* d, const std::string& settings) : display (d)
    {
        file.getFile().replaceWithText (settings);
        daemon.start (juce::StringArray ("xsettingsd", "-c", file.getFile().getFullPathName()), 0);
        const auto selection = XInternAtom (display, "_XSETTINGS_S0", False);
        EXPECT_TRUE (Eventually::holds ([&] { return XGetSelectionOwner (display, selection) != None; }, std::chrono::seconds (20)))
            << "no settings daemon";
    }

    ~ScopedSettingsDaemon()
    {
        daemon.kill();
        daemon.waitForProcessToFinish (20000);
        const auto selection = XInternAtom (display, "_XSETTINGS_S0", False);
        Eventually::holds ([&] { return XGetSelectionOwner (display, selection) == None; }, std::chrono::seconds (20));
    }

private:
    Display* display;
    juce::TemporaryFile file { ".conf" };
    juce::ChildProcess daemon;
};

Window parentOf (Display* display, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return 0;
    XFree (children);
    return parent;
}

class DesktopScaleHosts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);
        juce::Desktop::getInstance().getDisplays(); // the framework's display open, as with an editor
    }

    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    // The face the host shows once it is `width` pixels wide and drawn from the art of its
    // whole scale; what was last seen otherwise.
    Capture faceOf (Host& host, int width, std::function<bool (const Capture&)> isDrawn = {})
    {
        EXPECT_NE (host.openEditor (display, width), 0u) << "no editor " << width << " pixels wide";
        return shownFace (host, display, width, width * 408 / 256, std::move (isDrawn));
    }

    Display* display = nullptr;
    // Nothing of the machine's own: the user's choice only where a case sets it.
    const ScopedEnvironment clean { { "TANDREL_SCALE", "GDK_SCALE" }, {} };
};

// The whole face from the art of a scale (1 or 2), pixel for pixel: the lit switch and the
// grille of the background down to the bottom as well as the logo.
void expectArtOfScale (const Capture& face, int scale)
{
    const auto picture = [scale] (const std::string& name) { return facePicture ((name + (scale > 1 ? "@2x.png" : ".png")).c_str()); };
    ASSERT_EQ (face.width, 256 * scale);
    EXPECT_TRUE (showsLogoAtItsPlace (face));
    EXPECT_EQ (mismatchesOfOpaquePixels (face, picture ("enable_button").getClippedImage ({ 0, 44 * scale, 44 * scale, 44 * scale }), 12 * scale, 12 * scale), 0);
    EXPECT_EQ (mismatchesOfOpaquePixels (face, picture ("background").getClippedImage ({ 0, 80 * scale, 12 * scale, 320 * scale }), 0, 80 * scale), 0);
}

// The 2x art.
void expectSharpArt (const Capture& face)
{
    expectArtOfScale (face, 2);
}
} // namespace

TEST_F (DesktopScaleHosts, TheDesktopsSettingsAreReadFromTheDisplay)
{
    EXPECT_EQ (DesktopScale::fromDesktop (DesktopScale::readDesktopSettings()), std::nullopt) << "a bare display says nothing";
    {
        const ScopedXResources resources (display, "Xft.antialias:\t1\nXft.dpi:\t144\n");
        EXPECT_EQ (DesktopScale::fromDesktop (DesktopScale::readDesktopSettings()), 1.5);
        const ScopedXSettings settings (display, "Gdk/WindowScalingFactor", 2);
        EXPECT_EQ (DesktopScale::readDesktopSettings().windowScalingFactor, 2);
        EXPECT_EQ (DesktopScale::fromDesktop (DesktopScale::readDesktopSettings()), 2.0) << "XSETTINGS before Xft.dpi";
    }
    EXPECT_EQ (DesktopScale::fromDesktop (DesktopScale::readDesktopSettings()), std::nullopt) << "the settings are read anew";
}

// The raw hosts that give no scale of their own unless asked to: VST2's (no 'PreS') and
// VST3's (no content scale factor).
struct SilentHost
{
    const char* name;
    std::unique_ptr<Host> (*make) (WindowSizing);
    // The face's width at the desktop's 2 in a host that refuses to resize its window: a VST2
    // host that says so keeps the face at 1; a VST3 host makes its window at the size the view
    // asks for first, so the face is made at 2 for it.
    int widthWhereResizesAreRefused;
};

void PrintTo (const SilentHost& host, std::ostream* out)
{
    *out << host.name;
}

class SilentHosts : public DesktopScaleHosts, public ::testing::WithParamInterface<SilentHost>
{
protected:
    std::unique_ptr<Host> makeSilentHost (WindowSizing sizing = WindowSizing::follows) { return GetParam().make (sizing); }
};

TEST_P (SilentHosts, OpenAtTheDesktopsScaleAndTheWindowFollows)
{
    {
        const ScopedXResources resources (display, "Xft.dpi:\t192\n");
        const auto host = makeSilentHost();
        expectSharpArt (faceOf (*host, 512));
        host->removeAtOnce();
    }
    {
        const ScopedXSettings settings (display, "Gdk/WindowScalingFactor", 2);
        const auto host = makeSilentHost();
        expectSharpArt (faceOf (*host, 512));
        host->removeAtOnce();
    }
    {
        const ScopedXResources resources (display, "Xft.dpi:\t144\n");
        const auto host = makeSilentHost();
        const auto face = faceOf (*host, 384, [] (const Capture& shown) { return shown.width == 384; });
        EXPECT_EQ (face.width, 384);
        EXPECT_EQ (face.height, 612);
        host->removeAtOnce();
    }
}

TEST_P (SilentHosts, TheHostsOwnScaleTheUsersChoiceAndARefusedResizeKeepTheirSize)
{
    const ScopedXResources resources (display, "Xft.dpi:\t192\n");
    {
        SCOPED_TRACE ("the host's scale 1 before the editor opens");
        const auto host = makeSilentHost();
        host->setDisplayScale (1.0f);
        EXPECT_EQ (faceOf (*host, 256).width, 256);
        host->removeAtOnce();
    }
    {
        SCOPED_TRACE ("the host's scale 1 while the editor is open at the desktop's 2");
        const auto host = makeSilentHost();
        expectSharpArt (faceOf (*host, 512));
        host->setDisplayScale (1.0f);
        EXPECT_EQ (shownFace (*host, display, 256, 408).width, 256);
        host->removeAtOnce();
    }
    {
        SCOPED_TRACE ("the host's scale 1 to the first editor, and nothing to the editor opened again");
        const auto host = makeSilentHost();
        host->setDisplayScale (1.0f);
        EXPECT_EQ (faceOf (*host, 256).width, 256);
        host->closeEditor();
        const int width = HostWindows::widthOf (display, host->openEditor (display, 256));
        EXPECT_EQ (width, 256) << "the editor opened again took the desktop's scale over the host's";
        if (width == 256)
        {
            EXPECT_TRUE (showsLogoAtItsPlace (shownFace (*host, display, 256, 408)));
        }
        host->removeAtOnce();
    }
    {
        SCOPED_TRACE ("a host that cannot resize its window");
        const auto host = makeSilentHost (WindowSizing::refuses);
        const int width = GetParam().widthWhereResizesAreRefused;
        const auto face = faceOf (*host, width);
        EXPECT_EQ (face.width, width);
        EXPECT_TRUE (showsLogoAtItsPlace (face)) << "the whole face, not a quarter of it";
        host->removeAtOnce();
    }
    {
        SCOPED_TRACE ("the user's choice before the desktop's");
        const ScopedEnvironment chosen ({}, { { "TANDREL_SCALE", "1" } });
        const auto host = makeSilentHost();
        EXPECT_EQ (faceOf (*host, 256).width, 256);
        host->removeAtOnce();
    }
}

INSTANTIATE_TEST_SUITE_P (RawHosts, SilentHosts,
                          ::testing::Values (SilentHost { "Vst2", [] (WindowSizing sizing) { return makeHost (Format::vst2, sizing); }, 256 },
                                             SilentHost { "Vst3", makeRawVst3Host, 512 }),
                          [] (const ::testing::TestParamInfo<SilentHost>& instance) { return std::string (instance.param.name); });

TEST_F (DesktopScaleHosts, TheFrameworksHostsGiveTheirOwnScaleWhichWins)
{
    // The framework's LV2 and VST3 hosts always pass their own scale (ui:scaleFactor, the
    // content scale factor), 1 in a program that is not a standalone application; where a
    // host gives none, the desktop's comes in (the raw hosts above, jalv).
    const ScopedXResources resources (display, "Xft.dpi:\t192\n");
    for (const auto format : { Format::lv2, Format::vst3 })
    {
        SCOPED_TRACE (format == Format::lv2 ? "LV2" : "VST3");
        const auto host = makeHost (format);
        EXPECT_EQ (faceOf (*host, 256).width, 256);
        host->removeAtOnce();
    }
}

TEST_F (DesktopScaleHosts, JalvAtAGtkScaleOfTwoShowsTheFaceFillingItsSocket)
{
    if (! jalvIsInstalled())
        GTEST_SKIP() << "jalv.gtk3, jackd or xsettingsd is not installed (tools/setup.sh installs them)";

    // GTK draws jalv's window at 2 and sizes its socket in its own units.
    const ScopedSettingsDaemon daemon (display, "Gdk/WindowScalingFactor 2\n");
    const auto host = makeJalvHost();
    expectSharpArt (faceOf (*host, 512));

    // Every window from the editor's up to jalv's own (the plug, the socket) is the face's
    // size with the face at its corner: nothing of the socket is left unpainted, and nothing of
    // the face is cut.
    Window window = host->faceWindow (display, 512);
    ASSERT_NE (window, 0u);
    int windowsAroundTheFace = 0;
    for (Window parent = parentOf (display, window); parent != 0 && parentOf (display, parent) != DefaultRootWindow (display);
         window = parent, parent = parentOf (display, parent))
    {
        XWindowAttributes inner {}, outer {};
        ASSERT_NE (XGetWindowAttributes (display, window, &inner), 0);
        ASSERT_NE (XGetWindowAttributes (display, parent, &outer), 0);
        EXPECT_EQ (inner.x, 0);
        EXPECT_EQ (inner.y, 0);
        EXPECT_EQ (outer.width, 512);
        EXPECT_EQ (outer.height, 816);
        ++windowsAroundTheFace;
    }
    EXPECT_GE (windowsAroundTheFace, 2) << "the plug and the socket";
    host->removeAtOnce();
}

// jalv.gtk3's -c sets the parameters' control ports, which the editor then shows: the switch
// unlit. (Here, as jalv.gtk3 is hosted on this program's display; at the desktop's scale 1.)
TEST_F (DesktopScaleHosts, JalvsControlsReachTheEditor)
{
    if (! jalvIsInstalled())
        GTEST_SKIP() << "jalv.gtk3, jackd or xsettingsd is not installed (tools/setup.sh installs them)";

    const auto frames = facePicture ("enable_button.png");
    const auto frame = [&frames] (bool lit) { return frames.getClippedImage ({ 0, lit ? frames.getHeight() / 2 : 0, frames.getWidth(), frames.getHeight() / 2 }); };
    const auto switchShows = [&frame] (const Capture& face, bool lit) { return mismatchesOfOpaquePixels (face, frame (lit), 12, 12) == 0; };

    const auto host = makeJalvHost (PlugWindow::free, { "-c", "dbEnable=0", "-c", "dbMain=1" });
    const auto face = faceOf (*host, 256, [&] (const Capture& shown) { return showsLogoAtItsPlace (shown) && switchShows (shown, false); });
    EXPECT_TRUE (switchShows (face, false)) << "the switch is not off";
    EXPECT_FALSE (switchShows (face, true));
    host->removeAtOnce();
}

TEST_F (DesktopScaleHosts, JalvAtAGtkScaleOfTwoWhereOurWindowCannotBeMadeShowsTheWholeFaceAtOne)
{
    if (! jalvIsInstalled())
        GTEST_SKIP() << "jalv.gtk3, jackd or xsettingsd is not installed (tools/setup.sh installs them)";

    // Another client redirects the requests for the children of the window jalv gives the
    // editor, as a window manager would: the window of ours between them cannot be made there,
    // and the editor opens as it did before there was one, at 1, in the window the host sizes.
    const ScopedSettingsDaemon daemon (display, "Gdk/WindowScalingFactor 2\n");
    const auto host = makeJalvHost (PlugWindow::redirectedElsewhere);
    const Window window = host->openEditor (display, 256);
    ASSERT_NE (window, 0u) << "no editor 256 pixels wide";
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    ASSERT_NE (XQueryTree (display, window, &root, &parent, &children, &count), 0);
    XFree (children);
    ASSERT_EQ (count, 0u) << "the window 256 pixels wide holds a larger face";

    expectArtOfScale (shownFace (*host, display, 256, 408), 1);

    // Its window lies inside the host's: nothing of the face is cut.
    XWindowAttributes inner {}, outer {};
    ASSERT_NE (XGetWindowAttributes (display, window, &inner), 0);
    ASSERT_NE (XGetWindowAttributes (display, parent, &outer), 0);
    EXPECT_GE (inner.x, 0);
    EXPECT_GE (inner.y, 0);
    EXPECT_LE (inner.x + inner.width, outer.width);
    EXPECT_LE (inner.y + inner.height, outer.height);
    host->removeAtOnce();
}
