// One full frame of the window against only its background picture, drawn into the same
// kind of image in the same run; and an editor opened at scale 2 against one opened at 1,
// each made, scaled, drawn once whole and deleted, with the desktop's scale read as an
// opening editor reads it.

#include "gui/EmbeddedImages.h"
#include "platform/DesktopScale.h"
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

void openEditorAtScale (benchmark::State& state)
{
    const float scale = (float) state.range (0);
    TandrelAudioProcessor processor;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (DesktopScale::forNewEditor());
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        editor->setScaleFactor (scale);
        juce::Image frame (juce::Image::ARGB, (int) (256 * scale), (int) (408 * scale), true);
        juce::Graphics g (frame);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor->paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (openEditorAtScale)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (paintBackgroundOnly)->Unit (benchmark::kMicrosecond);
BENCHMARK (paintWholeEditor)->Unit (benchmark::kMicrosecond);
