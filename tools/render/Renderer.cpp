/*
 * Runs a main and a sidechain audio file through the plug-in's processor offline and saves the
 * processed main channels. render checks both inputs, then sets the channel layout, the saved
 * state and the single parameters, in that order, before it prepares the processor and feeds it
 * block by block. One buffer carries each block from the readers through the processor to the
 * writer, main channels first and sidechain channels after them. The output grows in a temporary
 * file that replaces the target only at the end, so a render that fails earlier leaves an existing
 * file as it was. writeDemoSignals produces a matching pair of inputs.
 */
#include "Renderer.h"

#include "dsp/GainLaw.h"
#include "PluginProcessor.h"

#include <cmath>

namespace OfflineRender
{
namespace
{
juce::AudioFormatManager& formats()
{
    // One manager serves readers and writers. The count check registers the formats on the first
    // call only, as a second registration would list each of them twice.
    static juce::AudioFormatManager manager;
    if (manager.getNumKnownFormats() == 0)
        manager.registerBasicFormats();
    return manager;
}

juce::String describe (const juce::File& file) { return "\"" + file.getFullPathName() + "\""; }

// Opens an audio file, or says in one line why not.
std::unique_ptr<juce::AudioFormatReader> openAudio (const juce::File& file, juce::String& error)
{
    // Tested separately so that a mistyped path gets its own message instead of being reported as
    // an unsupported format.
    if (! file.existsAsFile())
    {
        error = "no such file: " + describe (file);
        return {};
    }

    std::unique_ptr<juce::AudioFormatReader> reader (formats().createReaderFor (file));
    if (reader == nullptr || reader->sampleRate <= 0.0)
    {
        error = "not an audio file this program reads (WAV, FLAC, AIFF): " + describe (file);
        return {};
    }

    // render relies on this limit: it has two meter values to index by channel, and it builds mono
    // or stereo buses from the count.
    if (reader->numChannels < 1 || reader->numChannels > 2)
    {
        error = "only mono and stereo files can be rendered: " + describe (file) + " has "
              + juce::String (reader->numChannels) + " channels";
        return {};
    }

    return reader;
}

int bitsFor (SampleFormat format)
{
    return format == SampleFormat::int16 ? 16 : format == SampleFormat::int24 ? 24 : 32;
}

// A writer onto the temporary file, or an error naming what cannot be written.
std::unique_ptr<juce::AudioFormatWriter> openWriter (const Settings& settings, const juce::TemporaryFile& temporary,
                                                     double sampleRate, int channels, juce::String& error)
{
    // The format stays owned by the manager, so this pointer must not be deleted.
    auto* format = formats().findFormatForFileExtension (settings.outputFile.getFileExtension());
    if (format == nullptr)
    {
        error = "the output's name must end in .wav, .flac or .aiff: " + describe (settings.outputFile);
        return {};
    }

    const int bits = bitsFor (settings.sampleFormat);
    // Depth alone does not tell float from integer samples, so 32f is also tied to WAV, where JUCE
    // stores 32 bits as float. FLAC with 32f, for example, ends here with an error.
    if (! format->getPossibleBitDepths().contains (bits)
        || (settings.sampleFormat == SampleFormat::float32 && ! format->getFormatName().containsIgnoreCase ("WAV")))
    {
        error = format->getFormatName() + " cannot hold " + (settings.sampleFormat == SampleFormat::float32 ? juce::String ("32-bit float")
                                                                                                             : juce::String (bits) + "-bit")
              + " samples";
        return {};
    }

    // The temporary file is created beside the target, so a missing folder would make opening the
    // stream fail; checking first gives a clearer message.
    if (! settings.outputFile.getParentDirectory().isDirectory())
    {
        error = "cannot write " + describe (settings.outputFile) + ": its folder does not exist";
        return {};
    }

    auto stream = temporary.getFile().createOutputStream();
    if (stream == nullptr || stream->failedToOpen())
    {
        error = "cannot write " + describe (settings.outputFile);
        return {};
    }

    // The writer takes over the stream only if it is created. Passing the plain pointer leaves the
    // stream with its unique_ptr on failure, which then frees it.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (stream.get(), sampleRate, (unsigned int) channels, bits, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot write " + describe (settings.outputFile) + " in that format";
        return {};
    }

