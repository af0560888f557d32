// jalv.gtk3 (Debian's), with the LV2 build and its editor, on a JACK server of its own with no
// sound card (the dummy driver). jalv embeds the editor through suil's X11-in-GTK wrapper, in a
// GTK socket, and gives it no ui:scaleFactor.

#include "EditorHosts.h"
#include "Eventually.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h> // after the framework's headers: its macros clash with their names
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// A program started with this process's environment and `extra` besides, its standard output
// thrown away; 0 where it cannot be started.
pid_t start (const std::vector<std::string>& arguments, const std::vector<std::string>& extra = {})
{
    std::vector<std::string> environment (extra);
    for (char** entry = environ; *entry != nullptr; ++entry)
        environment.emplace_back (*entry);
    std::vector<char*> argv, envp;
    for (const auto& a : arguments)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);
    for (const auto& e : environment)
        envp.push_back (const_cast<char*> (e.c_str()));
    envp.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy (&actions);
    return failed == 0 ? pid : 0;
}

// Asks the program to end and waits for it; one that does not end within the bound is killed.
void stop (pid_t& pid)
{
    if (pid <= 0)
        return;
    kill (pid, SIGTERM);
    const bool ended = Eventually::holds ([pid] { return waitpid (pid, nullptr, WNOHANG) == pid; }, std::chrono::seconds (20));
    EXPECT_TRUE (ended) << "pid " << pid << " did not end when asked";
    if (! ended)
    {
        kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
    }
    pid = 0;
}

// Runs a program to its end; its exit status, or -1.
int run (const std::vector<std::string>& arguments, const std::vector<std::string>& extra = {})
{
    const pid_t pid = start (arguments, extra);
    int status = 0;
    if (pid <= 0 || waitpid (pid, &status, 0) != pid || ! WIFEXITED (status))
        return -1;
    return WEXITSTATUS (status);
}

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

// A turn, among the test programs on this machine, to start a JACK server and its first client.
// All of a user's JACK servers (jackd 1.9.21) share one registry, and one starting while another
// server or its client is starting now and then leaves that one unable to connect.
class JackStartingTurn
{
public:
    JackStartingTurn() : lock (open ("/tmp/tandrel-jack-starting.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
        if (lock >= 0)
            flock (lock, LOCK_EX);
    }

    ~JackStartingTurn()
    {
        if (lock >= 0)
            close (lock);
    }

    JackStartingTurn (const JackStartingTurn&) = delete;
    JackStartingTurn& operator= (const JackStartingTurn&) = delete;

private:
    const int lock;
};

class JalvHost final : public Host
{
public:
    explicit JalvHost (PlugWindow plugWindowIn)
        : server ("tandrel-" + std::to_string (getpid())), plugWindow (plugWindowIn), startingTurn (std::make_unique<JackStartingTurn>())
    {
        jack = start ({ "jackd", "--no-realtime", "-n", server, "-d", "dummy", "-r", "48000", "-p", "512" });
        EXPECT_NE (jack, 0) << "no jackd";
        // jack_wait returns once the server answers. While another JACK server starts beside
        // this one (test programs running side by side), it may give up at once on a server
        // that is still coming up: it looks again for as long as the server runs.
        const auto serverEnded = [this]
        {
            if (jack == 0 || waitpid (jack, nullptr, WNOHANG) != jack)
                return jack == 0;
            jack = 0;
            return true;
        };
        ready = jack != 0
             && Eventually::holds ([&] { return serverEnded() || run ({ "jack_wait", "-w", "-s", server, "-t", "20" }) == 0; }, std::chrono::seconds (20))
             && ! serverEnded();
        EXPECT_TRUE (ready) << "the JACK server did not come up";
    }

    ~JalvHost() override { removeAtOnce(); }

    void setDisplayScale (float) override {} // jalv gives none

    Window openEditor (Display* d, int faceWidth) override
    {
        if (! ready)
            return 0;
        display = d;
        const std::string lv2Path = juce::File (TANDREL_ARTEFACTS_DIR).getChildFile ("LV2").getFullPathName().toStdString();
        std::vector<std::string> environment { "LV2_PATH=" + lv2Path, "JACK_DEFAULT_SERVER=" + server, "JACK_NO_START_SERVER=1" };
        if (plugWindow == PlugWindow::redirectedElsewhere)
            environment.emplace_back ("LD_PRELOAD=" TANDREL_REDIRECTING_CLIENT);
        jalv = start ({ "jalv.gtk3", TANDREL_LV2_URI }, environment);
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
        startingTurn.reset();
        return faceWindow (display, faceWidth);
    }

    Window faceWindow (Display* d, int faceWidth) override { return top != 0 ? HostWindows::deepestOfWidth (d, top, faceWidth) : 0; }

    void raise (Display* d) override
    {
        if (top != 0)
            XRaiseWindow (d, top);
    }

    void idle() override { std::this_thread::sleep_for (std::chrono::milliseconds (10)); } // jalv runs its own loop

    void closeEditor() override { stop (jalv); }

    float parameterValue (int) override { return -1.0f; }
    void setParameterValue (int, float) override {}

    void removeAtOnce() override
    {
        stop (jalv);
        stop (jack);
        top = 0;
        startingTurn.reset();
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

    const std::string server;
    const PlugWindow plugWindow;
    std::unique_ptr<JackStartingTurn> startingTurn; // until jalv has connected
    pid_t jack = 0, jalv = 0;
    bool ready = false;
    Display* display = nullptr;
    Window top = 0;
};
} // namespace

std::unique_ptr<Host> makeJalvHost (PlugWindow plugWindow)
{
    return std::make_unique<JalvHost> (plugWindow);
}

bool jalvIsInstalled()
{
    return run ({ "sh", "-c", "command -v jalv.gtk3 && command -v jackd && command -v jack_wait && command -v xsettingsd" }) == 0;
}
