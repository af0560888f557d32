// The LV2 bundle as lilv, the library most LV2 hosts are built on, reads it.

#include "HostedPlugin.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
juce::String lv2info()
{
    juce::ChildProcess process;
    const auto bundleFolder = builtLv2().searchFolder.getFullPathName();
    // The build's bundle, and the LV2 specifications that name the plug-in classes (the
    // installed package's bundle lies among them; a folder named twice makes lilv warn).
    const juce::String systemFolder ("/usr/lib/lv2");
    const auto searchPath = bundleFolder == systemFolder ? systemFolder : bundleFolder + ":" + systemFolder;
    juce::StringArray command { "env", "LV2_PATH=" + searchPath, "lv2info", TANDREL_LV2_URI };

    if (! process.start (command))
        return {};

    const auto output = process.readAllProcessOutput();
    // Reaps it: the framework leaves an ended child to its parent.
    EXPECT_TRUE (process.waitForProcessToFinish (60000)) << "lv2info did not end";
    return output;
}

// Debian's lv2_validate (package lv2-dev; it runs sord_validate, package sordi) checks the
// given Turtle files against the LV2 vocabularies installed with it in /usr/lib/lv2.
ProgramRun lv2Validate (const juce::Array<juce::File>& files)
{
    juce::StringArray command { "lv2_validate" };
    for (const auto& file : files)
        command.add (file.getFullPathName());
    return runProgram (command);
}
} // namespace

TEST (Lv2Description, LilvFindsThePlugInUnderItsUri)
{
    const auto info = lv2info();

    ASSERT_TRUE (info.startsWith (TANDREL_LV2_URI)) << info;
    EXPECT_TRUE (info.contains ("Name:              Tandrel")) << info;
    EXPECT_TRUE (info.contains ("Author:            QUILLFEN-AUDIO")) << info;
    EXPECT_TRUE (info.contains ("Class:             Mixer Plugin")) << info;
    EXPECT_TRUE (info.contains ("Binary:") && info.contains ("Tandrel.lv2/libTandrel.so")) << info;
}

// lv2info's "Port N:" sections, by the port's symbol.
std::map<juce::String, juce::String> portsOf (const juce::String& info)
{
    std::map<juce::String, juce::String> ports;
    auto rest = info.fromFirstOccurrenceOf ("\tPort ", false, false);
    while (rest.isNotEmpty())
    {
        const auto port = rest.upToFirstOccurrenceOf ("\tPort ", false, false);
        rest = rest.fromFirstOccurrenceOf ("\tPort ", false, false);
        ports[port.fromFirstOccurrenceOf ("Symbol:", false, false).upToFirstOccurrenceOf ("\n", false, false).trim()] = port;
    }
    return ports;
}

TEST (Lv2Description, MarksTheSidechainPortsAsSideChainInputs)
{
    const auto info = lv2info();

    juce::StringArray mainInputs, sidechainInputs, outputs;
    for (const auto& [symbol, port] : portsOf (info))
    {
        if (! port.contains ("lv2core#AudioPort"))
            continue;
        if (port.contains ("lv2core#OutputPort"))
            outputs.add (symbol);
        else if (port.contains ("lv2core#isSideChain"))
            sidechainInputs.add (symbol);
        else
            mainInputs.add (symbol);
    }

    EXPECT_EQ (mainInputs, juce::StringArray ({ "audio_in_1", "audio_in_2" })) << info;
    EXPECT_EQ (sidechainInputs, juce::StringArray ({ "audio_in_3", "audio_in_4" })) << info;
    EXPECT_EQ (outputs.size(), 2) << info;
}

// Enable and Gain are input control ports with the parameters' IDs as symbols, their names,
// ranges and defaults; there is no atom port and no property besides; no feature is required,
// so that hosts that give no options, no bounded block length or no URI map load it.
TEST (Lv2Description, TheParametersAreControlPortsAndNothingAHostMayLackIsRequired)
{
    const auto info = lv2info();
    const auto ports = portsOf (info);

    struct Expected
    {
        const char* symbol;
        const char* index;
        const char* name;
        const char* defaultValue;
        bool toggled;
    };
    for (const auto& expected : { Expected { "dbEnable", "6", "Enable", "1.000000", true }, Expected { "dbMain", "7", "Gain", "0.500000", false } })
    {
        const auto found = ports.find (expected.symbol);
        ASSERT_NE (found, ports.end()) << expected.symbol << "\n" << info;
        const auto& port = found->second;
        EXPECT_TRUE (port.startsWith (juce::String (expected.index) + ":")) << port;
        EXPECT_TRUE (port.contains ("lv2core#ControlPort") && port.contains ("lv2core#InputPort")) << port;
        EXPECT_TRUE (port.contains (juce::String ("Name:        ") + expected.name + "\n")) << port;
        EXPECT_TRUE (port.contains ("Minimum:     0.000000") && port.contains ("Maximum:     1.000000")) << port;
        EXPECT_TRUE (port.contains (juce::String ("Default:     ") + expected.defaultValue)) << port;
        EXPECT_EQ (port.contains ("lv2core#toggled"), expected.toggled) << port;
    }

    for (const auto& [symbol, port] : ports)
        EXPECT_FALSE (port.contains ("atom#AtomPort")) << symbol << "\n" << port;
    EXPECT_EQ (ports.size(), 11u) << info;
    EXPECT_FALSE (info.contains ("Required Features:")) << info;
    // (lv2info does not show properties.)
    const auto description = builtLv2().searchFolder.getChildFile ("Tandrel.lv2/dsp.ttl").loadFileAsString();
    EXPECT_FALSE (description.contains ("patch:writable") || description.contains ("patch:readable")) << description;
}

// No error in any Turtle file of the bundle, the manifest, the plug-in's and the UI's
// descriptions and the preset alike (cmake/FixLv2Description.cmake corrects what the
// framework writes wrong). With TANDREL_INSTALLED_PREFIX, the installed package's bundle.
TEST (Lv2Description, ValidatesWithoutErrors)
{
    const auto bundle = builtLv2().searchFolder.getChildFile ("Tandrel.lv2");
    auto files = bundle.findChildFiles (juce::File::findFiles, false, "*.ttl");
    files.sort();
    juce::StringArray names;
    for (const auto& file : files)
        names.add (file.getFileName());
    for (const auto* expected : { "dsp.ttl", "manifest.ttl", "ui.ttl" })
        ASSERT_TRUE (names.contains (expected)) << bundle.getFullPathName() << " holds " << names.joinIntoString (", ");

    const auto validation = lv2Validate (files);
    const auto& output = validation.output;
    ASSERT_TRUE (validation.ended) << "lv2_validate did not start or did not end\n" << output;

    juce::StringArray errors;
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("error:"))
            errors.add (line);

    EXPECT_TRUE (errors.isEmpty()) << errors.size() << " errors\n" << output;
    // The validator ran and read every file (tools/setup.sh installs lv2-dev and sordi).
    EXPECT_TRUE (output.contains ("Found 0 errors among")) << "exit code " << validation.status << "\n" << output;
    EXPECT_EQ (validation.status, 0u) << output;
}
