// The correction of the framework's juce_audio_plugin_client/utility/juce_CheckSettingMacros.h
// (Debian's package of JUCE 7.0.5), in the AAX library only: Debian's lines there switch the
// AAX format off, so that the AAX wrapper, which includes this header, compiled to nothing, and
// every other wrapper source of the AAX library stopped the build, finding no format on. Here
// those lines are left out of the copy the AAX wrapper's copy includes (cmake/AaxFormat.cmake).
// Proved by: tests/windows/WindowsAaxHostTests.cpp, tests/windows/WindowsBinaryTests.cpp (the
// AAX library's seven entry points).
// Read by cmake/FrameworkFixes.cmake: the "framework" piece must occur exactly once in the
// file, and the "ours" piece after it takes its place.

//== framework
#if JucePlugin_Build_AAX
# warning JUCE/Debian disabled AAX support
# undef JucePlugin_Build_AAX
# define JucePlugin_Build_AAX 0
#endif
//== ours
/* Debian's switch-off of the AAX format is left out of this copy. */
//== end
