#include "BareDisplay.h"
#include "OfflineEnvironment.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    prepareBareDisplayForJuce(); // the editor benchmark needs a display: run under xvfb-run -a
    const OfflineEnvironment offline;
    const juce::ScopedJuceInitialiser_GUI juce;

    ::benchmark::Initialize (&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
