// The built CLAP library at the level of its interface, as a CLAP host drives it: identity,
// ports, parameters and their texts, automation, state, and a process call that neither
// allocates nor locks. The mix and the state's round trip run with the other formats in
// FormatHostTests.cpp.

#include "GoldenState.h"
#include "HostedPlugin.h"
#include "RawClapHost.h"
#include "ScopedProcessLocale.h"
#if ! defined(_WIN32)
 #include "RealtimeGuard.h"
#endif

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <clap/ext/audio-ports.h>
#include <clap/ext/latency.h>
#include <clap/ext/note-ports.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The ids hosts store in projects' automation: fixed for ever.
constexpr clap_id enableId = 0x8ffa382c, gainId = 0xdabb4cd2;

// Four channels of `frames` samples: the main pair at `main`, the sidechain pair at `sidechain`.
template <typename Sample>
struct Block
{
    Block (int framesIn, Sample main, Sample sidechain) : frames (framesIn)
    {
        // The vectors are filled before any pointer is taken: assign allocates their storage, so
        // an address read earlier would not be the one that holds the samples. Channels 0 and 1
        // get `main`, 2 and 3 get `sidechain`.
        for (int channel = 0; channel < 4; ++channel)
            samples[(size_t) channel].assign ((size_t) frames, channel < 2 ? main : sidechain);
        for (int channel = 0; channel < 4; ++channel)
            pointers[(size_t) channel] = samples[(size_t) channel].data();
    }

    const int frames;
    std::array<std::vector<Sample>, 4> samples;
    // These point into the vectors' heap storage. Moving a Block keeps them right, because moved
    // vectors keep their storage, but a copy's pointers would still lead to the samples of the
    // Block it was copied from.
    std::array<Sample*, 4> pointers {};
};

// GoogleTest builds a new fixture for each test, so each one starts with its own plug-in instance
// at default values, and nothing queued or set in one test reaches the next.
class RawClap : public ::testing::Test
{
protected:
    RawClap() : host (builtClap().fileOrIdentifier) {}

    void SetUp() override
    {
        // Checked here and not in the constructor because ASSERT macros return from the function
        // they stand in, which a constructor does not allow. A fatal failure in SetUp also keeps
        // the test's body from running with no plug-in.
        ASSERT_TRUE (host.loaded()) << builtClap().fileOrIdentifier;
        // 512 is the most frames a block may have in these tests; those below use 256 or 512.
        ASSERT_TRUE (host.activate (48000.0, 512));
    }

    // Runs one 256-frame block of constant input and returns it with the output in channels 0 and
    // 1. Changes queued beforehand go with this block, so a call also serves to deliver them. The
    // literals choose the precision: 0.25f runs floats, 0.25 doubles.
    template <typename Sample>
    Block<Sample> processed (Sample main, Sample sidechain, bool withSidechain = true)
    {
        Block<Sample> block (256, main, sidechain);
        host.process (block.pointers.data(), block.frames, withSidechain);
        return block;
    }

    RawClapHost host;
};

std::vector<char> bytesOf (const std::vector<unsigned char>& bytes) { return { bytes.begin(), bytes.end() }; }

// The chunk the VST2 build hands a VST2 host for the same two values, through its own entry.
std::vector<char> vst2ChunkFor (float enable, float gain)
{
   #if defined(_WIN32)
    juce::DynamicLibrary library (TANDREL_VST2_LIBRARY);
   #else
    juce::DynamicLibrary library (builtVst2().fileOrIdentifier);
   #endif
    // The lookup gives null where the symbol can't be found. The empty result then reaches the
    // caller's comparison as a mismatch instead of a crash.
    const auto entry = reinterpret_cast<AEffect* (*) (audioMasterCallback)> (library.getFunction ("VSTPluginMain"));
    if (entry == nullptr)
        return {};
    // The callback runs while the entry is still making the effect, so it uses nothing but the
    // opcode. VST2 plug-ins ask for the host's version there and may refuse a host that answers 0;
    // 2400 stands for VST 2.4, and every other question gets 0.
    auto* effect = entry ([] (AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) -> VstIntPtr { return opcode == audioMasterVersion ? 2400 : 0; });
    if (effect == nullptr)
        return {};
    effect->dispatcher (effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->setParameter (effect, 0, enable);
    effect->setParameter (effect, 1, gain);
    void* chunk = nullptr;
    // Index 0 asks for the whole bank and not a single program. The plug-in keeps ownership of the
    // memory it points `chunk` at.
    const auto size = effect->dispatcher (effect, effGetChunk, 0, 0, &chunk, 0.0f);
    // Copied before effClose, which ends the effect and its chunk with it. If `chunk` is still
    // null the length is taken as 0, so the range is empty whatever size was returned.
    std::vector<char> bytes (static_cast<const char*> (chunk), static_cast<const char*> (chunk) + (chunk != nullptr ? size : 0));
    effect->dispatcher (effect, effClose, 0, 0, nullptr, 0.0f);
    return bytes;
}
} // namespace

