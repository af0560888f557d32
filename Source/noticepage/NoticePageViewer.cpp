// tandrel-notice-page: shows the notice page inside the plug-in's notice dialog.
//
//     tandrel-notice-page <window id of the dialog's page area> <page address>
//
// The plug-in starts it with exec, so the page never runs inside the host's process. Its
// window embeds itself in the given window (XEmbed). Before every navigation it asks the
// plug-in on standard output and waits for the answer on standard input without blocking the
// page. It ends as soon as standard input ends: when the plug-in closes the dialog, or when
// the host process is gone and the kernel has closed the pipe's other end.
//
// The process the plug-in starts only waits: the viewer runs in its child, a new run of this
// program. The host reaps the process the plug-in started, and a WebKit process that is killed
// can take seconds to finish dying on a busy machine, longer than a plug-in going away may
// wait; the host would keep its zombie. The waiter does nothing but wait, ends at once when
// killed, and takes its child with it; the child is then reaped by the system.

#include "noticepage/NoticePageProtocol.h"

#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <glib-unix.h>
#include <webkit2/webkit2.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
using NoticePageProtocol::Kind;
using NoticePageProtocol::Message;

// Leaves without tearing the web view down: WebKit's helper processes end by themselves
// once their connection to this process closes.
[[noreturn]] void leave (int status = 0)
{
    _exit (status);
}

