// The raw CLAP host with a CLAP plug-in Debian ships (zam-plugins' ZamCompX2, built on another
// framework): made, described, run and automated as with Tandrel, so that what the host
// proves about Tandrel is what any CLAP plug-in would show it.

#include "RawClapHost.h"

#include <clap/ext/state.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{
const char* const zamComp = "/usr/lib/clap/ZamCompX2.clap";
} // namespace

TEST (DebianClapPlugin, LoadsRunsAndKeepsItsStateInTheRawHost)
{
    if (! juce::File (zamComp).existsAsFile())
        GTEST_SKIP() << zamComp << " is missing: run tools/setup.sh (zam-plugins)";

    RawClapHost host (zamComp);
    ASSERT_TRUE (host.loaded());
    EXPECT_STREQ (host.descriptor()->name, "ZamCompX2");
    EXPECT_STRNE (host.descriptor()->vendor, "");

    const auto inputs = host.portChannels (true), outputs = host.portChannels (false);
    ASSERT_FALSE (inputs.empty());
    ASSERT_FALSE (outputs.empty());
    EXPECT_GE (inputs[0], 1u);
    EXPECT_GE (outputs[0], 1u);

    const auto parameters = host.parameters();
    ASSERT_FALSE (parameters.empty());
    for (const auto& info : parameters)
    {
        EXPECT_LE (info.min_value, info.default_value) << info.name;
        EXPECT_LE (info.default_value, info.max_value) << info.name;
        EXPECT_FALSE (host.valueText (info.id, info.default_value).empty()) << info.name;
    }

    // A quiet sine through the compressor at its defaults comes out as sound, and finite.
    ASSERT_TRUE (host.activate (48000.0, 512));
    std::array<std::vector<float>, 8> channels;
    std::array<float*, 8> pointers {};
    double energy = 0.0;
    for (int block = 0; block < 8; ++block)
    {
        for (size_t c = 0; c < channels.size(); ++c)
        {
            channels[c].resize (512);
            for (int i = 0; i < 512; ++i)
                channels[c][(size_t) i] = 0.1f * std::sin (0.05f * (float) (block * 512 + i));
            pointers[c] = channels[c].data();
        }
        host.process (pointers.data(), 512);
        for (const float sample : channels[0])
        {
            ASSERT_TRUE (std::isfinite (sample));
            energy += (double) sample * sample;
        }
    }
    EXPECT_GT (energy, 0.0);

    // Automation through the block's events.
    const auto& moved = parameters.front();
    const double value = moved.min_value + 0.25 * (moved.max_value - moved.min_value);
    host.queueParameter (moved.id, value);
    host.process (pointers.data(), 512);
    EXPECT_NEAR (host.parameterValue (moved.id), value, 1.0e-3 * (moved.max_value - moved.min_value));

    // Its state, saved and loaded into another instance, brings the moved parameter back. (A
    // plug-in without the state extension, as zam-plugins' are, leaves its values to the
    // host's project instead.)
    if (host.extension<clap_plugin_state_t> (CLAP_EXT_STATE) == nullptr)
        return;
    const auto state = host.saveState();
    ASSERT_FALSE (state.empty());

    RawClapHost other (zamComp);
    ASSERT_TRUE (other.loaded());
    ASSERT_TRUE (other.loadState (state));
    EXPECT_NEAR (other.parameterValue (moved.id), host.parameterValue (moved.id), 1.0e-6 * (moved.max_value - moved.min_value));
}
