/*
 * Turns plain sample vectors into the audio buffers a processor takes, and back into vectors. A
 * test sets the buses with applyLayout first, since the makeBlock overload that takes a processor
 * sizes the buffer from the layout in force at that moment. After processing, channelOf copies one
 * channel out for comparison.
 */
#pragma once

#include "PluginProcessor.h"

#include <random>
#include <vector>

// Builds a processing buffer of `totalInputs` channels: main channels first, then the
// sidechain channels, the rest silent.
template <typename SampleType>
juce::AudioBuffer<SampleType> makeBlock (int totalInputs,
                                         const std::vector<std::vector<SampleType>>& main,
                                         const std::vector<std::vector<SampleType>>& sidechain)
{
    // The first main channel sets the length for all, so every other vector must hold at least as
    // many samples. With no main channels the buffer has zero samples, whatever the sidechain
    // holds.
    const int numSamples = main.empty() ? 0 : static_cast<int> (main.front().size());
    juce::AudioBuffer<SampleType> buffer (totalInputs, numSamples);
    buffer.clear();

    // Runs on across both loops: with two main channels the sidechain starts at channel 2. The two
    // lists together must not exceed totalInputs.
    int channel = 0;
    for (const auto& samples : main)
        buffer.copyFrom (channel++, 0, samples.data(), numSamples);
    for (const auto& samples : sidechain)
        buffer.copyFrom (channel++, 0, samples.data(), numSamples);

    return buffer;
}

// The same for the processor's current layout.
template <typename SampleType>
juce::AudioBuffer<SampleType> makeBlock (const TandrelAudioProcessor& processor,
                                         const std::vector<std::vector<SampleType>>& main,
                                         const std::vector<std::vector<SampleType>>& sidechain)
{
    return makeBlock (processor.getTotalNumInputChannels(), main, sidechain);
}

inline std::vector<double> randomSignal (int numSamples, unsigned seed, double amplitude = 1.0)
{
    // A fixed seed gives the same samples on each run, so a failure can be repeated.
    std::mt19937 generator (seed);
    std::uniform_real_distribution<double> distribution (-amplitude, amplitude);
    std::vector<double> samples (static_cast<size_t> (numSamples));
    for (auto& sample : samples)
        sample = distribution (generator);
    return samples;
}

template <typename SampleType>
std::vector<SampleType> channelOf (const juce::AudioBuffer<SampleType>& buffer, int channel)
{
    const auto* data = buffer.getReadPointer (channel);
    return { data, data + buffer.getNumSamples() };
}

// Sets the three buses: main input and output share one set; the sidechain may differ.
inline bool applyLayout (TandrelAudioProcessor& processor,
                         const juce::AudioChannelSet& mainSet,
                         const juce::AudioChannelSet& sidechainSet)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (mainSet);
    layout.inputBuses.add (sidechainSet);
    layout.outputBuses.add (mainSet);
    // False means the processor refused the layout.
    return processor.setBusesLayout (layout);
}
