#pragma once

// Hosts of each plug-in format with the editor open, as tests drive them: the raw VST2
// interface in a window of the host's, and the framework's VST3 and LV2 hosts on the desktop.

#include "HostWindows.h"
#include "HostedPlugin.h"

#include <memory>
#include <string>
#include <vector>

enum class Format
{
    vst2,
    vst3,
    lv2
};

// The host's side of one plug-in instance.
class Host
{
public:
    virtual ~Host() = default;
    // Where the host's window with the editor goes on the screen (before openEditor): editors
    // side by side do not cover each other.
    void placeWindowAt (int x) { windowLeft = x; }
    // Asks the plug-in to draw its editor at a display scale, as the format's hosts do on a
    // screen with that scale. Before the editor opens, or while it is open.
    virtual void setDisplayScale (float scale) = 0;
    // Opens the editor; the window the face is drawn in (`faceWidth` pixels wide), or 0.
    virtual Window openEditor (Display*, int faceWidth = 256) = 0;
    // The window the open editor's face is drawn in now (a host may put windows around it
    // and the plug-in may make its own anew when its size changes), or 0.
    virtual Window faceWindow (Display*, int faceWidth) = 0;
    // Puts the host's window with the editor above every other window on the display (tests
    // running beside each other share it), so that what the screen shows there is the editor.
    virtual void raise (Display*) = 0;
    // One turn of the host's loop, which gives the plug-in its time.
    virtual void idle() = 0;
    // Closes the editor and keeps the instance, as a host does when its user closes the window.
    virtual void closeEditor() = 0;
    // A parameter's normalised value as the host knows it after a block of silence (0:
    // "Enable", 1: "Gain").
    virtual float parameterValue (int index) = 0;
    // Sets it as host automation does, and runs a block of silence so that formats which
    // deliver parameter changes with the audio (LV2) deliver it.
    virtual void setParameterValue (int index, float value) = 0;
    // Closes the editor and deletes the instance at once, as the format's hosts do.
    virtual void removeAtOnce() = 0;

protected:
    int windowLeft = 0;
};

// A raw host's own window, in which the plug-in makes the window its editor draws in.
class HostWithItsOwnWindow : public Host
{
public:
    ~HostWithItsOwnWindow() override;
    Window faceWindow (Display*, int faceWidth) override;
    void raise (Display*) override;

protected:
    // Makes and shows the host's window, `width` x `height` pixels, where placeWindowAt put it.
    Window makeHostWindow (Display*, int width, int height);

    Display* display = nullptr;
    Window hostWindow = 0;
};

// Whether the host follows the plug-in's requests for another window size (VST2's
// "sizeWindow", VST3's resizeView); the framework's hosts always do.
enum class WindowSizing
{
    follows,
    refuses
};

std::unique_ptr<Host> makeHost (Format, WindowSizing = WindowSizing::follows);

// A host of the raw VST3 interface that gives the view no content scale unless asked to
// (setDisplayScale, which reaches one view: the open one or the next): the framework's VST3
// host always gives one.
std::unique_ptr<Host> makeRawVst3Host (WindowSizing = WindowSizing::follows);

// jalv.gtk3 with the LV2 build, on a JACK server of its own (the dummy driver): its editor
// through suil's X11-in-GTK embedding, with no ui:scaleFactor. The programs it needs
// (jalv.gtk3, jackd, jack_wait, and xsettingsd for the tests) may be missing on a machine
// the setup has not prepared.
//
// With `PlugWindow::redirectedElsewhere`, another client redirects the requests for the children
// of the window suil gives the plug-in's UI, as a window manager redirects the root's
// (tests/scale/RedirectingClient.c, preloaded into jalv.gtk3): a window of the plug-in's own
// that would do the same there cannot be made.
enum class PlugWindow
{
    free,
    redirectedElsewhere
};
// jalv.gtk3 with the plug-in and its editor; `arguments` go on its command line (such as
// "-c", "dbEnable=0").
std::unique_ptr<Host> makeJalvHost (PlugWindow = PlugWindow::free, std::vector<std::string> arguments = {});
bool jalvIsInstalled();