    stream.release(); // the writer owns it now
    return writer;
}

juce::Result applyState (TandrelAudioProcessor& processor, const juce::File& stateFile)
{
    juce::MemoryBlock state;
    if (! stateFile.loadFileAsData (state))
        return juce::Result::fail ("cannot read the state file " + describe (stateFile));

    // The size is tested first so that the comparison cannot read past a short file. The check is
    // needed here because setStateInformation returns nothing that could report a wrong block.
    if (state.getSize() < 8 || std::memcmp (state.getData(), "VC2!", 4) != 0)
        return juce::Result::fail ("not a saved state block of this plug-in: " + describe (stateFile));

    processor.setStateInformation (state.getData(), (int) state.getSize());
    return juce::Result::ok();
}

// Takes the normalised value, 0 to 1, and changes it the way a host sees a user's edit: the
// gesture opens, listeners are notified, the gesture closes.
void setParameter (juce::RangedAudioParameter& parameter, float value)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (value);
    parameter.endChangeGesture();
}
} // namespace

std::optional<float> gainValueForDecibels (double decibels)
{
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (! (decibels >= GainLaw::minDecibels && decibels <= GainLaw::maxDecibels))
        return std::nullopt;
    return static_cast<float> (GainLaw::valueForDecibels (decibels));
}

// The main file sets the sample rate, the length and the output's channel count. The report is
// left untouched if anything fails before the writer is open; after that it may be partly filled
// when an error is returned.
juce::Result render (const Settings& settings, Report& report, const std::function<void (double)>& progress)
{
    // The loop below advances by this number, so zero would never reach the end.
    if (settings.blockSize < 1 || settings.blockSize > 65536)
        return juce::Result::fail ("the block size must be between 1 and 65536 samples");

    juce::String error;
    auto mainReader = openAudio (settings.mainFile, error);
    if (mainReader == nullptr)
        return juce::Result::fail (error);

    auto sidechainReader = openAudio (settings.sidechainFile, error);
    if (sidechainReader == nullptr)
        return juce::Result::fail (error);

    // Both files are read at the same sample position and nothing is resampled, so 44100 Hz beside
    // 48000 Hz would drift apart.
    if (mainReader->sampleRate != sidechainReader->sampleRate)
        return juce::Result::fail ("the sample rates differ: " + juce::String (mainReader->sampleRate) + " Hz main, "
                                   + juce::String (sidechainReader->sampleRate) + " Hz sidechain");

    if (settings.gainValue && ! (*settings.gainValue >= 0.0f && *settings.gainValue <= 1.0f))
        return juce::Result::fail ("the gain value must be between 0 and 1");

    const int mainChannels = (int) mainReader->numChannels;
    const int sidechainChannels = (int) sidechainReader->numChannels;
    const auto mainSet = juce::AudioChannelSet::canonicalChannelSet (mainChannels);

    TandrelAudioProcessor processor;
    // The order of the input buses, main then sidechain, fixes the channel order in the buffer
    // below. The output has the main file's layout, whatever the sidechain has.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (mainSet);
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (sidechainChannels));
    layout.outputBuses.add (mainSet);
    if (! processor.setBusesLayout (layout))
        return juce::Result::fail ("the plug-in does not take this channel layout");

    // Applied before the single options, so that a gain or switch given as well overrides the
    // saved one.
    if (settings.stateFile != juce::File())
        if (auto applied = applyState (processor, settings.stateFile); applied.failed())
            return applied;

    if (settings.gainValue)
        setParameter (*processor.dbMain, *settings.gainValue);
    if (settings.enabled)
        setParameter (*processor.dbEnable, *settings.enabled ? 1.0f : 0.0f);

    // Its destructor removes the temporary file on any early return. It is declared before the
    // writer, so the writer is destroyed first and has closed the file by then.
    juce::TemporaryFile temporary (settings.outputFile);
    auto writer = openWriter (settings, temporary, mainReader->sampleRate, mainChannels, error);
    if (writer == nullptr)
        return juce::Result::fail (error);

    const auto length = mainReader->lengthInSamples;
    report = {};
    report.sampleRate = mainReader->sampleRate;
    report.lengthInSamples = length;
    // Read back from the processor because the value may come from an option, the state file or
    // the default.
    report.gainValue = processor.dbMain->get();
    report.enabled = processor.isEnabled();
    report.channels.resize ((size_t) mainChannels);

    processor.setNonRealtime (true);
    processor.setProcessingPrecision (juce::AudioProcessor::singlePrecision);
    processor.prepareToPlay (mainReader->sampleRate, settings.blockSize);

    // Allocated once at full block size, with room for the channels of both inputs.
    juce::AudioBuffer<float> block (mainChannels + sidechainChannels, settings.blockSize);
    juce::MidiBuffer midi;

    // The last block may be shorter: 1200 samples in blocks of 512 are processed as 512, 512 and
    // 176.
    for (juce::int64 position = 0; position < length; position += settings.blockSize)
    {
        const int count = (int) std::min<juce::int64> (settings.blockSize, length - position);
        // Refers to the memory of block without copying, cut to this turn's length.
        juce::AudioBuffer<float> part (block.getArrayOfWritePointers(), block.getNumChannels(), count);
        // The processor works in place, so the memory still holds the previous block's result.
        part.clear();

        // Past its end the sidechain reads as silence.
        mainReader->read (part.getArrayOfWritePointers(), mainChannels, position, count);
        // The offset skips the main channels: with a mono main and a stereo sidechain, these go to
        // channels 1 and 2.
        sidechainReader->read (part.getArrayOfWritePointers() + mainChannels, sidechainChannels, position, count);

        processor.processBlock (part, midi);

        // The meters are sampled once per block, after processing, so each channel's step counts
        // add up to the number of blocks. A smaller block size gives more readings.
        const double steps[] = { processor.meterLeft.load(), processor.meterRight.load() };
        for (int channel = 0; channel < mainChannels; ++channel)
        {
            auto& channelReport = report.channels[(size_t) channel];
            channelReport.peak = std::max (channelReport.peak, part.getMagnitude (channel, 0, count));
            // The fraction is cut off, and the clamp keeps the index within 0 to 15, so a higher
            // reading counts as step 15.
            channelReport.steps[(size_t) juce::jlimit (0, 15, (int) steps[channel])] += 1;
        }

        // The writer was opened with the main channel count, so the sidechain channels that follow
        // in the buffer are not saved.
        if (! writer->writeFromAudioSampleBuffer (part, 0, count))
            return juce::Result::fail ("cannot write " + describe (settings.outputFile) + " (disk full?)");

        if (progress)
            progress ((double) (position + count) / (double) length);
    }

    processor.releaseResources();
    writer.reset(); // finishes the file's header

    // Must come after the writer is gone; moving the file earlier could put an incomplete one in
    // the target's place.
    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot write " + describe (settings.outputFile));

    return juce::Result::ok();
}

