// Plays a host that exits without deleting its plug-in, as crash handlers, forced quits and
// scanner processes do: it makes an instance, waits for a line on its standard input if told
// to ("after-line"), then calls exit (0) with the instance alive.

#include "PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main (int argc, char** argv)
{
    const bool waitForLine = argc > 1 && std::strcmp (argv[1], "after-line") == 0;

    [[maybe_unused]] const auto* juce = new juce::ScopedJuceInitialiser_GUI();
    [[maybe_unused]] const auto* instance = new TandrelAudioProcessor();

    if (waitForLine)
        while (std::getchar() != '\n' && ! std::feof (stdin)) {}

    std::exit (0);
}
