// The state a VST3 host keeps in its project: the bytes the plug-in's component writes. The
// Linux and the Windows build are held to the same fixture, so that a project saved on one
// system opens on the other.

#include "GoldenState.h"
#include "HostedPlugin.h"
#include "Vst3ComponentState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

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

// The framework's wrapper appends a record of its own to the state (the host's bypass switch)
// and reads it back at the length the record's last bytes claim. A project whose record lies
// there, about its length or about the tree it holds, is refused whole, and the instance keeps
// its settings; before, the wrapper read outside the block and the host crashed. Each restore
// runs in a process of its own, so that a crash shows as a child that died.
TEST_F (Vst3State, AStateWhoseFrameworkRecordLiesIsRefused)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    // A new instance's state: the golden bytes, then the wrapper's record framed as it frames
    // one (a zero field, the record, its length, the identifier).
    auto fresh = preparedInstance();
    ASSERT_NE (fresh, nullptr);
    const auto saved = savedComponentState (*fresh);
    fresh.reset();
    const auto golden = goldenDefaultState();
    constexpr size_t identifierSize = 15, lengthSize = 8;
    ASSERT_GT (saved.size(), golden.size() + 8 + lengthSize + identifierSize);
    const auto record = std::vector<unsigned char> (saved.begin() + (std::ptrdiff_t) golden.size() + 8, saved.end() - (std::ptrdiff_t) (lengthSize + identifierSize));

    const auto framed = [&golden] (const std::vector<unsigned char>& recordBytes, juce::int64 claimedSize)
    {
        juce::MemoryOutputStream out;
        out.write (golden.data(), golden.size());
        out.writeInt64 (0);
        out.write (recordBytes.data(), recordBytes.size());
        out.writeInt64 (claimedSize);
        out << "JUCEPrivateData";
        const auto* bytes = static_cast<const unsigned char*> (out.getData());
        return std::vector<unsigned char> (bytes, bytes + out.getDataSize());
    };
    ASSERT_EQ (framed (record, (juce::int64) record.size()), saved) << "the record is framed as the wrapper frames it";

    juce::MemoryOutputStream manyChildren;
    manyChildren.writeString ("JUCEPrivateData");
    manyChildren.writeCompressedInt (0);
    manyChildren.writeCompressedInt (0x7fffffff); // children to make room for
    const auto* childrenBytes = static_cast<const unsigned char*> (manyChildren.getData());
    const std::vector<unsigned char> childrenRecord (childrenBytes, childrenBytes + manyChildren.getDataSize());

    const std::pair<const char*, std::vector<unsigned char>> lying[] = {
        { "a record longer than the block", framed (record, 200000000) },
        { "a record claiming the whole block and more", framed (record, (juce::int64) saved.size()) },
        { "a record with two thousand million children", framed (childrenRecord, (juce::int64) childrenRecord.size()) },
    };
    // What the instance saves after it was given `bytes`, set to +10 dB before.
    const auto savedAfterRestoring = [this] (const std::vector<unsigned char>& bytes, std::vector<unsigned char>* savedBefore)
    {
        auto instance = preparedInstance();
        setParameter (*instance, "Gain", 0.75f);
        juce::AudioBuffer<float> block (4, 64);
        block.clear();
        processOneBlock (*instance, block); // hosts deliver parameter changes with a block
        if (savedBefore != nullptr)
            *savedBefore = savedComponentState (*instance);
        restoreComponentState (*instance, bytes);
        return savedComponentState (*instance);
    };
    for (const auto& [description, bytes] : lying)
    {
        EXPECT_EXIT (
            {
                std::vector<unsigned char> before;
                const auto after = savedAfterRestoring (bytes, &before);
                std::_Exit (after == before ? 0 : 3);
            },
            ::testing::ExitedWithCode (0), "")
            << description;
    }

    EXPECT_EQ (savedAfterRestoring (saved, nullptr), saved) << "the wrapper's own record loads with its state";
}
