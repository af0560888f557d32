// tandrel-render: what it writes equals what the processor makes of the same material,
// and bad input leaves nothing behind.

#include "Eventually.h"
#include "PluginProcessor.h"
#include "Renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>

namespace
{
// Samples lie between -level and level: at level 0.4, a random 0.75 becomes 0.4 * 0.5 = 0.2. A
// fixed seed repeats the same signal on each run, and since the channels draw in turn from one
// generator, they differ from each other.
juce::AudioBuffer<float> noise (int channels, int length, juce::int64 seed, float level)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> signal (channels, length);
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < length; ++i)
            signal.setSample (channel, i, level * (2.0f * random.nextFloat() - 1.0f));
    return signal;
}

void writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& signal, double sampleRate = 44100.0)
{
    // An output stream on an existing file would append to it, and the tests write the same files
    // again for each case.
    file.deleteFile();
    auto stream = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, (unsigned int) signal.getNumChannels(), 32, {}, 0));
    // The writer owns the stream only once it has been created, so the release comes after this
    // check; on failure the unique_ptr still frees the stream. A failed ASSERT leaves this helper
    // alone, and the calling test carries on.
    ASSERT_NE (writer, nullptr);
    stream.release();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples()));
}

// Gives an empty buffer when the file is missing or is no known audio format, so callers should
// check the channel or sample count before reading samples.
juce::AudioBuffer<float> readAudio (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> signal ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&signal, 0, signal.getNumSamples(), 0, true, true);
    return signal;
}

struct Material
{
    juce::AudioBuffer<float> main, sidechain;
};

// What the processor itself makes of the material, a block at a time, the sidechain cut
// or padded with silence to the main signal's length.
juce::AudioBuffer<float> processorOutput (const Material& material, float gainValue, bool enabled, int blockSize)
{
    const int mainChannels = material.main.getNumChannels();
    const int sidechainChannels = material.sidechain.getNumChannels();
    const int length = material.main.getNumSamples();

    TandrelAudioProcessor processor;
    // Two input buses, main then sidechain, and one output bus as wide as the main input. The
    // channel order in each block below follows from this.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (mainChannels));
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (sidechainChannels));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (mainChannels));
    EXPECT_TRUE (processor.setBusesLayout (layout));
    // Takes the normalised value, from 0 to 1, not decibels: the cases below use 0.0 for -20 dB
    // and 1.0 for +20 dB.
    processor.dbMain->setValueNotifyingHost (gainValue);
    processor.dbEnable->setValueNotifyingHost (enabled ? 1.0f : 0.0f);
    processor.prepareToPlay (44100.0, blockSize);

    juce::AudioBuffer<float> output (mainChannels, length);
    juce::MidiBuffer midi;
    for (int start = 0; start < length; start += blockSize)
    {
        // The last block may be short: 5000 samples in blocks of 512 make nine full blocks and one
        // of 392.
        const int count = std::min (blockSize, length - start);
        juce::AudioBuffer<float> block (mainChannels + sidechainChannels, count);
        // Clearing supplies the silence wherever the sidechain has ended, as the copy below then
        // fills only part of the block or none of it.
        block.clear();
        for (int channel = 0; channel < mainChannels; ++channel)
            block.copyFrom (channel, 0, material.main, channel, start, count);
        // With a sidechain of 1234 samples and blocks of 256, the block at 1024 gets 210 samples
        // and the one at 1280 gets none. Without the check on start, the count would go negative
        // there.
        for (int channel = 0; channel < sidechainChannels; ++channel)
            if (start < material.sidechain.getNumSamples())
                block.copyFrom (mainChannels + channel, 0, material.sidechain, channel, start,
                                std::min (count, material.sidechain.getNumSamples() - start));
        processor.processBlock (block, midi);
        // The block is processed in place, so the result replaces the main channels; the sidechain
        // channels after them are left out.
        for (int channel = 0; channel < mainChannels; ++channel)
            output.copyFrom (channel, start, block, channel, 0, count);
    }
    return output;
}

// Gives each test a temporary folder of its own. The file members are only paths: SetUp creates
// the folder, settingsFor writes the two inputs, and a successful render adds the output.
class Renderer : public ::testing::Test
{
protected:
    void SetUp() override { folder.createDirectory(); }
    void TearDown() override { folder.deleteRecursively(); }

    // Writes both input files afresh and leaves gain, switch, block size and state file at their
    // defaults, so that a test changes only what it is about.
    OfflineRender::Settings settingsFor (const Material& material)
    {
        writeFloatWav (mainFile, material.main);
        writeFloatWav (sidechainFile, material.sidechain);
        OfflineRender::Settings settings;
        settings.mainFile = mainFile;
        settings.sidechainFile = sidechainFile;
        settings.outputFile = outputFile;
        // Float output holds the processor's samples unrounded, which is what lets the tests
        // compare them exactly.
        settings.sampleFormat = OfflineRender::SampleFormat::float32;
        return settings;
    }

