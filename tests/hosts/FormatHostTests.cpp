// The built plug-in through the framework's own hosting classes (and CLAP through our raw
// host behind them): the Linux formats here, and the Windows VST3 module and CLAP library under
// Wine (tests/windows), with the same tests.

#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace
{
// The parameter is a function, not a finished BuiltFormat, so the paths are worked out when it is
// called. The fixture is built anew for each test, and with it the scan, so no test sees another's
// instances.
class FormatHost : public ::testing::TestWithParam<BuiltFormat (*)()>
{
protected:
    FormatHost() : built (GetParam()()), host (built) {}

    // Stereo main and stereo sidechain, as a host that routes a sidechain sets them up.
    std::unique_ptr<juce::AudioPluginInstance> preparedInstance()
    {
        // A failed scan or load comes back as null, which the tests assert on before they use the
        // instance.
        auto instance = host.createInstance();
        if (instance == nullptr)
            return nullptr;

        // The buses are enabled before prepareToPlay, so the plug-in is prepared with the
        // sidechain in its layout.
        instance->enableAllBuses();
        instance->prepareToPlay (48000.0, 512);
        return instance;
    }

    // Compares the name as the host sees it, asked for with at most 100 characters; the first
    // match wins, and no match gives null.
    juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (100) == name)
                return parameter;
        return nullptr;
    }

    // Must stay declared before host: members are initialised in declaration order, and host is
    // constructed from it.
    BuiltFormat built;
    HostedPlugin host;
};

// Gives the last part of the test's name, as in BuiltFormats/FormatHost.ScanFindsThePlugIn/LV2;
// GoogleTest needs these to be unique and free of spaces and punctuation.
std::string formatName (const ::testing::TestParamInfo<BuiltFormat (*)()>& info)
{
    return info.param().name.toStdString();
}

// The framework's VST3 host knows a plug-in by a hash of its class id's four words, read in
// the same order on every system.
int vst3HostIdFor (const std::array<std::uint32_t, 4>& classId)
{
    // Unsigned, so overflow wraps instead of being undefined. The words 1, 2, 3, 4 give 1, then
    // 33, 1026 and 31810, which shows that their order matters.
    std::uint32_t hash = 0;
    for (const auto word : classId)
        hash = hash * 31 + word;
    return static_cast<int> (hash);
}

// One block with the main bus at `main` and the sidechain at `sidechain` on both channels.
template <typename Sample>
juce::AudioBuffer<Sample> mixedBlock (juce::AudioPluginInstance& instance, Sample main, Sample sidechain)
{
    // Channels 0 and 1 carry the main bus, 2 and 3 the sidechain. Processing is in place, so the
    // result is read from channels 0 and 1 of the same buffer. Its 128 samples stay within the 512
    // the instances are prepared for.
    juce::AudioBuffer<Sample> block (4, 128);
    for (int channel = 0; channel < 4; ++channel)
        juce::FloatVectorOperations::fill (block.getWritePointer (channel), channel < 2 ? main : sidechain, 128);
    juce::MidiBuffer midi;
    instance.processBlock (block, midi);
    return block;
}

// Compares without tolerance, so callers choose values that binary floating point holds exactly.
// The assertion leaves only this function, at the first wrong sample.
template <typename Sample>
void expectEveryOutputSample (const juce::AudioBuffer<Sample>& block, Sample expected)
{
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < block.getNumSamples(); ++i)
            ASSERT_EQ (block.getSample (channel, i), expected) << "channel " << channel << ", sample " << i;
}
} // namespace

