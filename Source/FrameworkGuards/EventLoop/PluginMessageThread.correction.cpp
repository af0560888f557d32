// What PluginMessageThread.cpp relies on in the framework's
// juce_audio_plugin_client/utility/juce_LinuxMessageThread.h (JUCE 7.0.5): the wrappers' own
// message thread polls the event loop and sleeps a millisecond between polls. The build points
// its dispatch calls at ours; it checks that the loop still reads so, and changes nothing in it.
// Read by cmake/FrameworkFixes.cmake: each "framework" piece must occur exactly once in the
// file; an "ours" piece after it would take its place.

//== framework
            if (! dispatchNextMessageOnSystemQueue (true))
                Thread::sleep (1);
//== end
