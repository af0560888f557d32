// A host at its busiest, for a bounded time: the audio thread processes blocks without a
// pause while the message thread saves and restores state and opens and closes editors, an
// automation thread moves both parameters, and another thread creates and deletes instances
// that share the usage settings file. Run under ThreadSanitizer as well.

#include "EditorInspector.h"
#include "LoopbackVendor.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

namespace
{
void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

// The value as hosts read it.
float valueOf (const juce::AudioProcessorParameter& parameter) { return parameter.getValue(); }

bool inRange (float value) { return value >= 0.0f && value <= 1.0f; }
} // namespace

TEST (ConcurrencyStress, EverythingAtOnceForABoundedTime)
{
    LoopbackVendor vendor;
    ScopedVendorEnvironment environment (vendor.baseUrl());

    TandrelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> running { true };
    std::atomic<long> blocksProcessed { 0 }, automationMoves { 0 }, instancesCreated { 0 };
    std::atomic<bool> outOfRange { false };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (4, 256);
        juce::MidiBuffer midi;
        while (running)
        {
            for (int channel = 0; channel < 4; ++channel)
                buffer.clear (channel, 0, 256);
            buffer.setSample (2, 0, 0.5f);
            processor.processBlock (buffer, midi);
            ++blocksProcessed;
        }
    });

    std::thread automation ([&]
    {
        juce::Random random (7);
        while (running)
        {
            const float gain = random.nextFloat();
            processor.dbMain->beginChangeGesture();
            processor.dbMain->setValueNotifyingHost (gain);
            processor.dbMain->endChangeGesture();
            processor.dbEnable->setValueNotifyingHost (random.nextBool() ? 1.0f : 0.0f);
            if (! inRange (valueOf (*processor.dbMain)))
                outOfRange = true;
            ++automationMoves;
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    std::thread instances ([&]
    {
        while (running)
        {
            TandrelAudioProcessor another;
            another.pushUsageEvent (10);
            ++instancesCreated;
        }
    });

    long stateRoundTrips = 0, editorsOpened = 0;
    // At least four seconds, and on a busy machine as long as it takes each kind of traffic
    // to happen often enough to count (within a bound that only a hang reaches).
    const auto enoughOfEach = [&]
    {
        return blocksProcessed.load() > 1000 && automationMoves.load() > 100 && stateRoundTrips > 100 && editorsOpened > 5
            && instancesCreated.load() > 5;
    };
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < start + std::chrono::seconds (4)
           || (! enoughOfEach() && std::chrono::steady_clock::now() < start + std::chrono::seconds (120)))
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        ++stateRoundTrips;

        if (stateRoundTrips % 20 == 0)
        {
            std::unique_ptr<TandrelAudioProcessorEditor> editor (static_cast<TandrelAudioProcessorEditor*> (processor.createEditor()));
            EditorInspector (*editor).tick();
            pump (5);
            ++editorsOpened;
        }
        pump (1);
    }

    running = false;
    audio.join();
    automation.join();
    instances.join();

    // After the storm, one more change must land whole.
    processor.dbMain->setValueNotifyingHost (0.625f);
    EXPECT_FLOAT_EQ (valueOf (*processor.dbMain), 0.625f);
    EXPECT_FALSE (outOfRange.load());
    EXPECT_TRUE (inRange (valueOf (*processor.dbEnable)));

    EXPECT_GT (blocksProcessed.load(), 1000);
    EXPECT_GT (automationMoves.load(), 100);
    EXPECT_GT (stateRoundTrips, 100);
    EXPECT_GT (editorsOpened, 5);
    EXPECT_GT (instancesCreated.load(), 5);

    std::cout << "[ stress ] blocks " << blocksProcessed << ", automation moves " << automationMoves << ", state round trips "
              << stateRoundTrips << ", editors opened " << editorsOpened << ", instances created " << instancesCreated << std::endl;
}
