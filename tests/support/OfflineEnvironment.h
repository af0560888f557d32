#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

// Every plug-in instance talks to the vendor's server and writes its usage settings file.
// Unless the caller has chosen a server, this points instances at a closed port on this
// machine, and gives them a home folder of their own, removed when this goes away.
class OfflineEnvironment
{
public:
    OfflineEnvironment()
    {
        setenv ("TANDREL_VENDOR_URL", "http://127.0.0.1:1", 0);
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    ~OfflineEnvironment() { home.deleteRecursively(); }

private:
    const juce::File home = juce::File::createTempFile ("tandrel-home");
};
