// Debian's own LV2 hosts with the built bundle, as users run them: ffmpeg's lv2 filter, lv2file
// and ecasound set the control ports from their command lines and process a four-channel file
// (main input, then sidechain) sample for sample as the plug-in's mix rule says; jalv takes
// its -c controls by the parameters' symbols; a scanner's process that loads the library and
// exits, exits cleanly.

#include "ChildPrograms.h"
#include "HostedPlugin.h"
#include "Lv2Mix.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace
{
bool installed (const std::string& program) { return ChildPrograms::run ({ "sh", "-c", "command -v " + program }) == 0; }

// Runs a program with the build's LV2 bundle on LV2_PATH, to its end.
ProgramRun runWithTheBundle (juce::StringArray command, const juce::StringArray& environment = {})
{
    command.insert (0, "LV2_PATH=" + builtLv2().searchFolder.getFullPathName());
    for (const auto& entry : environment)
        command.insert (0, entry);
    command.insert (0, "env");
    return runProgram (command);
}

// A folder of the test's own, gone with it. Made by mkdtemp: CTest runs these tests in
// processes side by side, and a name merely free when looked at could be taken by another.
struct Folder
{
    const juce::File file = made();
    ~Folder() { file.deleteRecursively(); }

    static juce::File made()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tandrel-lv2-hosts-XXXXXX").getFullPathName().toStdString();
        return mkdtemp (pattern.data()) != nullptr ? juce::File (pattern) : juce::File();
    }
};

void append32 (juce::MemoryOutputStream& out, std::uint32_t value) { out.writeInt ((int) value); }

// A WAV file of 32-bit float samples (format 3), the channels interleaved.
bool writeFloatWav (const juce::File& file, const std::vector<std::vector<float>>& channels)
{
    const auto frames = channels[0].size(), count = channels.size();
    juce::MemoryOutputStream out;
    const auto dataBytes = (std::uint32_t) (frames * count * 4);
    out.write ("RIFF", 4);
    append32 (out, 36 + dataBytes);
    out.write ("WAVEfmt ", 8);
    append32 (out, 16);
    out.writeShort (3);
    out.writeShort ((short) count);
    append32 (out, 48000);
    append32 (out, (std::uint32_t) (48000 * count * 4));
    out.writeShort ((short) (count * 4));
    out.writeShort (32);
    out.write ("data", 4);
    append32 (out, dataBytes);
    for (std::size_t i = 0; i < frames; ++i)
        for (const auto& channel : channels)
            out.writeFloat (channel[i]);
    return file.replaceWithData (out.getData(), out.getDataSize());
}