void tell (const Message& message)
{
    const auto line = NoticePageProtocol::format (message);
    for (std::size_t written = 0; written < line.size();)
    {
        const auto result = write (STDOUT_FILENO, line.data() + written, line.size() - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            leave(); // the plug-in is gone
        written += static_cast<std::size_t> (result);
    }
}

struct Viewer
{
    WebKitWebView* view = nullptr;
    std::map<std::uint64_t, WebKitPolicyDecision*> openQuestions;
    std::uint64_t lastQuestion = 0;
    NoticePageProtocol::LineReader answers;
};

const char* targetFrameOf (WebKitNavigationPolicyDecision* decision, WebKitNavigationAction* action)
{
#if WEBKIT_CHECK_VERSION(2, 40, 0)
    (void) decision;
    return webkit_navigation_action_get_frame_name (action);
#else
    (void) action;
    return webkit_navigation_policy_decision_get_frame_name (decision);
#endif
}

gboolean decidePolicy (WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
{
    auto& viewer = *static_cast<Viewer*> (data);

    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    {
        webkit_policy_decision_ignore (decision); // the page opens no windows of its own
        return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
        return FALSE; // responses: WebKit's own handling

    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION (decision);
    auto* action = webkit_navigation_policy_decision_get_navigation_action (navigation);
    const char* frame = targetFrameOf (navigation, action);
    if (frame != nullptr && *frame != '\0')
        return FALSE; // a named frame inside the page

    const char* address = webkit_uri_request_get_uri (webkit_navigation_action_get_request (action));
    const auto question = ++viewer.lastQuestion;
    viewer.openQuestions[question] = WEBKIT_POLICY_DECISION (g_object_ref (decision));
    tell ({ Kind::navigate, question, address != nullptr ? address : "" });
    return TRUE;
}

void answer (Viewer& viewer, const Message& message)
{
    const auto open = viewer.openQuestions.find (message.question);
    if (open == viewer.openQuestions.end())
        return;
    if (message.kind == Kind::allow)
        webkit_policy_decision_use (open->second);
    else
        webkit_policy_decision_ignore (open->second);
    g_object_unref (open->second);
    viewer.openQuestions.erase (open);
}

gboolean answersArrived (gint fd, GIOCondition, gpointer data)
{
    auto& viewer = *static_cast<Viewer*> (data);
    std::vector<std::string> lines;
    const auto reading = viewer.answers.readFrom (fd, lines, 16);
    for (const auto& line : lines)
        if (const auto message = NoticePageProtocol::parse (line); message && (message->kind == Kind::allow || message->kind == Kind::refuse))
            answer (viewer, *message);

    if (reading == NoticePageProtocol::Reading::broken)
        leave (1);
    if (reading == NoticePageProtocol::Reading::ended)
        leave(); // the dialog closed, or the host is gone
    return G_SOURCE_CONTINUE;
}

void loadChanged (WebKitWebView* view, WebKitLoadEvent event, gpointer)
{
    if (event == WEBKIT_LOAD_FINISHED)
        if (const char* address = webkit_web_view_get_uri (view))
            tell ({ Kind::loaded, 0, address });
}

// The page has the keyboard focus, so Escape reaches this process, not the dialog.
gboolean keyPressed (GtkWidget*, GdkEventKey* event, gpointer)
{
    if (event->keyval != GDK_KEY_Escape)
        return FALSE;
    tell ({ Kind::escape, 0, {} });
    return TRUE;
}

// A decimal X window id, nothing else.
bool readWindowId (const char* text, unsigned long& id)
{
    if (text == nullptr || *text == '\0')
        return false;
    unsigned long value = 0;
    for (const char* digit = text; *digit != '\0'; ++digit)
    {
        if (*digit < '0' || *digit > '9' || value > (~0ul - 9) / 10)
            return false;
        value = value * 10 + static_cast<unsigned long> (*digit - '0');
    }
    id = value;
    return true;
}

// Tells the viewer's process that it is the viewer, and which process waits for it.
constexpr const char* waiterVariable = "TANDREL_NOTICE_PAGE_WAITER";

// In the process the plug-in started: runs the viewer in a child, a new run of this program,
// and ends as it ends. A fork alone is not enough: the web engine's libraries start a thread
// of their own as they load, and a child forked while that thread held its allocator's lock
// spun on the lock for ever, a full core and no page. Returns in the viewer.
void runInChildAndWait (char** argv)
{
    if (const char* waiter = std::getenv (waiterVariable))
    {
        const auto expected = std::strtol (waiter, nullptr, 10);
        unsetenv (waiterVariable); // not the web engine's processes' to see
        // Whatever ends the waiter ends the viewer.
        prctl (PR_SET_PDEATHSIG, SIGKILL);
        if (expected <= 0 || getppid() != static_cast<pid_t> (expected))
            _exit (1);
        return;
    }

    setenv (waiterVariable, std::to_string (getpid()).c_str(), 1);
    pid_t viewer = 0;
    if (posix_spawn (&viewer, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0)
        _exit (1);

    // The pipes are the viewer's alone: the plug-in sees their end when the viewer's comes.
    close (STDIN_FILENO);
    close (STDOUT_FILENO);
    int status = 0;
    while (waitpid (viewer, &status, 0) < 0 && errno == EINTR) {}
    _exit (WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status));
}
} // namespace

int main (int argc, char** argv)
{
    unsigned long socketWindow = 0;
    if (argc != 3 || ! readWindowId (argv[1], socketWindow))
        return 2;

    runInChildAndWait (argv);

    std::signal (SIGPIPE, SIG_IGN); // a write to a gone plug-in fails instead
    fcntl (STDIN_FILENO, F_SETFL, fcntl (STDIN_FILENO, F_GETFL) | O_NONBLOCK);

    // Embedding needs X11; the arguments are not the toolkit's to read.
    gdk_set_allowed_backends ("x11");
    if (! gtk_init_check (nullptr, nullptr))
        return 1;

    static Viewer viewer;

    auto* settings = webkit_settings_new();
    webkit_settings_set_hardware_acceleration_policy (settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    viewer.view = WEBKIT_WEB_VIEW (webkit_web_view_new_with_settings (settings));

    auto* plug = gtk_plug_new (socketWindow);
    if (gtk_plug_get_socket_window (GTK_PLUG (plug)) == nullptr)
        return 1; // no such window: a plug of its own would show as a window of its own
    gtk_container_add (GTK_CONTAINER (plug), GTK_WIDGET (viewer.view));

    g_signal_connect (viewer.view, "decide-policy", G_CALLBACK (decidePolicy), &viewer);
    g_signal_connect (viewer.view, "load-changed", G_CALLBACK (loadChanged), nullptr);
    g_signal_connect (plug, "key-press-event", G_CALLBACK (keyPressed), nullptr);
    // The dialog's window went away before the pipe closed.
    g_signal_connect (plug, "destroy", G_CALLBACK (+[] (GtkWidget*, gpointer) { leave(); }), nullptr);
    g_unix_fd_add (STDIN_FILENO, static_cast<GIOCondition> (G_IO_IN | G_IO_HUP | G_IO_ERR), answersArrived, &viewer);

    gtk_widget_show_all (plug);
    webkit_web_view_load_uri (viewer.view, argv[2]);
    gtk_main();
    leave();
}
