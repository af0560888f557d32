// processBlock against the cheapest thing that touches the same bytes: copying the two
// main and two sidechain channels. Compare the times of one run with each other.
// Each processBlock case runs once for every mix-loop variant this processor has; the
// label names the variant, and "(chosen)" marks the one the plug-in uses here.

#include "dsp/MixKernels.h"
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace
{
using tandrel::mix::Variant;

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

// Switches the mix loop for one case and names it in the case's label.
class ScopedVariant
{
public:
    ScopedVariant (benchmark::State& state, Variant variant)
        : previous (tandrel::mix::activeVariant())
    {
        tandrel::mix::useVariant (variant);
        std::string label = tandrel::mix::nameOf (variant);
        if (variant == tandrel::mix::fastestSupportedVariant())
            label += " (chosen)";
        state.SetLabel (label);
    }

    ~ScopedVariant() { tandrel::mix::useVariant (previous); }

private:
    Variant previous;
};

// Second argument: the variant. With changingGain the host moves the gain before every
// block, so each block computes its factor anew. It sets the value as a host's automation
// does, through the parameter's setValue (no listeners, no lock).
template <typename SampleType, bool changingGain>
void processBlock (benchmark::State& state)
{
    const ScopedVariant variant (state, static_cast<Variant> (state.range (1)));
    TandrelAudioProcessor processor;
    processor.dbMain->setValueNotifyingHost (0.4f); // a gain that is not 1, so every sample changes
    const int blockSize = static_cast<int> (state.range (0));
    auto block = stereoBlockWithSidechain<SampleType> (blockSize);
    juce::MidiBuffer midi;
    auto& gainParameter = static_cast<juce::AudioProcessorParameter&> (*processor.dbMain);
    int blockIndex = 0;

    for (auto _ : state)
    {
        if constexpr (changingGain)
            gainParameter.setValue ((++blockIndex & 1) != 0 ? 0.4f : 0.6f);

        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getWritePointer (0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed (state.iterations() * 4 * blockSize * static_cast<int64_t> (sizeof (SampleType)));
}

// 512 samples is the block the goals are set for; 16 shows the fixed cost of a call.
void blockSizesAndVariants (benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames ({ "samples", "variant" });
    for (const auto variant : { Variant::plain, Variant::avx2, Variant::avx512 })
        if (tandrel::mix::isSupported (variant))
            for (const int blockSize : { 512, 16 })
                benchmark->Args ({ blockSize, static_cast<int64_t> (variant) });
}
} // namespace

BENCHMARK_TEMPLATE (copyBaseline, double)->Arg (512)->Arg (16);
BENCHMARK_TEMPLATE (processBlock, double, false)->Apply (blockSizesAndVariants);
BENCHMARK_TEMPLATE (processBlock, double, true)->Apply (blockSizesAndVariants);
BENCHMARK_TEMPLATE (copyBaseline, float)->Arg (512)->Arg (16);
BENCHMARK_TEMPLATE (processBlock, float, false)->Apply (blockSizesAndVariants);
BENCHMARK_TEMPLATE (processBlock, float, true)->Apply (blockSizesAndVariants);
