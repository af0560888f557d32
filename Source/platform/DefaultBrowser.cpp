#include "platform/DefaultBrowser.h"

#if JUCE_LINUX || JUCE_BSD
 #include "platform/ChildReaper.h"

 #include <spawn.h>

extern char** environ;
#endif

namespace DefaultBrowser
{
namespace
{
Launcher& replacement()
{
    static Launcher launcher;
    return launcher;
}

// Taken out (TANDREL_WITHOUT_DEFAULT_BROWSER), Linux too calls the framework's launch below.
#if (JUCE_LINUX || JUCE_BSD) && ! TANDREL_WITHOUT_DEFAULT_BROWSER
// The framework's launch puts the address inside a shell command in double quotes, where a
// "$(...)" in a link would run, and never reaps the process it forks. Here the address is an
// argument the shell's script only passes on, and the shell leaves at once, leaving the
// browser to the system: it is reaped on the message thread as soon as it has gone.
void launch (const juce::URL& address)
{
    const auto text = address.toString (true).toStdString();
    const char* const arguments[] = { "/bin/sh", "-c",
                                      "(xdg-open \"$1\" || x-www-browser \"$1\") </dev/null >/dev/null 2>&1 &",
                                      "tandrel-open-link", text.c_str(), nullptr };

    // The browser outlives the host's files and sockets: it gets none of them, and no input.
    posix_spawn_file_actions_t files;
    ChildReaper::initialiseFileActions (files, ChildReaper::nullDevice, ChildReaper::hostsOwn, ChildReaper::hostsOwn);
    posix_spawnattr_t attributes;
    ChildReaper::initialiseSpawnAttributes (attributes, POSIX_SPAWN_SETSID);

    pid_t shell = 0;
    if (posix_spawn (&shell, arguments[0], &files, &attributes, const_cast<char* const*> (arguments), environ) == 0)
        ChildReaper::reapWhenEnded (shell);
    posix_spawnattr_destroy (&attributes); // a failure to start the browser is not reported
    posix_spawn_file_actions_destroy (&files);
}
#else
void launch (const juce::URL& address)
{
    address.launchInDefaultBrowser(); // a failure to start the browser is not reported
}
#endif
} // namespace

void open (const juce::URL& address)
{
    if (replacement())
        replacement() (address);
    else
        launch (address);
}

void replaceLauncherForTesting (Launcher launcher) { replacement() = std::move (launcher); }
} // namespace DefaultBrowser