TEST_F (RawClap, DescribesOnePlugInUnderItsFixedIdentity)
{
    const auto* descriptor = host.descriptor();
    EXPECT_STREQ (descriptor->id, "com.quillfen-audio.tandrel");
    EXPECT_STREQ (descriptor->name, "Tandrel");
    EXPECT_STREQ (descriptor->vendor, "QUILLFEN-AUDIO");
    EXPECT_STREQ (descriptor->version, "1.1.1");
    EXPECT_TRUE (clap_version_is_compatible (descriptor->clap_version));

    std::vector<std::string> features;
    // CLAP ends the feature list with a null pointer and gives no count.
    for (auto** feature = descriptor->features; feature != nullptr && *feature != nullptr; ++feature)
        features.push_back (*feature);
    // Only the first feature's place is fixed; the others may stand anywhere in the list.
    EXPECT_EQ (features.front(), "audio-effect");
    EXPECT_NE (std::find (features.begin(), features.end(), "mixing"), features.end());
    EXPECT_NE (std::find (features.begin(), features.end(), "utility"), features.end());
    EXPECT_EQ (std::find (features.begin(), features.end(), "instrument"), features.end());

    // One plug-in: a second made by another id is refused.
    EXPECT_FALSE (RawClapHost (builtClap().fileOrIdentifier, {}, "com.quillfen-audio.other").loaded());
}

TEST_F (RawClap, PortsAreTheMainPairAndTheSidechainWithNoNotesAndNoLatency)
{
    const auto* ports = host.extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE (ports, nullptr);
    ASSERT_EQ (ports->count (host.instance(), true), 2u);
    ASSERT_EQ (ports->count (host.instance(), false), 1u);

    struct Expected
    {
        bool input;
        std::uint32_t index;
        const char* name;
        bool main;
        clap_id inPlacePair;
    };
    // The last field names the port of the other direction that may share this port's buffer: main
    // input and output name each other by id 0, while the sidechain has no partner, so a host must
    // not hand its buffer over for output.
    const Expected expected[] = { { true, 0, "Input", true, 0 }, { true, 1, "Sidechain", false, CLAP_INVALID_ID }, { false, 0, "Output", true, 0 } };
    std::vector<clap_id> inputIds;
    for (const auto& e : expected)
    {
        // Zeroed, so that a field the plug-in leaves unset reads as zero and not as leftovers of
        // the previous port.
        clap_audio_port_info_t info {};
        ASSERT_TRUE (ports->get (host.instance(), e.index, e.input, &info));
        EXPECT_STREQ (info.name, e.name);
        EXPECT_EQ ((info.flags & CLAP_AUDIO_PORT_IS_MAIN) != 0, e.main) << e.name;
        EXPECT_NE (info.flags & CLAP_AUDIO_PORT_SUPPORTS_64BITS, 0u) << e.name;
        EXPECT_EQ (info.channel_count, 2u) << e.name;
        EXPECT_STREQ (info.port_type, CLAP_PORT_STEREO) << e.name;
        EXPECT_EQ (info.in_place_pair, e.inPlacePair) << e.name;
        if (e.input)
            inputIds.push_back (info.id);
    }
    // Only the input ids are compared, since CLAP lets an input and an output port share an id.
    EXPECT_NE (inputIds[0], inputIds[1]);

    const auto* notes = host.extension<clap_plugin_note_ports_t> (CLAP_EXT_NOTE_PORTS);
    ASSERT_NE (notes, nullptr);
    EXPECT_EQ (notes->count (host.instance(), true), 0u);
    EXPECT_EQ (notes->count (host.instance(), false), 0u);

    const auto* latency = host.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY);
    ASSERT_NE (latency, nullptr);
    EXPECT_EQ (latency->get (host.instance()), 0u);
}

