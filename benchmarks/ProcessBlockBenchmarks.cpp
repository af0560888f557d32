// processBlock against the cheapest thing that touches the same bytes: copying the two
// main and two sidechain channels. Compare the times of one run with each other.

#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
template <typename SampleType>
juce::AudioBuffer<SampleType> stereoBlockWithSidechain (int blockSize)
{
    juce::AudioBuffer<SampleType> block (4, blockSize);
    for (int channel = 0; channel < 4; ++channel)
        for (int i = 0; i < blockSize; ++i)
            block.setSample (channel, i, static_cast<SampleType> (0.25 * std::sin (0.01 * i * (channel + 1))));
    return block;
}

template <typename SampleType>
void copyBaseline (benchmark::State& state)
{
    const int blockSize = static_cast<int> (state.range (0));
    auto source = stereoBlockWithSidechain<SampleType> (blockSize);
    auto destination = stereoBlockWithSidechain<SampleType> (blockSize);

    for (auto _ : state)
    {
        for (int channel = 0; channel < 4; ++channel)
            std::memcpy (destination.getWritePointer (channel), source.getReadPointer (channel), sizeof (SampleType) * static_cast<size_t> (blockSize));
        benchmark::DoNotOptimize (destination.getWritePointer (0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed (state.iterations() * 4 * blockSize * static_cast<int64_t> (sizeof (SampleType)));
}

template <typename SampleType>
void processBlock (benchmark::State& state)
{
    TandrelAudioProcessor processor;
    processor.dbMain->setValueNotifyingHost (0.4f); // a gain that is not 1, so every sample changes
    const int blockSize = static_cast<int> (state.range (0));
    auto block = stereoBlockWithSidechain<SampleType> (blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getWritePointer (0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed (state.iterations() * 4 * blockSize * static_cast<int64_t> (sizeof (SampleType)));
}
} // namespace

// 512 samples is the block the goals are set for; 16 shows the fixed cost of a call.
BENCHMARK_TEMPLATE (copyBaseline, double)->Arg (512)->Arg (16);
BENCHMARK_TEMPLATE (processBlock, double)->Arg (512)->Arg (16);
BENCHMARK_TEMPLATE (copyBaseline, float)->Arg (512)->Arg (16);
BENCHMARK_TEMPLATE (processBlock, float)->Arg (512)->Arg (16);
