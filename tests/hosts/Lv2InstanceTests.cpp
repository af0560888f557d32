// The LV2 plug-in through its raw interface, instantiated as different hosts instantiate it:
// its control ports set the mix, blocks of any length run without allocating or locking, its
// saved state is the one of before, and the editor and the host's ports follow each other.

#include "Eventually.h"
#include "HostWindows.h"
#include "Lv2Mix.h"
#include "RawLv2Host.h"
#include "RealtimeGuard.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h> // after the framework's headers: its macros clash with their names

namespace
{
using Features = RawLv2Host::Features;

const char* stateKey() { return TANDREL_LV2_URI ":StateString"; }

// The state the framework's instance stores for a state block with these settings.
RawLv2Host::State stateOf (const juce::String& settings)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (settings), block);
    auto text = block.toBase64Encoding().toStdString();
    text.push_back ('\0');
    return { { stateKey(), text } };
}

// The block a state holds.
juce::MemoryBlock blockOf (const RawLv2Host::State& state)
{
    juce::MemoryBlock block;
    const auto found = state.find (stateKey());
    if (found != state.end())
        block.fromBase64Encoding (juce::String (found->second.c_str()));
    return block;
}

std::string runAndCompare (RawLv2Host& host, std::size_t length, bool enabled, float gain, std::size_t start = 0)
{
    const auto in = Lv2Mix::material (length, start);
    return Lv2Mix::firstDifference (host.run (in), Lv2Mix::expected (in, enabled, gain));
}

// Idles the UI until it has written `count` values to the host's ports.
bool idleUntilWrites (RawLv2Host& host, std::size_t count)
{
    return Eventually::holdsAfterSteps ([&] { return host.uiWrites.size() >= count; }, std::chrono::seconds (10), [&]
    {
        host.idleUi();
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    });
}

class HostsFeatures : public ::testing::TestWithParam<Features>
{
};

std::string featuresName (const ::testing::TestParamInfo<Features>& info)
{
    const char* names[] = { "TheFrameworks", "MapOnly", "Audacity324" };
    return names[(int) info.param];
}
} // namespace

// Without the options or the bound the framework's instance requires (ffmpeg, lv2file), and
// with Audacity's 8-byte block lengths, the plug-in instantiates; its ports set the mix from
// the next block on, in blocks shorter and far longer than the length it chose.
TEST_P (HostsFeatures, InstantiateAndTheControlPortsSetTheMix)
{
    RawLv2Host host (GetParam());
    ASSERT_TRUE (host.loaded());

    struct Case
    {
        bool enabled;
        float gain;
    };
    for (const auto& [enabled, gain] : { Case { true, 0.5f }, Case { true, 0.75f }, Case { true, 0.0f }, Case { true, 1.0f }, Case { false, 0.75f }, Case { true, 0.123f } })
    {
        host.setPort (RawLv2Host::enablePort, enabled ? 1.0f : 0.0f);
        host.setPort (RawLv2Host::gainPort, gain);
        for (const std::size_t length : { 1u, 511u, 8193u, 20000u })
            EXPECT_EQ (runAndCompare (host, length, enabled, gain), "") << "Enable " << enabled << ", Gain " << gain << ", " << length << " samples";
    }
}

INSTANTIATE_TEST_SUITE_P (Lv2Instance, HostsFeatures, ::testing::Values (Features::frameworks, Features::mapOnly, Features::audacity324), featuresName);

TEST (Lv2Instance, RunsInPiecesWithoutAllocatingLockingOrWaiting)
{
    if (! RealtimeGuard::countsAllocations())
        GTEST_SKIP() << "allocations are not counted in sanitizer builds";

    RawLv2Host host (Features::audacity324);
    ASSERT_TRUE (host.loaded());
    const auto in = Lv2Mix::material (3 * 8192 + 5);
    RawLv2Host::Outputs out { std::vector<float> (in[0].size()), std::vector<float> (in[0].size()) };
    host.runInto (in, out);

    // A port change and a block of four pieces.
    host.setPort (RawLv2Host::gainPort, 0.3f);
    RealtimeViolations seen;
    {
        RealtimeGuard guard;
        host.runInto (in, out);
        seen = guard.violations();
    }
    EXPECT_EQ (seen.allocations, 0);
    EXPECT_EQ (seen.locks, 0);
    EXPECT_EQ (seen.waits, 0);
    EXPECT_EQ (Lv2Mix::firstDifference (out, Lv2Mix::expected (in, true, 0.3f)), "");
}

// The saved state is the block of before, under the framework's key, whatever set the values.
TEST (Lv2Instance, SavesTheStateBlockOfBefore)
{
    RawLv2Host host;
    ASSERT_TRUE (host.loaded());
    const auto fresh = blockOf (host.saveState());
    const juce::String newInstance = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <MYPLUGINSETTINGS dbEnable=\"1\" dbMain=\"0.5\"/>";
    ASSERT_EQ (fresh.getSize(), 93u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (fresh.getData()) + 8, 84), newInstance);

    host.setPort (RawLv2Host::enablePort, 0.0f);
    host.setPort (RawLv2Host::gainPort, 1.0f);
    host.setParameter ("dbMain", 1.0f);
    const auto changed = blockOf (host.saveState());
    EXPECT_TRUE (juce::String::fromUTF8 (static_cast<const char*> (changed.getData()) + 8, (int) changed.getSize() - 9)
                     .endsWith ("<MYPLUGINSETTINGS dbEnable=\"0\" dbMain=\"1.0\"/>"));
}

