// processBlock against the cheapest thing that touches the same bytes: copying the two
// main and two sidechain channels. Compare the times of one run with each other.

#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
constexpr int blockSize = 512;

template <typename SampleType>
juce::AudioBuffer<SampleType> stereoBlockWithSidechain()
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
    auto source = stereoBlockWithSidechain<SampleType>();
    auto destination = stereoBlockWithSidechain<SampleType>();

    for (auto _ : state)
    {
        for (int channel = 0; channel < 4; ++channel)
            std::memcpy (destination.getWritePointer (channel), source.getReadPointer (channel), sizeof (SampleType) * blockSize);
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
    auto block = stereoBlockWithSidechain<SampleType>();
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

BENCHMARK_TEMPLATE (copyBaseline, double);
BENCHMARK_TEMPLATE (processBlock, double);
BENCHMARK_TEMPLATE (copyBaseline, float);
BENCHMARK_TEMPLATE (processBlock, float);
