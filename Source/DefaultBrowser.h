#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Opens addresses in the user's default web browser. Tests replace the launch so that no
// real browser starts; the plug-in always uses the framework's.
namespace DefaultBrowser
{
void open (const juce::URL& address);

using Launcher = std::function<void (const juce::URL&)>;
void replaceLauncherForTesting (Launcher launcher); // an empty launcher restores the framework's
} // namespace DefaultBrowser