// The first two channels of a WAV file of 32-bit float samples (plain or extensible), if it is one.
std::optional<Lv2Mix::Channels2> readFloatWav (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || bytes.getSize() < 12 || std::memcmp (bytes.getData(), "RIFF", 4) != 0)
        return std::nullopt;
    const auto* data = static_cast<const char*> (bytes.getData());
    bool floats = false;
    std::size_t frameBytes = 0;
    for (std::size_t at = 12; at + 8 <= bytes.getSize();)
    {
        const auto size = (std::size_t) juce::ByteOrder::littleEndianInt (data + at + 4);
        if (at + 8 + size > bytes.getSize())
            return std::nullopt;
        const auto* body = data + at + 8;
        if (std::memcmp (data + at, "fmt ", 4) == 0 && size >= 16)
        {
            const auto tag = (std::uint16_t) juce::ByteOrder::littleEndianShort (body);
            const auto channels = (std::size_t) juce::ByteOrder::littleEndianShort (body + 2);
            floats = (tag == 3 || tag == 0xfffe) && channels >= 2 && juce::ByteOrder::littleEndianShort (body + 14) == 32;
            frameBytes = 4 * channels;
        }
        if (std::memcmp (data + at, "data", 4) == 0 && floats)
        {
            Lv2Mix::Channels2 channels;
            for (std::size_t i = 0; i + frameBytes <= size; i += frameBytes)
                for (std::size_t channel = 0; channel < 2; ++channel)
                {
                    float sample = 0.0f;
                    std::memcpy (&sample, body + i + 4 * channel, 4);
                    channels[channel].push_back (sample);
                }
            return channels;
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

// Three seconds of the four channels: longer than any block of the hosts'. ecasound clips what
// it writes to full scale.
Lv2Mix::Channels4 material() { return Lv2Mix::material (144000, 0, 0.04); }

struct Controls
{
    bool enabled;
    float gain;
};

std::string controlsName (const ::testing::TestParamInfo<Controls>& info)
{
    return std::string (info.param.enabled ? "On" : "Off") + "Gain" + std::to_string ((int) (info.param.gain * 100.0f));
}

class HostPrograms : public ::testing::TestWithParam<Controls>
{
protected:
    void SetUp() override
    {
        const auto in = material();
        ASSERT_TRUE (writeFloatWav (inputFile, { in[0], in[1], in[2], in[3] }));
        wanted = Lv2Mix::expected (in, GetParam().enabled, GetParam().gain);
    }

    // The two-channel file a host wrote, against the rule.
    void expectTheMix (const ProgramRun& finished)
    {
        ASSERT_TRUE (finished.ended && finished.status == 0) << "status " << finished.status << "\n" << finished.output;
        const auto written = readFloatWav (outputFile);
        ASSERT_TRUE (written.has_value()) << "no float file\n" << finished.output;
        EXPECT_EQ (Lv2Mix::firstDifference (*written, wanted), "") << finished.output;
    }

    juce::String enabledText() const { return GetParam().enabled ? "1" : "0"; }
    juce::String gainText() const { return juce::String (GetParam().gain); }

    Folder folder;
    const juce::File inputFile = folder.file.getChildFile ("four.wav"), outputFile = folder.file.getChildFile ("out.wav");
    Lv2Mix::Channels2 wanted;
};
} // namespace

// ffmpeg 5.1's lv2 filter gives the plug-in neither options nor a bounded block length.
TEST_P (HostPrograms, FfmpegsLv2FilterSetsTheControls)
{
    if (! installed ("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed (tools/setup.sh installs it)";
    // The filter graph's own escaping, then the option's: the URI's colon is \\: here.
    const auto filter = "lv2=p=" + juce::String (TANDREL_LV2_URI).replace (":", "\\\\:") + ":c=dbMain=" + gainText()
                      + "|dbEnable=" + enabledText();
    expectTheMix (runWithTheBundle ({ "ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i", inputFile.getFullPathName(), "-af", filter,
                                      "-c:a", "pcm_f32le", outputFile.getFullPathName() }));
}

// lv2file 0.95 gives neither either, and runs blocks of the length it is told.
TEST_P (HostPrograms, Lv2fileSetsTheControls)
{
    if (! installed ("lv2file"))
        GTEST_SKIP() << "lv2file is not installed (tools/setup.sh installs it)";
    expectTheMix (runWithTheBundle ({ "lv2file", "-i", inputFile.getFullPathName(), "-o", outputFile.getFullPathName(), "-p", "dbMain:" + gainText(), "-p",
                                      "dbEnable:" + enabledText(), "--ignore-clipping", "-b", "20000", TANDREL_LV2_URI }));
}

// ecasound 2.9.3 gives the plug-in no feature at all, and takes only plug-ins without atom
// ports. Its chain keeps four channels: the plug-in's two outputs come first.
TEST_P (HostPrograms, EcasoundSetsTheControls)
{
    if (! installed ("ecasound"))
        GTEST_SKIP() << "ecasound is not installed (tools/setup.sh installs it)";
    // The values of the ports in their order: dbEnable, dbMain, latency, freeWheeling, enabled.
    expectTheMix (runWithTheBundle ({ "ecasound", "-q", "-f:f32_le,4,48000", "-i:" + inputFile.getFullPathName(), "-o:" + outputFile.getFullPathName(),
                                      "-elv2:" TANDREL_LV2_URI "," + enabledText() + "," + gainText() + ",0,0,1" }));
}

INSTANTIATE_TEST_SUITE_P (Lv2, HostPrograms,
                          ::testing::Values (Controls { true, 0.75f }, Controls { true, 0.0f }, Controls { true, 1.0f }, Controls { false, 0.75f }),
                          controlsName);

// jalv (console) on a JACK server of the test's own: its -c controls name the parameters' ports,
// which it shows with the values given.
TEST (Lv2HostProgram, JalvTakesItsControlsByTheParametersSymbols)
{
    if (! installed ("jalv") || ! installed ("jackd"))
        GTEST_SKIP() << "jalv or jackd is not installed (tools/setup.sh installs them)";
    JackServer jack;
    ASSERT_TRUE (jack.ready());
    juce::StringArray environment;
    for (const auto& entry : jack.clientEnvironment())
        environment.add (entry);
    // jalv reads commands until its input ends, then ends.
    const auto finished = runWithTheBundle (
        { "sh", "-c", "printf 'controls\\n' | jalv -c dbMain=0.75 -c dbEnable=0 " TANDREL_LV2_URI }, environment);
    jack.firstClientConnected();
    ASSERT_TRUE (finished.ended) << finished.output;
    EXPECT_FALSE (finished.output.contains ("nknown control")) << finished.output;
    EXPECT_TRUE (finished.output.contains ("dbMain = 0.750000")) << finished.output;
    EXPECT_TRUE (finished.output.contains ("dbEnable = 0.000000")) << finished.output;
}

// A process that loads the library, reads its descriptors, perhaps fails to make an instance
// or makes one, and exits, with the library still loaded (or unloaded), exits cleanly.
TEST (Lv2HostProgram, AScannersProcessExitsCleanly)
{
    const auto library = builtLv2().searchFolder.getChildFile ("Tandrel.lv2/libTandrel.so").getFullPathName();
    // Its status, -1 for a signal (juce::ChildProcess reports a signal as 0).
    for (const auto* mode : { "descriptors", "bare", "instance", "left-alive", "unloaded" })
        EXPECT_EQ (ChildPrograms::run ({ TANDREL_LV2_SCANNER, library.toStdString(), mode }), 0) << mode;
    // The processor cannot start its threads: the instance fails, as Audacity's did.
    EXPECT_EQ (ChildPrograms::run ({ TANDREL_LV2_SCANNER, library.toStdString(), "refused" }, { "LD_PRELOAD=" TANDREL_REFUSE_STD_THREADS_LIBRARY }), 0);
}
