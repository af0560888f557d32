// Framework guard (see ../README.md). Answers: on Linux the VST3 view takes a display scale only
//     from the host's content scale factor, which many Linux hosts never send.
// Found in: JUCE 7.0.5 (Debian's juce-modules-source); 8.0.12 reads no desktop scale in a plug-in either.
// Proved by: tests/scale/DesktopScaleHostTests.cpp.

// The scale a VST3 view of an instance whose host has never sent one is made at: the user's or
// the desktop's (platform/DesktopScale). The corrected copy of the framework's VST3 wrapper
// (cmake/FrameworkFixes.cmake) calls it when it makes a view; the host's own scale, whenever
// it arrives, replaces it.

#include "platform/DesktopScale.h"

namespace juce
{
float tandrelScaleForNewEditor()
{
    try
    {
        return (float) DesktopScale::forNewEditor();
    }
    catch (...) // a view at 1 rather than an exception in the host's call
    {
        return 1.0f;
    }
}
} // namespace juce