TEST_F (RawClap, ParametersKeepTheirIdsRangesAndTheFrameworksTexts)
{
    const auto parameters = host.parameters();
    // Fatal, because the loop below indexes both entries.
    ASSERT_EQ (parameters.size(), 2u);

    struct Expected
    {
        clap_id id;
        const char* name;
        bool stepped;
        double defaultValue;
    };
    const Expected expected[] = { { enableId, "Enable", true, 1.0 }, { gainId, "Gain", false, 0.5 } };
    for (size_t index = 0; index < 2; ++index)
    {
        const auto& info = parameters[index];
        const auto& e = expected[index];
        EXPECT_EQ (info.id, e.id) << e.name;
        EXPECT_STREQ (info.name, e.name);
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, e.stepped) << e.name;
        EXPECT_NE (info.flags & CLAP_PARAM_IS_AUTOMATABLE, 0u) << e.name;
        // With a range of 0 to 1, the plug-in's own units are the same numbers as normalised
        // values, which lets the tests pass one number to CLAP and VST2 alike.
        EXPECT_EQ (info.min_value, 0.0) << e.name;
        EXPECT_EQ (info.max_value, 1.0) << e.name;
        EXPECT_EQ (info.default_value, e.defaultValue) << e.name;
        EXPECT_EQ (host.parameterValue (e.id), e.defaultValue) << e.name;
    }

    // The same in every locale a host may run in.
   #if defined(_WIN32)
    for (const char* locale : { "C", "German_Germany.1252", "Japanese_Japan.932" })
   #else
    for (const char* locale : { "C", "de_DE.UTF-8", "ja_JP.UTF-8" })
   #endif
    {
        // German writes a decimal comma: a conversion that followed the process locale would give
        // "0,50" here, and would stop reading "0.25" at the point and return 0.
        const ScopedProcessLocale scoped (locale);
        EXPECT_EQ (host.valueText (gainId, 0.5), "0.50") << locale;
        EXPECT_EQ (host.valueText (gainId, 0.123), "0.12") << locale;
        EXPECT_EQ (host.valueText (enableId, 1.0), "On") << locale;
        EXPECT_EQ (host.valueText (enableId, 0.0), "Off") << locale;
        EXPECT_EQ (host.valueFromText (gainId, "0.25"), 0.25) << locale;
        // A number beyond the range is accepted and clamped: "7" becomes the maximum, 1.0.
        EXPECT_EQ (host.valueFromText (gainId, "7"), 1.0) << locale;
        EXPECT_EQ (host.valueFromText (enableId, "Off"), 0.0) << locale;
        EXPECT_EQ (host.valueFromText (enableId, "On"), 1.0) << locale;
    }

    EXPECT_EQ (host.valueText (0x12345678, 0.5), "");
    // 300 ones make a number of about 1.1e299, still finite as a double, yet this text is refused
    // and not clamped as "7" is.
    EXPECT_FALSE (host.valueFromText (gainId, std::string (300, '1').c_str()));
    // The bytes 0xff and 0xfe never occur in valid UTF-8.
    EXPECT_FALSE (host.valueFromText (gainId, "\xff\xfe"));
}

TEST_F (RawClap, AutomationTakesEffectFromTheStartOfItsBlock)
{
    // A change late in the block still counts for all of it: the block reads each value once.
    host.queueParameter (gainId, 1.0);
    auto block = Block<float> (256, 0.25f, 0.5f);
    host.process (block.pointers.data(), block.frames);
    EXPECT_EQ (host.parameterValue (gainId), 1.0);
    // 7.5 is ten times the 0.75 that the same inputs give at the default gain of 0.5. The first
    // frame of one channel and the last of the other are checked, so the change has to cover the
    // block from end to end.
    EXPECT_EQ (block.samples[0][0], 7.5f);
    EXPECT_EQ (block.samples[1][255], 7.5f);

    host.queueParameter (enableId, 0.0);
    // Gain is still 1.0 from the block before, so 0.25 shows that the main input passes through
    // with neither sidechain nor gain applied.
    EXPECT_EQ (processed (0.25f, 0.5f).samples[0][0], 0.25f);
}

TEST_F (RawClap, WhileInactiveAFlushDeliversTheHostsChanges)
{
    // SetUp has activated the plug-in, and a flush is the route for changes only while it is
    // inactive.
    host.deactivate();
    host.queueParameter (enableId, 0.0);
    host.queueParameter (gainId, 0.75);
    host.flush();
    EXPECT_EQ (host.parameterValue (enableId), 0.0);
    EXPECT_NEAR (host.parameterValue (gainId), 0.75, 1.0e-6);
    EXPECT_TRUE (host.eventsSent().empty()) << "the host's own changes are not sent back";
}

TEST_F (RawClap, ASidechainTheHostDoesNotFeedLeavesTheBlockAsItCame)
{
    // At full gain, any gain applied to the main pair would show in the result. The first block
    // delivers the change, and the value stays in force for the double block after it.
    host.queueParameter (gainId, 1.0);
    const auto single = processed (0.25f, 0.5f, false);
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (single.samples[(size_t) channel], std::vector<float> (256, 0.25f)) << channel;
    const auto twice = processed (0.25, 0.5, false);
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (twice.samples[(size_t) channel], std::vector<double> (256, 0.25)) << channel;
}

