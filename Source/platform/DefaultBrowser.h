#pragma once

// Framework guard (Source/FrameworkGuards/README.md). Answers: URL::launchInDefaultBrowser puts the address in a
//     shell command in double quotes and never reaps the process it forks.
// Found in: JUCE 7.0.5 (Debian's juce-modules-source).
// Proved by: tests/unit/DefaultBrowserTests.cpp.

#include <juce_core/juce_core.h>

#include <functional>

// Opens addresses in the user's default web browser (on Linux through xdg-open, leaving no
// process of its own behind). Tests replace the launch so that no real browser starts.
namespace DefaultBrowser
{
void open (const juce::URL& address);

using Launcher = std::function<void (const juce::URL&)>;
void replaceLauncherForTesting (Launcher launcher); // an empty launcher restores the real one
} // namespace DefaultBrowser
