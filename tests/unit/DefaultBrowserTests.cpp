// Links from the notice page open in the default browser through xdg-open: the address is
// handed over as it is, whatever it holds, nothing of the host's open descriptors reaches
// the browser, and nothing of the launch stays behind in the host, not even a zombie.

#include "platform/DefaultBrowser.h"
#include "Eventually.h"
#include "ProcessInspection.h"
#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A folder first on PATH with an xdg-open of the test's that runs `script` with its output
// in `result`, which appears only once the script has ended.
class StandInBrowser
{
public:
    explicit StandInBrowser (const juce::String& script)
    {
        folder.getFile().createDirectory();
        const auto part = result.getFullPathName() + ".part";
        const auto standIn = folder.getFile().getChildFile ("xdg-open");
        standIn.replaceWithText ("#!/bin/sh\n{\n" + script + "\n} > '" + part + "'\nmv '" + part + "' '" + result.getFullPathName() + "'\n",
                                 false, false, "\n");
        chmod (standIn.getFullPathName().toRawUTF8(), 0755);
    }

    ~StandInBrowser() { folder.getFile().deleteRecursively(); }

    // Opens the address through the real launch and waits for the stand-in's output.
    bool open (const juce::URL& address)
    {
        result.deleteFile();
        DefaultBrowser::open (address);
        return Eventually::holdsWhilePumping ([this] { return result.existsAsFile(); });
    }

    juce::String output() const { return result.loadFileAsString(); }

    const juce::TemporaryFile folder { "tandrel-path" };
    const juce::File result = folder.getFile().getChildFile ("result");

private:
    const juce::String path = folder.getFile().getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin");
    const ScopedEnvironment environment { {}, { { "PATH", path.toRawUTF8() } } };
};
} // namespace

TEST (DefaultBrowser, TheAddressReachesXdgOpenAsOneArgumentAndNoProcessIsLeft)
{
    StandInBrowser browser ("printf '%s\\n' \"$#\" \"$@\"");
    const auto injected = browser.folder.getFile().getChildFile ("injected");

    const auto before = ProcessInspection::childProcesses();
    // The last two would run a command pasted into a script: the one without quotes runs it,
    // the one with them also breaks the script.
    for (const auto& address : { juce::String ("https://vendor.example/news.html?a=1&b=2"),
                                 "https://vendor.example/$(touch " + injected.getFullPathName() + ")",
                                 "https://vendor.example/$(touch " + injected.getFullPathName() + ")/`id`\"'; x" })
    {
        ASSERT_TRUE (browser.open (juce::URL (address))) << "xdg-open never started";
        EXPECT_EQ (browser.output(), "1\n" + juce::URL (address).toString (true) + "\n");
        EXPECT_FALSE (injected.exists()) << "the address ran as a command";

        // The shell that started it has been reaped, and xdg-open was never a child of ours.
        EXPECT_TRUE (Eventually::holdsWhilePumping ([&] { return ProcessInspection::childProcesses() == before; }))
            << ProcessInspection::childProcesses().size() << " child processes left";
    }
}

// A host opens files and sockets without close-on-exec; a browser that kept one would hold
// it open long after the host has closed it.
TEST (DefaultBrowser, TheBrowserGetsNoDescriptorOfTheHost)
{
    const int opened = open ("/dev/null", O_RDONLY); // no O_CLOEXEC, as a host's
    ASSERT_GE (opened, 0);
    const int hostDescriptor = fcntl (opened, F_DUPFD, 50); // well clear of the listing's own
    close (opened);
    ASSERT_GE (hostDescriptor, 50);

    // ls lists its standard three and the one it reads the list through, which then is 3.
    StandInBrowser browser ("ls /proc/self/fd");
    const auto before = ProcessInspection::childProcesses();
    const bool started = browser.open (juce::URL ("https://vendor.example/"));
    close (hostDescriptor);
    ASSERT_TRUE (started) << "xdg-open never started";
    EXPECT_EQ (browser.output(), "0\n1\n2\n3\n") << "the host's was " << hostDescriptor;
    EXPECT_TRUE (Eventually::holdsWhilePumping ([&] { return ProcessInspection::childProcesses() == before; }));
}
