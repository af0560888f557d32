#pragma once

#include <juce_events/juce_events.h>

#include <cstdlib>

// What every fuzz target needs before the first input: the framework running, and plug-in
// instances kept away from the vendor's server and the user's own settings file.
inline void prepareFuzzEnvironment()
{
    static const juce::File home = juce::File::createTempFile ("tandrel-fuzz-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("TANDREL_VENDOR_URL", "http://127.0.0.1:1", 1);
    // Never shut down: the framework's exit-time clean-up would run after some of its own
    // statics are gone, and the process ends here anyway.
    new juce::ScopedJuceInitialiser_GUI();
}
