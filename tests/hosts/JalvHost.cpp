// jalv.gtk3 (Debian's), with the LV2 build and its editor, on a JACK server of its own with no
// sound card (the dummy driver). jalv embeds the editor through suil's X11-in-GTK wrapper, in a
// GTK socket, and gives it no ui:scaleFactor.

#include "ChildPrograms.h"
#include "EditorHosts.h"
#include "Eventually.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h> // after the framework's headers: its macros clash with their names
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace
{
std::string classOf (Display* display, Window window)
{
    XClassHint hint {};
    if (XGetClassHint (display, window, &hint) == 0)
        return {};
    std::string name = hint.res_name != nullptr ? hint.res_name : "";
    XFree (hint.res_name);
    XFree (hint.res_class);
    return name;
}

// The X client that made the window (the base of its resource IDs), or 0.
XID clientOf (Display* display, Window window)
{
    XResClientIdSpec spec { window, XRES_CLIENT_ID_XID_MASK };
    long count = 0;
    XResClientIdValue* values = nullptr;
    XID client = 0;
    if (XResQueryClientIds (display, 1, &spec, &count, &values) == Success)
    {
        for (long index = 0; index < count; ++index)
            if (values[index].spec.mask == XRES_CLIENT_ID_XID_MASK)
                client = values[index].spec.client;
        XResClientIdsDestroy (count, values);
    }
    return client;
}

// Whether a window under `parent` was made by another client than `client`.
bool holdsAWindowOfAnotherClient (Display* display, Window parent, XID client)
{
    Window root = 0, parentOfParent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, parent, &root, &parentOfParent, &children, &count) == 0)
        return false;
    bool found = false;
    for (unsigned int i = 0; i < count && ! found; ++i)
        found = clientOf (display, children[i]) != client || holdsAWindowOfAnotherClient (display, children[i], client);
    XFree (children);
    return found;
}

class JalvHost final : public Host
{
public:
    JalvHost (PlugWindow plugWindowIn, std::vector<std::string> argumentsIn) : plugWindow (plugWindowIn), arguments (std::move (argumentsIn)) {}

    ~JalvHost() override { removeAtOnce(); }

    void setDisplayScale (float) override {} // jalv gives none

    Window openEditor (Display* d, int faceWidth) override
    {
        if (! jack.ready())
            return 0;
        display = d;
        const std::string lv2Path = juce::File (TANDREL_ARTEFACTS_DIR).getChildFile ("LV2").getFullPathName().toStdString();
        auto environment = jack.clientEnvironment();
        environment.push_back ("LV2_PATH=" + lv2Path);
        if (plugWindow == PlugWindow::redirectedElsewhere)
            environment.emplace_back ("LD_PRELOAD=" TANDREL_REDIRECTING_CLIENT);
        std::vector<std::string> command { "jalv.gtk3" };
        command.insert (command.end(), arguments.begin(), arguments.end());
        command.emplace_back (TANDREL_LV2_URI);
        jalv = ChildPrograms::start (command, environment);
        EXPECT_NE (jalv, 0) << "no jalv.gtk3";

        // jalv's window, once the plug-in's window is in it (jalv's own windows are its GTK's):
        // jalv makes its window after the UI, which then has the size it opens at. A jalv that
        // could not connect to the server has ended.
        Eventually::holds ([&]
        {
            top = jalvWindow();
            if (top == 0 && jalv != 0 && waitpid (jalv, nullptr, WNOHANG) == jalv)
                jalv = 0;
            return jalv == 0 || (top != 0 && holdsAWindowOfAnotherClient (display, top, clientOf (display, top)));
        }, std::chrono::seconds (30));
        EXPECT_NE (jalv, 0) << "jalv.gtk3 ended";
        jack.firstClientConnected();
        return faceWindow (display, faceWidth);
    }

    Window faceWindow (Display* d, int faceWidth) override { return top != 0 ? HostWindows::deepestOfWidth (d, top, faceWidth) : 0; }

    void raise (Display* d) override
    {
        if (top != 0)
            XRaiseWindow (d, top);
    }

    void idle() override { std::this_thread::sleep_for (std::chrono::milliseconds (10)); } // jalv runs its own loop

    void closeEditor() override { ChildPrograms::stop (jalv); }

    float parameterValue (int) override { return -1.0f; }
    void setParameterValue (int, float) override {}

    void removeAtOnce() override
    {
        ChildPrograms::stop (jalv);
        jack.stop();
        top = 0;
    }

private:
    // The top-level window named after the plug-in that jalv shows (it has an empty one besides).
    Window jalvWindow() const
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
            return 0;
        for (unsigned int i = 0; i < count && found == 0; ++i)
        {
            char* name = nullptr;
            if (classOf (display, children[i]) == "jalv.gtk3" && XFetchName (display, children[i], &name) != 0 && name != nullptr)
            {
                if (std::strcmp (name, "Tandrel") == 0)
                    found = children[i];
                XFree (name);
            }
        }
        XFree (children);
        return found;
    }

    const PlugWindow plugWindow;
    const std::vector<std::string> arguments;
    JackServer jack;
    pid_t jalv = 0;
    Display* display = nullptr;
    Window top = 0;
};
} // namespace

std::unique_ptr<Host> makeJalvHost (PlugWindow plugWindow, std::vector<std::string> arguments)
{
    return std::make_unique<JalvHost> (plugWindow, std::move (arguments));
}

bool jalvIsInstalled()
{
    return ChildPrograms::run ({ "sh", "-c", "command -v jalv.gtk3 && command -v jackd && command -v jack_wait && command -v xsettingsd" }) == 0;
}
