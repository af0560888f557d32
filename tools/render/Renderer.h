#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// Runs the plug-in's own processor over audio files, offline: main + sidechain in, the mix out.
namespace OfflineRender
{
enum class SampleFormat
{
    int16,
    int24,
    float32,
};

struct Settings
{
    juce::File mainFile;
    juce::File sidechainFile;
    juce::File outputFile;
    juce::File stateFile;             // a saved state block; none when it does not exist
    std::optional<float> gainValue;   // the gain parameter, 0..1 (-20..+20 dB)
    std::optional<bool> enabled;      // the switch
    int blockSize = 512;
    SampleFormat sampleFormat = SampleFormat::int24;
};

// The parameter value for a gain in dB, or nothing outside -20..+20.
std::optional<float> gainValueForDecibels (double decibels);

struct ChannelReport
{
    float peak = 0.0f;                 // largest magnitude written
    std::array<juce::int64, 16> steps {}; // blocks per meter step; 0 = nothing measured (switch off)
};

struct Report
{
    double sampleRate = 0.0;
    juce::int64 lengthInSamples = 0;
    float gainValue = 0.0f;
    bool enabled = true;
    std::vector<ChannelReport> channels;
};

// Renders settings.outputFile. The file appears under its name only once complete: on any
// failure nothing is left there and the result says why, in one line.
juce::Result render (const Settings& settings, Report& report, const std::function<void (double)>& progress = {});

// Writes a short main signal and a sidechain signal for trying the renderer.
juce::Result writeDemoSignals (const juce::File& mainFile, const juce::File& sidechainFile);
} // namespace OfflineRender