TEST_P (FormatHost, ScanFindsThePlugIn)
{
    const auto* description = host.description();
    ASSERT_NE (description, nullptr) << built.fileOrIdentifier;

    EXPECT_EQ (description->name, "Tandrel");
    EXPECT_EQ (description->manufacturerName, "QUILLFEN-AUDIO");
    // JUCE's VST2 host prints the version number 65793 as "1.1.1.0".
    if (built.hostSeesVersionAndValueTexts)
    {
        EXPECT_TRUE (description->version == "1.1.1" || description->version == "1.1.1.0") << description->version;
    }
    EXPECT_FALSE (description->isInstrument);
    EXPECT_EQ (description->category, built.category);
    // Two main channels plus two sidechain channels.
    EXPECT_EQ (description->numInputChannels, 4);
    EXPECT_EQ (description->numOutputChannels, 2);

    // VST2 hosts know the plug-in by its code; VST3 and LV2 hosts derive theirs from the
    // class ID and the URI. The VST3 class ID is the same on every system.
    if (built.name == "VST")
    {
        EXPECT_EQ (description->uniqueId, 0x58736A63);
    }
    if (built.name == "VST3")
    {
        EXPECT_EQ (description->uniqueId, vst3HostIdFor ({ 0xABCDEF01, 0x9182FAEB, 0x4D616E75, 0x58736A63 }));
    }
}

TEST_P (FormatHost, InstanceShowsItsBusesAndParameters)
{
    auto instance = preparedInstance();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getName(), "Tandrel");
    EXPECT_EQ (instance->getTotalNumInputChannels(), 4);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_TRUE (instance->hasEditor());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getLatencySamples(), 0);
    if (built.hostHasSidechainBus)
    {
        ASSERT_EQ (instance->getBusCount (true), 2);
        ASSERT_EQ (instance->getBusCount (false), 1);
        EXPECT_EQ (instance->getChannelCountOfBus (true, 0), 2);
        EXPECT_EQ (instance->getChannelCountOfBus (true, 1), 2);
        EXPECT_EQ (instance->getChannelCountOfBus (false, 0), 2);
        EXPECT_EQ (instance->getBus (true, 1)->getName(), "Sidechain");
    }
    EXPECT_LE (instance->getNumPrograms(), 1);

    auto* enable = parameterNamed (*instance, "Enable");
    auto* gain = parameterNamed (*instance, "Gain");
    ASSERT_NE (enable, nullptr);
    ASSERT_NE (gain, nullptr);
    // Hosts may address parameters by index, so the order is part of what the plug-in promises
    // them.
    EXPECT_LT (enable->getParameterIndex(), gain->getParameterIndex());
    EXPECT_EQ (enable->getValue(), 1.0f);
    // Half way is 0 dB on the gain's range of -20 to +20 dB, so an untouched instance passes the
    // mix at unity gain; the two mixing tests rely on this.
    EXPECT_EQ (gain->getValue(), 0.5f);
    if (built.hostSeesVersionAndValueTexts)
    {
        EXPECT_EQ (gain->getCurrentValueAsText(), "0.50");
    }
}

TEST_P (FormatHost, MixesTheSidechainIntoTheMainSignal)
{
    if (! built.hostHasSidechainBus)
        GTEST_SKIP() << "this host gives every pin its own bus; the raw VST2 host proves the mix";

    auto instance = preparedInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_EQ (instance->getTotalNumInputChannels(), 4);

    juce::AudioBuffer<float> block (4, 256);
    for (int i = 0; i < 256; ++i)
    {
        // Each channel gets a signal of its own, so swapped channels or a sidechain channel added
        // to the wrong side would show.
        block.setSample (0, i, 0.25f * std::sin (0.05f * (float) i));
        block.setSample (1, i, 0.125f);
        block.setSample (2, i, 0.5f);
        block.setSample (3, i, -0.25f * std::cos (0.03f * (float) i));
    }
    // A copy, because processBlock overwrites the block with the output.
    const auto input = block;

    juce::MidiBuffer midi;
    instance->processBlock (block, midi);

    for (int i = 0; i < 256; ++i)
    {
        ASSERT_EQ (block.getSample (0, i), input.getSample (0, i) + input.getSample (2, i)) << i;
        ASSERT_EQ (block.getSample (1, i), input.getSample (1, i) + input.getSample (3, i)) << i;
    }
}

