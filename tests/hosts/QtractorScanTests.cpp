// Qtractor's own plug-in scanner (Debian's qtractor 0.9.31), as Qtractor runs it when it looks
// for plug-ins: one line "CLAP:<file>" in, one line per plug-in out,
// "CLAP|<name>|<audio in>:<audio out>|<MIDI in>:<MIDI out>|<controls in>:<out>|<flags>|<file>|<index>|<id>".
// The line holds no maker: the raw host's tests read the vendor.

#include "HostedPlugin.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

namespace
{
const char* const scanner = "/usr/lib/" TANDREL_MULTIARCH "/qtractor/qtractor_plugin_scan";
} // namespace

TEST (QtractorScanner, ListsTandrelWithItsPortsParametersAndEditor)
{
    if (! juce::File (scanner).existsAsFile())
        GTEST_SKIP() << scanner << " is missing: run tools/setup.sh (qtractor)";

    const auto library = builtClap().fileOrIdentifier;
    const auto scan = runProgram ({ "sh", "-c", "echo \"CLAP:$0\" | \"$1\"", library, scanner }, juce::ChildProcess::wantStdOut);
    const auto& output = scan.output;
    ASSERT_TRUE (scan.ended);
    EXPECT_EQ (scan.status, 0u) << output;

    const auto lines = juce::StringArray::fromLines (output.trim());
    ASSERT_EQ (lines.size(), 1) << output;
    const auto fields = juce::StringArray::fromTokens (lines[0], "|", "");
    ASSERT_EQ (fields.size(), 9) << lines[0];
    EXPECT_EQ (fields[0], "CLAP");
    EXPECT_EQ (fields[1], "Tandrel");
    EXPECT_EQ (fields[2], "2:2") << "the main ports' channels";
    EXPECT_EQ (fields[3], "0:0") << "no MIDI";
    EXPECT_EQ (fields[4], "2:0") << "the two parameters";
    EXPECT_TRUE (juce::StringArray::fromTokens (fields[5], ",", "").contains ("GUI")) << "the editor: " << fields[5];
    EXPECT_EQ (fields[6], library);
    EXPECT_EQ (fields[7], "0");
}
