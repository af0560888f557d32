/*
 * Runs processBlock while a RealtimeGuard counts allocations, locks and the like, and expects none
 * for either sample type across bus layouts and block lengths. A separate test first makes the
 * guard count something. Where allocations are not counted, both tests are skipped.
 */
#include "BlockBuilder.h"
#include "RealtimeGuard.h"

#include <gtest/gtest.h>

namespace
{
template <typename SampleType>
RealtimeViolations violationsOfOneBlock (TandrelAudioProcessor& processor, int numSamples)
{
    juce::AudioBuffer<SampleType> block (processor.getTotalNumInputChannels(), numSamples);
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        for (int i = 0; i < numSamples; ++i)
            block.setSample (channel, i, static_cast<SampleType> (0.001 * (i % 100) * (channel + 1)));

    juce::MidiBuffer midi;
    // Created only after the audio and MIDI buffers exist, so that their own allocations are not
    // charged to processBlock.
    RealtimeGuard guard;
    processor.processBlock (block, midi);
    return guard.violations();
}
} // namespace

TEST (RealtimeSafety, TheGuardSeesAllocationsAndLocks)
{
    if (! RealtimeGuard::countsAllocations())
        GTEST_SKIP() << "allocations are not counted in sanitizer builds";

    // Proves that the checks below could fail.
    RealtimeViolations seen;
    {
        RealtimeGuard guard;
        auto heap = std::make_unique<std::vector<int>> (100);
        std::mutex mutex;
        std::lock_guard<std::mutex> lock (mutex);
        // Copied while the guard still exists and checked once it is gone, so the test framework's
        // own work stays out of the counts.
        seen = guard.violations();
    }
    EXPECT_GE (seen.allocations, 1);
    EXPECT_EQ (seen.locks, 1);
}

TEST (RealtimeSafety, NeitherPrecisionAllocatesLocksOrWaits)
{
    if (! RealtimeGuard::countsAllocations())
        GTEST_SKIP() << "allocations are not counted in sanitizer builds";

    using Set = juce::AudioChannelSet;
    const std::pair<Set, Set> layouts[] = { { Set::stereo(), Set::stereo() },
                                            { Set::stereo(), Set::mono() },
                                            { Set::mono(), Set::stereo() },
                                            { Set::stereo(), Set::disabled() } };

    for (const auto& [mainSet, sidechainSet] : layouts)
    {
        // One processor takes all lengths and both precisions in turn, with no new preparation in
        // this loop, so growing from 0 to 4096 samples must not make it allocate.
        TandrelAudioProcessor processor;
        ASSERT_TRUE (applyLayout (processor, mainSet, sidechainSet));

        for (const int numSamples : { 0, 1, 512, 4096 })
        {
            const auto inDouble = violationsOfOneBlock<double> (processor, numSamples);
            const auto inFloat = violationsOfOneBlock<float> (processor, numSamples);
            EXPECT_EQ (inDouble.total(), 0) << mainSet.getDescription() << " / " << sidechainSet.getDescription() << ", " << numSamples;
            EXPECT_EQ (inFloat.total(), 0) << mainSet.getDescription() << " / " << sidechainSet.getDescription() << ", " << numSamples;
        }
    }
}