// Writes four seconds at 48000 Hz as 24-bit WAV, with a stereo main and a mono sidechain. Both
// share one rate and length, as render needs equal rates.
juce::Result writeDemoSignals (const juce::File& mainFile, const juce::File& sidechainFile)
{
    constexpr double sampleRate = 48000.0;
    constexpr int length = 4 * 48000;
    const double twoPi = juce::MathConstants<double>::twoPi;

    // Main: a chord of two sines at about -12 dBFS. Sidechain: a low thump on every beat at 120 BPM.
    juce::AudioBuffer<float> main (2, length), sidechain (1, length);
    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        main.setSample (0, i, (float) (0.125 * std::sin (twoPi * 220.0 * t) + 0.125 * std::sin (twoPi * 277.18 * t)));
        // Shares the 220 Hz tone with the left channel but has a different second tone, so swapped
        // channels can be heard.
        main.setSample (1, i, (float) (0.125 * std::sin (twoPi * 220.0 * t) + 0.125 * std::sin (twoPi * 329.63 * t)));

        // Time since the last beat, starting again every 0.5 s: at 1.7 s it is 0.2. The sine
        // restarts from zero on each beat, and the envelope has fallen to exp(-6), about 0.0025,
        // before the next one, so the restart makes no audible jump.
        const double sinceBeat = std::fmod (t, 0.5);
        sidechain.setSample (0, i, (float) (0.5 * std::exp (-sinceBeat * 12.0) * std::sin (twoPi * 55.0 * sinceBeat)));
    }

    // The pairs hold references, so neither signal buffer is copied.
    for (const auto& [file, signal] : { std::pair<const juce::File&, const juce::AudioBuffer<float>&> { mainFile, main },
                                        std::pair<const juce::File&, const juce::AudioBuffer<float>&> { sidechainFile, sidechain } })
    {
        // A JUCE output stream on an existing file appends to it, so an older demo file has to go
        // first.
        file.deleteFile();
        std::unique_ptr<juce::OutputStream> stream = file.createOutputStream();
        if (stream == nullptr)
            return juce::Result::fail ("cannot write " + describe (file));

        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, (unsigned int) signal.getNumChannels(), 24, {}, 0));
        if (writer == nullptr)
            return juce::Result::fail ("cannot write " + describe (file));
        stream.release();

        // The writer is destroyed at the end of each turn, which completes the file, so render can
        // open both as soon as this function returns.
        if (! writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples()))
            return juce::Result::fail ("cannot write " + describe (file));
    }

    return juce::Result::ok();
}
} // namespace OfflineRender
