#pragma once

#include <juce_core/juce_core.h>

// A program run to its end with its output read, for tests that check what a program of the
// system printed.
struct ProgramRun
{
    bool ended = false;      // it started and ended within the bound
    juce::uint32 status = 0; // its exit status, once it has ended
    juce::String output;
};

// Runs `command` and reads the streams asked for until they close; then reaps the program, or
// kills it if it has not ended within a minute (the framework leaves an ended child to its
// parent).
inline ProgramRun runProgram (const juce::StringArray& command, int streams = juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr)
{
    ProgramRun run;
    juce::ChildProcess process;
    if (! process.start (command, streams))
        return run;
    run.output = process.readAllProcessOutput();
    run.ended = process.waitForProcessToFinish (60000);
    if (run.ended)
        run.status = process.getExitCode();
    else if (process.kill())
        process.waitForProcessToFinish (10000);
    return run;
}
