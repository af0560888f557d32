#pragma once

#include "BackgroundTasks.h"
#include "JobThread.h"
#include "ProcessExit.h"
#include "SignalPath.h"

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

    // Reduces a peak level to a meter step: 1 (below -48 dBFS) to 15 (+18 dBFS and above).
    static double meterStepForLevel (float level) { return SignalPath::meterStepForLevel (level); }

    // Linear gain for a value of the gain parameter (0..1 maps to -20..+20 dB).
    static float gainFactorForValue (float value) { return SignalPath::gainFactorForValue (value); }

    // The switch's stored value: on from 0.5. A restored state may leave a fraction here.
    float enableValue() const noexcept;

    // The parameters' IDs, as hosts and saved states know them.
    static constexpr const char* enableParameterID = "dbEnable";
    static constexpr const char* gainParameterID = "dbMain";

    juce::AudioParameterBool* dbEnable = nullptr;
    juce::AudioParameterFloat* dbMain = nullptr;

    // Meter steps of the last block (0 = nothing measured): written by the audio thread,
    // read by the editor, both with relaxed ordering.
    std::atomic<double> meterLeft { 0.0 };
    std::atomic<double> meterRight { 0.0 };

    // Set by the editor once the user has clicked the notice banner; message thread only.
    bool noticeDismissed = false;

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

    // Runs the editors' notice jobs, one after another on a single thread. It outlives a closed
    // editor, whose jobs end at once, but not the instance.
    JobThread feedPool;

    // Set once by the update check when the vendor's server reports a newer version.
    std::atomic<bool> updateAvailable { false };

private:
    void stopBackgroundTasksForExit();
    SignalPath::Channels blockChannels() const noexcept;

    const bool networkOff;
    SignalPath signalPath { meterLeft, meterRight };
    BackgroundTasks backgroundTasks { updateAvailable, wrapperType };

    // Last, so that it goes first should construction fail.
    std::unique_ptr<ProcessExit::Registration> exitRegistration;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TandrelAudioProcessor)
};