    juce::StringArray filesInFolder() const
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());
        // A folder is listed in no fixed order, so the names are sorted to make two listings
        // comparable.
        names.sort (true);
        return names;
    }

    // Named after the process: test programs may run side by side.
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getNonexistentChildFile ("tandrel-render-test-" + juce::String (getpid()), "", false);
    // These paths are built from folder, which must stay declared above them.
    const juce::File mainFile = folder.getChildFile ("main.wav");
    const juce::File sidechainFile = folder.getChildFile ("sidechain.wav");
    const juce::File outputFile = folder.getChildFile ("mix.wav");
};
} // namespace

TEST_F (Renderer, WritesWhatTheProcessorMakesOfTheMaterial)
{
    struct Case
    {
        const char* description;
        int sidechainChannels, sidechainLength;
        // An empty value here or in enabled leaves the choice to the renderer, whose default is
        // then checked against a gain of 0.5 and the switch on.
        std::optional<float> gainValue;
        std::optional<bool> enabled;
        int blockSize;
    };

    const Case cases[] = {
        { "stereo sidechain, defaults", 2, 5000, std::nullopt, std::nullopt, 512 },
        { "mono sidechain", 1, 5000, 0.5f, true, 512 },
        { "sidechain shorter: silence after its end", 2, 1234, 0.7f, true, 256 },
        { "sidechain longer: cut at the main signal's end", 1, 9000, 0.3f, true, 1000 },
        { "switch off", 2, 5000, 0.9f, false, 512 },
        { "gain -20 dB", 2, 5000, 0.0f, true, 64 },
        { "gain +20 dB", 2, 5000, 1.0f, true, 4096 },
    };

    for (const auto& run : cases)
    {
        SCOPED_TRACE (run.description);
        Material material { noise (2, 5000, 1, 0.4f), noise (run.sidechainChannels, run.sidechainLength, 2, 0.3f) };
        auto settings = settingsFor (material);
        settings.gainValue = run.gainValue;
        settings.enabled = run.enabled;
        settings.blockSize = run.blockSize;

        OfflineRender::Report report;
        // From the second case on, mix.wav is already there from the case before, so this also
        // checks that a render replaces an old file; the length check below would notice
        // leftovers.
        const auto result = OfflineRender::render (settings, report);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

        const auto expected = processorOutput (material, run.gainValue.value_or (0.5f), run.enabled.value_or (true), run.blockSize);
        const auto written = readAudio (outputFile);
        ASSERT_EQ (written.getNumChannels(), 2);
        ASSERT_EQ (written.getNumSamples(), 5000);
        for (int channel = 0; channel < 2; ++channel)
        {
            // Equality is exact, with no tolerance. ASSERT stops at the first differing sample
            // instead of reporting thousands.
            for (int i = 0; i < 5000; ++i)
                ASSERT_EQ (written.getSample (channel, i), expected.getSample (channel, i)) << "channel " << channel << ", sample " << i;

            const auto& channelReport = report.channels[(size_t) channel];
            EXPECT_EQ (channelReport.peak, expected.getMagnitude (channel, 0, 5000));
            // Each processed block is counted under one step, so the counts add up to the number
            // of blocks, rounded up: for 5000 samples in blocks of 512, (5000 + 511) / 512 = 10.
            juce::int64 blocks = 0;
            for (auto count : channelReport.steps)
                blocks += count;
            EXPECT_EQ (blocks, (5000 + run.blockSize - 1) / run.blockSize);
            EXPECT_EQ (channelReport.steps[0], run.enabled.value_or (true) ? 0 : blocks) << "step 0 means switched off";
        }
        EXPECT_EQ (filesInFolder(), juce::StringArray ({ "main.wav", "mix.wav", "sidechain.wav" }));
    }
}

TEST_F (Renderer, TakesItsSettingsFromASavedStateBlock)
{
    juce::MemoryBlock state;
    {
        // The source processor is gone before the render starts, so its settings can arrive only
        // through the saved file.
        TandrelAudioProcessor source;
        source.dbMain->setValueNotifyingHost (0.8f);
        source.dbEnable->setValueNotifyingHost (1.0f);
        source.getStateInformation (state);
    }
    const auto stateFile = folder.getChildFile ("project.state");
    ASSERT_TRUE (stateFile.replaceWithData (state.getData(), state.getSize()));

    Material material { noise (2, 3000, 3, 0.2f), noise (2, 3000, 4, 0.2f) };
    auto settings = settingsFor (material);
    settings.stateFile = stateFile;

    OfflineRender::Report report;
    ASSERT_TRUE (OfflineRender::render (settings, report).wasOk());
    // No gain was set in the settings, so 0.8 must have come from the state. The comparison allows
    // for rounding on the way through it.
    EXPECT_FLOAT_EQ (report.gainValue, 0.8f);

    const auto expected = processorOutput (material, 0.8f, true, 512);
    const auto written = readAudio (outputFile);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ (written.getSample (1, i), expected.getSample (1, i)) << i;
}

