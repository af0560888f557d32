#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class FormatHost : public ::testing::TestWithParam<BuiltFormat (*)()>
{
protected:
    FormatHost() : built (GetParam()()), host (built) {}

    // Stereo main and stereo sidechain, as a host that routes a sidechain sets them up.
    std::unique_ptr<juce::AudioPluginInstance> preparedInstance()
    {
        auto instance = host.createInstance();
        if (instance == nullptr)
            return nullptr;

        instance->enableAllBuses();
        instance->prepareToPlay (48000.0, 512);
        return instance;
    }

    juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (100) == name)
                return parameter;
        return nullptr;
    }

    BuiltFormat built;
    HostedPlugin host;
};

std::string formatName (const ::testing::TestParamInfo<BuiltFormat (*)()>& info)
{
    return info.param().name.toStdString();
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
    EXPECT_EQ (description->numInputChannels, 4);
    EXPECT_EQ (description->numOutputChannels, 2);

    // VST2 hosts know the plug-in by its code; VST3 and LV2 hosts derive theirs from the
    // class ID and the URI.
    if (built.name == "VST")
    {
        EXPECT_EQ (description->uniqueId, 0x58736A63);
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
    EXPECT_LE (instance->getNumPrograms(), 1);

    auto* enable = parameterNamed (*instance, "Enable");
    auto* gain = parameterNamed (*instance, "Gain");
    ASSERT_NE (enable, nullptr);
    ASSERT_NE (gain, nullptr);
    EXPECT_LT (enable->getParameterIndex(), gain->getParameterIndex());
    EXPECT_EQ (enable->getValue(), 1.0f);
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
        block.setSample (0, i, 0.25f * std::sin (0.05f * (float) i));
        block.setSample (1, i, 0.125f);
        block.setSample (2, i, 0.5f);
        block.setSample (3, i, -0.25f * std::cos (0.03f * (float) i));
    }
    const auto input = block;

    juce::MidiBuffer midi;
    instance->processBlock (block, midi);

    for (int i = 0; i < 256; ++i)
    {
        ASSERT_EQ (block.getSample (0, i), input.getSample (0, i) + input.getSample (2, i)) << i;
        ASSERT_EQ (block.getSample (1, i), input.getSample (1, i) + input.getSample (3, i)) << i;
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

INSTANTIATE_TEST_SUITE_P (BuiltFormats, FormatHost, ::testing::Values (&builtVst2, &builtVst3, &builtLv2), formatName);
