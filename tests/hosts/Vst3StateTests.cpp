// The state a VST3 host keeps in its project: the bytes the plug-in's component writes. The
// Linux and the Windows build are held to the same fixture, so that a project saved on one
// system opens on the other.

#include "GoldenState.h"
#include "HostedPlugin.h"
#include "Vst3ComponentState.h"

#include <gtest/gtest.h>

namespace
{
// Switched off, gain at +10 dB (value 0.75).
std::vector<unsigned char> switchedOffFixture()
{
    juce::MemoryBlock bytes;
    juce::File (TANDREL_VST3_STATE_FIXTURE).loadFileAsData (bytes);
    const auto* begin = static_cast<const unsigned char*> (bytes.getData());
    return { begin, begin + bytes.getSize() };
}

class Vst3State : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> preparedInstance()
    {
        auto instance = host.createInstance();
        if (instance != nullptr)
        {
            instance->enableAllBuses();
            instance->prepareToPlay (48000.0, 512);
        }
        return instance;
    }

    static void processOneBlock (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& block)
    {
        juce::MidiBuffer midi;
        instance.processBlock (block, midi);
    }

    static void setParameter (juce::AudioPluginInstance& instance, const juce::String& name, float value)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (100) == name)
                parameter->setValueNotifyingHost (value);
    }

    HostedPlugin host { builtVst3() };
};
} // namespace

TEST_F (Vst3State, ANewInstanceSavesTheGoldenBytesFirst)
{
    auto instance = preparedInstance();
    ASSERT_NE (instance, nullptr);

    const auto state = savedComponentState (*instance);
    const auto golden = goldenDefaultState();
    ASSERT_GE (state.size(), golden.size());
    EXPECT_EQ (std::vector<unsigned char> (state.begin(), state.begin() + (std::ptrdiff_t) golden.size()), golden);

    // After them, the framework's record of the host's bypass switch.
    const std::string tail (state.end() - 15, state.end());
    EXPECT_EQ (tail, "JUCEPrivateData");
}

TEST_F (Vst3State, SavesTheSharedFixture)
{
    const auto fixture = switchedOffFixture();
    ASSERT_FALSE (fixture.empty());

    auto instance = preparedInstance();
    ASSERT_NE (instance, nullptr);
    setParameter (*instance, "Enable", 0.0f);
    setParameter (*instance, "Gain", 0.75f);
    juce::AudioBuffer<float> block (4, 64);
    block.clear();
    processOneBlock (*instance, block); // hosts deliver parameter changes with a block

    EXPECT_EQ (savedComponentState (*instance), fixture);
}

TEST_F (Vst3State, RestoresTheSharedFixture)
{
    const auto fixture = switchedOffFixture();
    auto instance = preparedInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (restoreComponentState (*instance, fixture));
    EXPECT_EQ (savedComponentState (*instance), fixture);

    // Switched off: the main signal passes alone.
    juce::AudioBuffer<float> block (4, 64);
    for (int channel = 0; channel < 4; ++channel)
        juce::FloatVectorOperations::fill (block.getWritePointer (channel), channel < 2 ? 0.25f : 0.5f, 64);
    processOneBlock (*instance, block);
    EXPECT_EQ (block.getSample (0, 10), 0.25f);
    EXPECT_EQ (block.getSample (1, 10), 0.25f);
}