TEST_F (RawClap, MixesExactlyWhereTheHostsOutputsAreApartFromItsInputs)
{
    // At default values the result is the plain sum, 0.25 + 0.5 = 0.75. All three are exact in
    // binary, so whole vectors can be compared without a tolerance in both precisions.
    Block<float> single (256, 0.25f, 0.5f);
    host.process (single.pointers.data(), single.frames, true, RawClapHost::Buffers::apart);
    Block<double> twice (256, 0.25, 0.5);
    host.process (twice.pointers.data(), twice.frames, true, RawClapHost::Buffers::apart);
    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_EQ (single.samples[(size_t) channel], std::vector<float> (256, 0.75f)) << channel;
        EXPECT_EQ (twice.samples[(size_t) channel], std::vector<double> (256, 0.75)) << channel;
    }
}

TEST_F (RawClap, StateIsTheBlockEveryFormatStoresAndLoadsInAnyChunks)
{
    // Has to come before any change is queued, while the instance still holds its defaults.
    EXPECT_EQ (host.saveState(), bytesOf (goldenDefaultState()));

    // Byte for byte what the VST2 build stores for the same values.
    host.queueParameter (enableId, 0.0);
    host.queueParameter (gainId, 0.271);
    // The audio is of no interest here; the block is run to deliver the two queued values before
    // the state is saved.
    processed (0.0f, 0.0f);
    const auto saved = host.saveState();
    // 0.271 has no exact binary form, and VST2 takes it as a float while CLAP takes a double.
    // Equal bytes therefore need both to end as the same stored value.
    EXPECT_EQ (saved, vst2ChunkFor (0.0f, 0.271f));

    // One byte a read makes the loader go on until the stream ends, 7 cuts the data at uneven
    // places, and 4096 is loadState's default.
    for (const std::size_t chunk : { (std::size_t) 1, (std::size_t) 7, (std::size_t) 4096 })
    {
        RawClapHost other (builtClap().fileOrIdentifier);
        ASSERT_TRUE (other.loadState (saved, chunk)) << chunk;
        EXPECT_EQ (other.parameterValue (enableId), 0.0) << chunk;
        // Compared with the saving instance and not with 0.271, so rounding on the way into the
        // plug-in does not matter.
        EXPECT_EQ (other.parameterValue (gainId), host.parameterValue (gainId)) << chunk;
        // The host learns the new values by one rescan, not by events of the plug-in's.
        EXPECT_EQ (other.valueRescans(), 1) << chunk;
        // Nothing is queued on this instance; the flush gives the plug-in an occasion to send
        // events, without which the empty list would prove little.
        other.flush();
        EXPECT_TRUE (other.eventsSent().empty()) << chunk;
    }

    // A stream longer than any state of ours is refused, and changes nothing.
    RawClapHost other (builtClap().fileOrIdentifier);
    auto huge = saved;
    // The valid state stays at the front and spaces fill it up to 2,097,152 bytes, so a loader
    // that read only the beginning would accept it. That state has Enable at 0, so the 1.0 below
    // shows that none of it was applied.
    huge.resize (2 << 20, ' ');
    EXPECT_FALSE (other.loadState (huge));
    EXPECT_EQ (other.parameterValue (enableId), 1.0);
}

#if ! defined(_WIN32)
TEST_F (RawClap, ProcessNeitherAllocatesNorLocksInEitherPrecision)
{
    if (! RealtimeGuard::countsAllocations())
        GTEST_SKIP() << "allocations are not counted in sanitizer builds";

    for (const bool sidechain : { true, false })
    {
        Block<float> single (512, 0.25f, 0.5f);
        Block<double> twice (512, 0.25, 0.5);
        // Blocks and queued changes are made before the guard exists, as growing the vectors may
        // allocate and must not be counted.
        host.queueParameter (gainId, 0.6);
        host.queueParameter (enableId, 1.0);
        RealtimeViolations seen;
        {
            RealtimeGuard guard;
            host.process (single.pointers.data(), single.frames, sidechain);
            host.process (twice.pointers.data(), twice.frames, sidechain);
            // Copied out while the guard is alive and checked after it has gone, so that the test
            // framework's own allocations stay out of the measured stretch.
            seen = guard.violations();
        }
        EXPECT_EQ (seen.allocations, 0) << sidechain;
        EXPECT_EQ (seen.locks, 0) << sidechain;
        EXPECT_EQ (seen.waits, 0) << sidechain;
    }
}
#endif
