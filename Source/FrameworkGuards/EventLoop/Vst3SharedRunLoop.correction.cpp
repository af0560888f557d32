// The correction of the framework's juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp
// (JUCE 7.0.5) for a host that gives every view the same run loop (most Linux hosts, the
// framework's own): it registers the loop once per open editor, and closing one editor erased
// every registration of it, so the other editors' events stopped until an editor opened again.
// Here closing one erases one registration (the framework's own fix in 8.0.2).
// Proved by: tests/hosts/SeveralEditorsTests.cpp.
// Read by cmake/FrameworkFixes.cmake: each "framework" piece must occur exactly once in the
// file, and the "ours" piece after it takes its place.

//== framework
            refreshAttachedEventLoop ([this, runLoop] { hostRunLoops.erase (runLoop); });
//== ours
            refreshAttachedEventLoop ([this, runLoop]
            {
                if (const auto one = hostRunLoops.find (runLoop); one != hostRunLoops.end())
                    hostRunLoops.erase (one);
            });
//== end