TEST_F (Renderer, BadInputIsRefusedAndLeavesNoOutput)
{
    Material material { noise (2, 2000, 5, 0.2f), noise (2, 2000, 6, 0.2f) };
    const auto textFile = folder.getChildFile ("notes.wav");
    const auto otherRate = folder.getChildFile ("other-rate.wav");
    const auto notAState = folder.getChildFile ("not-a-state.bin");

    struct Case
    {
        const char* description;
        // Breaks one thing in settings that are otherwise good, so the error can come from nothing
        // else.
        std::function<void (OfflineRender::Settings&)> spoil;
        const char* errorMentions;
    };

    const Case cases[] = {
        { "missing main file", [&] (auto& s) { s.mainFile = folder.getChildFile ("absent.wav"); }, "no such file" },
        { "not audio", [&] (auto& s) { s.sidechainFile = textFile; }, "not an audio file" },
        { "unequal sample rates", [&] (auto& s) { s.sidechainFile = otherRate; }, "sample rates differ" },
        { "output folder missing", [&] (auto& s) { s.outputFile = folder.getChildFile ("absent/mix.wav"); }, "cannot write" },
        { "FLAC cannot hold floats", [&] (auto& s) { s.outputFile = folder.getChildFile ("mix.flac"); }, "cannot hold 32-bit float" },
        { "unknown output type", [&] (auto& s) { s.outputFile = folder.getChildFile ("mix.mp3"); }, ".wav, .flac or .aiff" },
        { "not a state block", [&] (auto& s) { s.stateFile = notAState; }, "not a saved state block" },
    };

    for (const auto& bad : cases)
    {
        SCOPED_TRACE (bad.description);
        // Good settings and files are made again for each case, so one case's damage does not
        // reach the next.
        auto settings = settingsFor (material);
        // Starts with the same four letters as a WAV file, so looking at those alone would not be
        // enough to refuse it.
        textFile.replaceWithText ("RIFF? no, just words");
        writeFloatWav (otherRate, material.sidechain, 48000.0);
        notAState.replaceWithText ("<state/>");
        // Taken after all the helper files are written and before the render. Folders are listed
        // too, so creating the absent output folder would also show.
        const auto inputs = filesInFolder();

        bad.spoil (settings);
        OfflineRender::Report report;
        const auto result = OfflineRender::render (settings, report);
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (bad.errorMentions)) << result.getErrorMessage();
        EXPECT_FALSE (result.getErrorMessage().containsChar ('\n'));
        EXPECT_EQ (filesInFolder(), inputs) << "no output, no temporary file";
    }
}

TEST_F (Renderer, TheCommandRendersTheDemoAndRefusesBadOptions)
{
    juce::ChildProcess demo;
    ASSERT_TRUE (demo.start (juce::StringArray { TANDREL_RENDER_COMMAND, "--demo", folder.getFullPathName() }));
    // Reading comes before waiting: a process whose output nobody reads can block on a full pipe
    // and never finish.
    const auto printed = demo.readAllProcessOutput();
    // The output ends before the process does; its exit code means something only after.
    ASSERT_TRUE (demo.waitForProcessToFinish ((int) Eventually::bound.count())) << printed;
    EXPECT_EQ (demo.getExitCode(), 0u) << printed;
    EXPECT_TRUE (printed.contains (folder.getChildFile ("demo-mix.wav").getFullPathName())) << printed;
    EXPECT_TRUE (printed.contains ("peak")) << printed;
    EXPECT_EQ (readAudio (folder.getChildFile ("demo-mix.wav")).getNumChannels(), 2);

    juce::ChildProcess refused;
    // The main file was never written in this test and no sidechain is named, so the complaint
    // about the gain must come before any about files.
    ASSERT_TRUE (refused.start (juce::StringArray { TANDREL_RENDER_COMMAND, "--main", mainFile.getFullPathName(), "--gain-db", "30" }));
    const auto complaint = refused.readAllProcessOutput();
    ASSERT_TRUE (refused.waitForProcessToFinish ((int) Eventually::bound.count())) << complaint;
    EXPECT_NE (refused.getExitCode(), 0u);
    EXPECT_TRUE (complaint.startsWith ("tandrel-render: the gain must be between -20 and +20 dB")) << complaint;
}
