// One full frame of the window against only its background picture, drawn into the same
// kind of image in the same run.

#include "gui/EmbeddedImages.h"
#include "PluginEditor.h"

#include <benchmark/benchmark.h>

namespace
{
void paintBackgroundOnly (benchmark::State& state)
{
    juce::Image frame (juce::Image::ARGB, 256, 408, true);
    juce::Graphics g (frame);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    for (auto _ : state)
    {
        const auto background = EmbeddedImages::background();
        g.drawImage (background, 0, 0, 256, 408, 0, 0, background.getWidth(), background.getHeight());
        benchmark::ClobberMemory();
    }
}

void paintWholeEditor (benchmark::State& state)
{
    TandrelAudioProcessor processor;
    processor.meterLeft = 11.0;
    processor.meterRight = 9.0;
    processor.updateAvailable = true;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

    juce::Image frame (juce::Image::ARGB, 256, 408, true);
    juce::Graphics g (frame);

    for (auto _ : state)
    {
        editor->paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (paintBackgroundOnly)->Unit (benchmark::kMicrosecond);
BENCHMARK (paintWholeEditor)->Unit (benchmark::kMicrosecond);
