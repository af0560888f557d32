#pragma once

#include "network/BackgroundTasks.h"
#include "network/NoticeService.h"
#include "platform/ProcessExit.h"
#include "dsp/SignalPath.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cstdint>

// The plug-in's engine: three buses and two parameters. It coordinates: the block goes to the
// signal path, the network work to the background tasks, the state to its format.
class TandrelAudioProcessor final : public juce::AudioProcessor
{
public:
    TandrelAudioProcessor();
    ~TandrelAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    bool supportsDoublePrecisionProcessing() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // The switch's stored value. A restored state may leave a fraction here.
    float enableValue() const noexcept;

    // Whether the switch is on: from 0.5, as the framework reads a switch (a stored NaN is off).
    bool isEnabled() const noexcept { return dbEnable->get(); }

    juce::AudioParameterBool* dbEnable = nullptr;
    juce::AudioParameterFloat* dbMain = nullptr;

    // Meter steps of the last block (0 = nothing measured): written by the audio thread,
    // read by the editor, both with relaxed ordering.
    std::atomic<double> meterLeft { 0.0 };
    std::atomic<double> meterRight { 0.0 };

    // Queues a usage event for the log thread: 1 instance started, 10 notice feed
    // requested, 11 notice banner clicked. Callable from any thread but the audio thread.
    // Dropped while the network is switched off.
    void pushUsageEvent (std::int32_t code);

    // Whether the user switched the network off when this instance was made: it then starts
    // no background thread, and its editors ask for no notice.
    bool isNetworkSwitchedOff() const noexcept { return networkOff; }

    // How long a deleted instance lets its update check and its queued usage events go on.
    static constexpr std::chrono::milliseconds backgroundTasksDeadline = BackgroundTasks::stopDeadline;

    // How long a process exiting with this instance alive waits for its background threads,
    // cancelled at once, to end.
    static constexpr std::chrono::milliseconds exitDeadline = BackgroundTasks::exitDeadline;

    // What the editors' notice banners share: their job thread, the dismissed flag, the events.
    NoticeService& notices() noexcept { return noticeService; }
    const NoticeService& notices() const noexcept { return noticeService; }

    // Set once by the update check when the vendor's server reports a newer version.
    std::atomic<bool> updateAvailable { false };

private:
    void stopBackgroundTasksForExit();
    SignalPath::Channels blockChannels() const noexcept;

    const bool networkOff;
    SignalPath signalPath { meterLeft, meterRight };
    BackgroundTasks backgroundTasks { updateAvailable, wrapperType };
    NoticeService noticeService { networkOff, [this] (std::int32_t code) { pushUsageEvent (code); } };

    // Last, so that it goes first should construction fail.
    std::unique_ptr<ProcessExit::Registration> exitRegistration;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TandrelAudioProcessor)
};