// A project saved with the bundle of before (its state, and no value for ports it did not have)
// restores its values; the UI then shows them on the host's ports; a host's later change wins.
TEST (Lv2Instance, AProjectOfTheBundleBeforeLoadsItsValues)
{
    const auto saved = juce::File (TANDREL_LV2_STATE_FIXTURE).loadFileAsString().trim().toStdString() + std::string (1, '\0');
    RawLv2Host host;
    ASSERT_TRUE (host.loaded());
    ASSERT_TRUE (host.restoreState ({ { stateKey(), saved } }));

    // Switched off: the ports' defaults (on, 0.5) do not undo it.
    EXPECT_EQ (runAndCompare (host, 600, false, 0.25f), "");
    ASSERT_TRUE (host.openUi());
    ASSERT_TRUE (idleUntilWrites (host, 2));
    host.closeUi();
    host.passUiWritesToPorts();
    ASSERT_EQ (host.uiWrites.size(), 2u);
    EXPECT_EQ (host.uiWrites[0].port, RawLv2Host::enablePort);
    EXPECT_EQ (host.uiWrites[0].value, 0.0f);
    EXPECT_EQ (host.uiWrites[1].port, RawLv2Host::gainPort);
    EXPECT_EQ (host.uiWrites[1].value, juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f).snapToLegalValue (0.25f));
    EXPECT_EQ (runAndCompare (host, 600, false, 0.25f), "");

    host.setPort (RawLv2Host::enablePort, 1.0f);
    EXPECT_EQ (runAndCompare (host, 600, true, 0.25f), "") << "the host's switch did not win";
}

// The UI's writes come back on the port, perhaps after the parameter has changed again: they
// are not taken for the host's, and the parameter keeps its newer value. A host's own value,
// after them, wins.
TEST (Lv2Instance, TheUisWritesComingBackDoNotUndoANewerValue)
{
    RawLv2Host host;
    ASSERT_TRUE (host.loaded());
    ASSERT_TRUE (host.openUi());
    const auto restore = [&host] (float gain)
    {
        return host.restoreState (stateOf ("<MYPLUGINSETTINGS dbEnable=\"1\" dbMain=\"" + juce::String (gain) + "\"/>"));
    };

    ASSERT_TRUE (restore (0.25f));
    ASSERT_TRUE (idleUntilWrites (host, 1));
    ASSERT_TRUE (restore (0.4f));
    ASSERT_TRUE (idleUntilWrites (host, 2));
    ASSERT_EQ (host.uiWrites.size(), 2u);

    // The first write reaches the port only now.
    host.setPort (RawLv2Host::gainPort, host.uiWrites[0].value);
    EXPECT_EQ (runAndCompare (host, 300, true, 0.4f), "") << "the UI's first write, coming back, undid the newer value";
    host.passUiWritesToPorts();
    EXPECT_EQ (runAndCompare (host, 300, true, 0.4f), "");

    host.setPort (RawLv2Host::gainPort, 0.9f);
    EXPECT_EQ (runAndCompare (host, 300, true, 0.9f), "");
    for (int i = 0; i < 5; ++i)
        host.idleUi();
    EXPECT_EQ (host.uiWrites.size(), 2u) << "the UI wrote the host's own value back";
    host.closeUi();
}

// The editor's switch, clicked, is written to the host's port; the host's port, set, is
// the parameter the editor shows.
TEST (Lv2Instance, TheEditorsSwitchMovesTheHostsPort)
{
    RawLv2Host host;
    ASSERT_TRUE (host.loaded());
    ASSERT_TRUE (host.openUi (RawLv2Host::HostWindow::mapped));
    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    Window face = 0;
    ASSERT_TRUE (Eventually::holdsAfterSteps ([&] { return (face = HostWindows::deepestOfWidth (display, host.hostWindow(), 256)) != 0; },
                                              std::chrono::seconds (10), [&] { host.idleUi(); }));
    // Drawn, and so able to take a click, once the UI has had its idle calls.
    for (int i = 0; i < 20; ++i)
        host.idleUi();
    HostWindows::click (display, face, 30, 30);
    const bool wrote = idleUntilWrites (host, 1);
    XCloseDisplay (display);
    host.closeUi();
    ASSERT_TRUE (wrote) << "the switch was not written to the host's port";
    EXPECT_EQ (host.uiWrites[0].port, RawLv2Host::enablePort);
    EXPECT_EQ (host.uiWrites[0].value, 0.0f);
    host.passUiWritesToPorts();
    EXPECT_EQ (runAndCompare (host, 300, false, 0.5f), "");
}