TEST_P (FormatHost, MixesExactlyInBothPrecisions)
{
    if (! built.hostHasSidechainBus)
        GTEST_SKIP() << "this host gives every pin its own bus; the raw VST2 host proves the mix";

    auto single = preparedInstance();
    ASSERT_NE (single, nullptr);
    // 0.25, 0.5 and their sum 0.75 are exact in both precisions, so any rounding or smoothing in
    // the mix would fail the comparison.
    expectEveryOutputSample (mixedBlock (*single, 0.25f, 0.5f), 0.75f);

    if (built.name == "LV2")
        return; // LV2's audio ports carry 32-bit samples only

    // Built by hand because preparedInstance() would already have prepared it in single precision;
    // the precision has to be set before prepareToPlay.
    auto instance = host.createInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->supportsDoublePrecisionProcessing());
    instance->enableAllBuses();
    instance->setProcessingPrecision (juce::AudioProcessor::doublePrecision);
    instance->prepareToPlay (48000.0, 512);
    // The literals without a suffix make Sample double, which selects the double-precision
    // processBlock.
    expectEveryOutputSample (mixedBlock (*instance, 0.25, 0.5), 0.75);
}

TEST_P (FormatHost, GainAndSwitchShapeTheMix)
{
    if (! built.hostHasSidechainBus)
        GTEST_SKIP() << "this host gives every pin its own bus; the raw VST2 host proves the mix";

    struct Case
    {
        float enable, gain, expected;
    };
    // The mix before gain is 0.25 + 0.5 = 0.75. A gain value g stands for 40g - 20 dB: 0.75 gives
    // +10 dB, a factor of sqrt(10), so about 2.372 is expected.
    const Case cases[] = {
        { 1.0f, 1.0f, 7.5f },                          // +20 dB
        { 1.0f, 0.0f, 0.075f },                        // -20 dB
        { 1.0f, 0.75f, 0.75f * std::sqrt (10.0f) },    // +10 dB
        { 0.0f, 1.0f, 0.25f },                         // switched off: the main signal alone
    };

    // One instance serves all the cases in turn, so each case sets both parameters and inherits
    // nothing from the one before.
    auto instance = preparedInstance();
    ASSERT_NE (instance, nullptr);
    for (const auto& c : cases)
    {
        parameterNamed (*instance, "Enable")->setValueNotifyingHost (c.enable);
        parameterNamed (*instance, "Gain")->setValueNotifyingHost (c.gain);
        mixedBlock (*instance, 0.25f, 0.5f); // hosts deliver parameter changes with a block

        // Only this second block is measured, once the new values have arrived.
        const auto block = mixedBlock (*instance, 0.25f, 0.5f);
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_NEAR (block.getSample (channel, 100), c.expected, c.expected * 1.0e-6f)
                << "enable " << c.enable << ", gain " << c.gain << ", channel " << channel;
    }
}

TEST_P (FormatHost, SavedStateRestoresIntoAnotherInstance)
{
    auto source = preparedInstance();
    auto destination = preparedInstance();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (destination, nullptr);

    parameterNamed (*source, "Enable")->setValueNotifyingHost (0.0f);
    parameterNamed (*source, "Gain")->setValueNotifyingHost (0.271f);

    // Hosts deliver parameter changes with the next block (LV2 sends them as messages).
    juce::AudioBuffer<float> block (4, 64);
    block.clear();
    juce::MidiBuffer midi;
    source->processBlock (block, midi);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    destination->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    destination->processBlock (block, midi);

    EXPECT_EQ (parameterNamed (*destination, "Enable")->getValue(), 0.0f);
    EXPECT_NEAR (parameterNamed (*destination, "Gain")->getValue(), 0.271f, 1.0e-6f);
}

#if defined(_WIN32)
INSTANTIATE_TEST_SUITE_P (BuiltFormats, FormatHost, ::testing::Values (&builtVst3, &builtClap), formatName);
#else
INSTANTIATE_TEST_SUITE_P (BuiltFormats, FormatHost, ::testing::Values (&builtVst2, &builtVst3, &builtLv2, &builtClap), formatName);
#endif
