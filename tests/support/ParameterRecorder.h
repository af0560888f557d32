#pragma once

#include "PluginProcessor.h"

#include <utility>
#include <vector>

// Hears what a host hears from the processor's two parameters: every value change, in
// order, and the change gestures.
struct ParameterRecorder final : juce::AudioProcessorParameter::Listener
{
    explicit ParameterRecorder (TandrelAudioProcessor& p) : processor (p)
    {
        processor.dbEnable->addListener (this);
        processor.dbMain->addListener (this);
    }

    ~ParameterRecorder() override
    {
        processor.dbEnable->removeListener (this);
        processor.dbMain->removeListener (this);
    }

    void parameterValueChanged (int index, float value) override { changes.push_back ({ index, value }); }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? gestureStarts : gestureEnds); }

    TandrelAudioProcessor& processor;
    std::vector<std::pair<int, float>> changes;
    int gestureStarts = 0, gestureEnds = 0;
};
