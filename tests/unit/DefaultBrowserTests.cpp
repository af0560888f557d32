// Links from the notice page open in the default browser through xdg-open: the address is
// handed over as it is, whatever it holds, and nothing of the launch stays behind in the host,
// not even a zombie.

#include "platform/DefaultBrowser.h"
#include "Eventually.h"
#include "ProcessInspection.h"
#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST (DefaultBrowser, TheAddressReachesXdgOpenAsOneArgumentAndNoProcessIsLeft)
{
    const juce::TemporaryFile folder ("tandrel-path");
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto arguments = folder.getFile().getChildFile ("arguments");
    const auto injected = folder.getFile().getChildFile ("injected");

    // A stand-in that writes what it was given, then ends.
    const auto standIn = folder.getFile().getChildFile ("xdg-open");
    ASSERT_TRUE (standIn.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + arguments.getFullPathName() + ".part'\nmv '"
                                              + arguments.getFullPathName() + ".part' '" + arguments.getFullPathName() + "'\n",
                                          false, false, "\n"));
    chmod (standIn.getFullPathName().toRawUTF8(), 0755);
    const auto path = folder.getFile().getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin");
    const ScopedEnvironment environment ({}, { { "PATH", path.toRawUTF8() } });

    const auto before = ProcessInspection::childProcesses();
    // The last two would run a command pasted into a script: the one without quotes runs it,
    // the one with them also breaks the script.
    for (const auto& address : { juce::String ("https://vendor.example/news.html?a=1&b=2"),
                                 "https://vendor.example/$(touch " + injected.getFullPathName() + ")",
                                 "https://vendor.example/$(touch " + injected.getFullPathName() + ")/`id`\"'; x" })
    {
        arguments.deleteFile();
        DefaultBrowser::open (juce::URL (address));

        ASSERT_TRUE (Eventually::holdsWhilePumping ([&] { return arguments.existsAsFile(); })) << "xdg-open never started";
        EXPECT_EQ (arguments.loadFileAsString(), "1\n" + juce::URL (address).toString (true) + "\n");
        EXPECT_FALSE (injected.exists()) << "the address ran as a command";

        // The shell that started it has been reaped, and xdg-open was never a child of ours.
        EXPECT_TRUE (Eventually::holdsWhilePumping ([&] { return ProcessInspection::childProcesses() == before; }))
            << ProcessInspection::childProcesses().size() << " child processes left";
    }
    folder.getFile().deleteRecursively();
}
