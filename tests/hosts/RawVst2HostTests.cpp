// The built VST2 library at the level of its binary interface: loaded as a host loads it
// (dlopen, or LoadLibrary in the Windows build of this test under Wine) and driven through
// VSTPluginMain and the effect's dispatcher, as a VST2 host drives it.

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <gtest/gtest.h>

#include "GoldenState.h"
#include "NoCharacterReferences.h"

#ifdef _WIN32
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The constants a host built on the VST 2.4 interface reads, with that interface's numbers:
// the plug-in is built against the same definitions.
static_assert (kVstPinIsActive == 1 && kVstPinIsStereo == 2 && kVstPinUseSpeaker == 4);
// Checked at compile time: a definition with another number stops the build. Host and plug-in are
// built apart and exchange these as bare integers, so a shifted number would be misread without an
// error.
static_assert (kVstAutomationUnsupported == 0 && kVstAutomationWriting == 64 && kVstAutomationReading == 128);
static_assert (kVstProcessLevelUser == 1 && kVstLangEnglish == 1);
static_assert (kSpeakerArrStereoSurround == 2 && kSpeakerArrStereoCenter == 3 && kSpeakerArrStereoSide == 4 && kSpeakerArrStereoCLfe == 5);
static_assert (kSpeakerArr30Cine == 6 && kSpeakerArr30Music == 7 && kSpeakerArr31Cine == 8 && kSpeakerArr31Music == 9);
static_assert (kSpeakerArr40Cine == 10 && kSpeakerArr40Music == 11 && kSpeakerArr41Cine == 12 && kSpeakerArr41Music == 13);
static_assert (kSpeakerArr50 == 14 && kSpeakerArr51 == 15 && kSpeakerArr60Cine == 16 && kSpeakerArr60Music == 17);
static_assert (kSpeakerArr61Cine == 18 && kSpeakerArr61Music == 19 && kSpeakerArr70Cine == 20 && kSpeakerArr70Music == 21);
static_assert (kSpeakerArr71Cine == 22 && kSpeakerArr71Music == 23 && kSpeakerArr80Cine == 24 && kSpeakerArr80Music == 25);
static_assert (kSpeakerArr81Cine == 26 && kSpeakerArr81Music == 27 && kSpeakerArr102 == 28);
static_assert (kSpeakerC == 3 && kSpeakerLfe == 4 && kSpeakerLs == 5 && kSpeakerRs == 6 && kSpeakerLc == 7 && kSpeakerRc == 8);
static_assert (kSpeakerS == 9 && kSpeakerSl == 10 && kSpeakerSr == 11 && kSpeakerTm == 12 && kSpeakerTfl == 13 && kSpeakerTfc == 14);
static_assert (kSpeakerTfr == 15 && kSpeakerTrl == 16 && kSpeakerTrc == 17 && kSpeakerTrr == 18 && kSpeakerLfe2 == 19);
static_assert (kSpeakerUndefined == 0x7fffffff);
static_assert (kVstSmpte24fps == 0 && kVstSmpte25fps == 1 && kVstSmpte2997fps == 2 && kVstSmpte30fps == 3);
static_assert (kVstSmpte2997dfps == 4 && kVstSmpte30dfps == 5 && kVstSmpteFilm16mm == 6 && kVstSmpteFilm35mm == 7);
// The numbers jump from 7 to 10, so the first of these needs a value of its own in the
// enumeration; counting on would give 8.
static_assert (kVstSmpte239fps == 10 && kVstSmpte249fps == 11 && kVstSmpte599fps == 12 && kVstSmpte60fps == 13);

using PluginEntry = AEffect* (*) (audioMasterCallback);

// What hostCallback answers for the host's version, 2400 being VST 2.4. It is a variable so that a
// test can set 0, and it outlives the fixture, so TearDown puts it back.
VstIntPtr hostVstVersion = 2400;

// The plug-in asks for the version while entry still runs, before the test has an effect, so this
// goes by the opcode alone. Rate and block size match what open() sends; 0 stands for a question
// the host does not answer.
VstIntPtr hostCallback (AEffect*, int opcode, int, VstIntPtr, void* const, float)
{
    switch (opcode)
    {
        case audioMasterVersion:       return hostVstVersion;
        case audioMasterGetSampleRate: return 48000;
        case audioMasterGetBlockSize:  return 512;
        default:                       return 0;
    }
}

#ifndef _WIN32
// With TANDREL_INSTALLED_PREFIX (e.g. /usr) the installed package's library is loaded instead.
std::string vst2LibraryPath()
{
    const char* prefix = std::getenv ("TANDREL_INSTALLED_PREFIX");
    // An empty variable counts as unset. With /usr the path is /usr/lib/vst/Tandrel.so.
    return prefix != nullptr && *prefix != 0 ? std::string (prefix) + "/lib/vst/Tandrel.so" : std::string (TANDREL_VST2_LIBRARY);
}
#endif

// Each test gets a new fixture, with no effect yet. SetUp only finds the entry point; a test calls
// open() for a running effect, or entry itself where none is to come back. The library stays
// loaded, so what it holds in static variables carries over between tests in one process.
class RawVst2Host : public ::testing::Test
{
protected:
    void SetUp() override
    {
       #ifdef _WIN32
        // The empty wide literal joined to the macro's makes the whole path wide, as LoadLibraryW
        // needs.
        library = LoadLibraryW (L"" TANDREL_VST2_LIBRARY);
        ASSERT_NE (library, nullptr) << "LoadLibrary failed: " << GetLastError();
        entry = reinterpret_cast<PluginEntry> (reinterpret_cast<void*> (GetProcAddress (static_cast<HMODULE> (library), "VSTPluginMain")));
       #else
        library = dlopen (vst2LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (library, nullptr) << dlerror();
        entry = reinterpret_cast<PluginEntry> (dlsym (library, "VSTPluginMain"));
       #endif
        // A fatal failure in SetUp keeps the test body from running, so tests use entry unchecked.
        // TearDown still runs, hence its test for a null effect.
        ASSERT_NE (entry, nullptr);
    }

    void TearDown() override
    {
        if (effect != nullptr)
            dispatch (effClose);
        hostVstVersion = 2400;
        // The library stays loaded: JUCE's message thread lives on in it.
    }

    // Follows the order a VST2 host keeps: open, then rate and block size while the effect is off,
    // then on with effMainsChanged 1. The rate travels in the float argument, the block size in
    // the integer one.
    void open()
    {
        effect = entry (hostCallback);
        ASSERT_NE (effect, nullptr);
        dispatch (effOpen);
        dispatch (effSetSampleRate, 0, 0, nullptr, 48000.0f);
        dispatch (effSetBlockSize, 0, 512);
        dispatch (effMainsChanged, 0, 1);
    }

    VstIntPtr dispatch (int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    std::string stringAnswer (int opcode)
    {
        // Zeroed first, so an opcode the plug-in leaves unanswered gives an empty string instead
        // of stray bytes.
        char text[256] = {};
        dispatch (opcode, 0, 0, text);
        return text;
    }

    // Each channel has its own signal, so a swapped or lost one shows. At i = 0 the four give 0,
    // 0.125, 0.5 and -0.25, which mix to 0.5 on the left and -0.125 on the right.
    static double varyingInput (int channel, int i)
    {
        switch (channel)
        {
            case 0: return 0.25 * std::sin (0.05 * i);
            case 1: return 0.125;
            case 2: return 0.5;
            default: return -0.25 * std::cos (0.03 * i);
        }
    }

    // Four inputs (main left and right, sidechain left and right) into two outputs.
    template <typename SampleType, typename Process>
    std::vector<std::vector<SampleType>> process (Process processFunction, double (*input) (int channel, int i) = varyingInput)
    {
        constexpr int numSamples = 128;
        std::vector<std::vector<SampleType>> inputs (4, std::vector<SampleType> ((size_t) numSamples));
        for (int channel = 0; channel < 4; ++channel)
            for (int i = 0; i < numSamples; ++i)
                inputs[(size_t) channel][(size_t) i] = (SampleType) input (channel, i);
        // Taken after the conversion to SampleType, so a float test compares with the rounded
        // samples the plug-in really got, not with the doubles they came from. Each call replaces
        // the last one's.
        expectedInputs = { std::vector<double> (inputs[0].begin(), inputs[0].end()), std::vector<double> (inputs[1].begin(), inputs[1].end()),
                           std::vector<double> (inputs[2].begin(), inputs[2].end()), std::vector<double> (inputs[3].begin(), inputs[3].end()) };

        // Filled with 9, which no expected sum reaches, so a sample the plug-in leaves unwritten
        // fails the comparison.
        std::vector<std::vector<SampleType>> outputs (2, std::vector<SampleType> ((size_t) numSamples, (SampleType) 9));
        SampleType* in[] = { inputs[0].data(), inputs[1].data(), inputs[2].data(), inputs[3].data() };
        SampleType* out[] = { outputs[0].data(), outputs[1].data() };
        processFunction (effect, in, out, numSamples);
        return outputs;
    }

    void* library = nullptr;
    PluginEntry entry = nullptr;
    AEffect* effect = nullptr;
    std::vector<std::vector<double>> expectedInputs;
};

VstSpeakerArrangement arrangement (int type, int channels)
{
    VstSpeakerArrangement result {};
    result.type = type;
    result.numChannels = channels;
    return result;
}
} // namespace

TEST_F (RawVst2Host, EffectRecordDescribesThePlugIn)
{
    open();

    EXPECT_EQ (effect->magic, 0x56737450); // 'VstP'
    EXPECT_EQ (effect->uniqueID, 0x58736A63);
    EXPECT_EQ (effect->version, 65793);
    EXPECT_EQ (effect->numPrograms, 1);
    EXPECT_EQ (effect->numParams, 2);
    EXPECT_EQ (effect->numInputs, 4);
    EXPECT_EQ (effect->numOutputs, 2);
    EXPECT_EQ (effect->initialDelay, 0);

    const auto expectedFlags = effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks | effFlagsNoSoundInStop | effFlagsCanDoubleReplacing;
    // The whole word is compared, so a flag too many fails like one missing.
    EXPECT_EQ (effect->flags, expectedFlags);
    EXPECT_EQ (effect->flags & effFlagsIsSynth, 0);
}

TEST_F (RawVst2Host, AnswersTheHostsQuestions)
{
    open();

    EXPECT_EQ (stringAnswer (effGetEffectName), "Tandrel");
    EXPECT_EQ (stringAnswer (effGetProductString), "Tandrel");
    EXPECT_EQ (stringAnswer (effGetVendorString), "QUILLFEN-AUDIO");
    EXPECT_EQ (dispatch (effGetVendorVersion), 65793);
    EXPECT_EQ (dispatch (effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ (dispatch (effGetTailSize), 0);
    EXPECT_EQ (dispatch (effGetNumMidiInputChannels), 0);
    EXPECT_EQ (dispatch (effGetNumMidiOutputChannels), 0);

    char name[64] = {};
    dispatch (effGetParamName, 0, 0, name);
    EXPECT_STREQ (name, "Enable");
    // The buffer still holds Enable, so this also shows that the plug-in ends its text with a
    // zero: without it the result would read Gainle.
    dispatch (effGetParamName, 1, 0, name);
    EXPECT_STREQ (name, "Gain");
    EXPECT_FLOAT_EQ (effect->getParameter (effect, 1), 0.5f);

    // 1 is yes and -1 a definite no; 0 would leave the host not knowing.
    const std::pair<const char*, VstIntPtr> canDo[] = {
        { "receiveVstMidiEvent", -1 }, { "receiveVstEvents", -1 }, { "sendVstMidiEvent", -1 }, { "sendVstEvents", -1 },
        { "bypass", 1 },              { "receiveVstTimeInfo", 1 },
    };
    for (const auto& [question, answer] : canDo)
        EXPECT_EQ (dispatch (effCanDo, 0, 0, const_cast<char*> (question)), answer) << question;
}

// Hosts pair stereo channels and trust the speaker arrangement by these flags: active (1),
// first of a stereo pair (2), arrangement valid (4).
TEST_F (RawVst2Host, PinPropertiesDescribeTwoStereoPairsInAndOneOut)
{
    open();

    struct Pin
    {
        int opcode, index, flags;
    };

    // The first pin of a pair has 1 + 2 + 4 = 7, the second 1 + 4 = 5. Inputs 0 and 1 are the main
    // pair, 2 and 3 the sidechain.
    const Pin pins[] = { { effGetInputProperties, 0, 1 | 2 | 4 }, { effGetInputProperties, 1, 1 | 4 },
                         { effGetInputProperties, 2, 1 | 2 | 4 }, { effGetInputProperties, 3, 1 | 4 },
                         { effGetOutputProperties, 0, 1 | 2 | 4 }, { effGetOutputProperties, 1, 1 | 4 } };

    for (const auto& pin : pins)
    {
        VstPinProperties properties {};
        ASSERT_EQ (dispatch (pin.opcode, pin.index, 0, &properties), 1) << pin.opcode << " " << pin.index;
        EXPECT_EQ (properties.flags, pin.flags) << pin.opcode << " " << pin.index;
        EXPECT_EQ (properties.arrangementType, 1) << "stereo, for " << pin.opcode << " " << pin.index;
        EXPECT_NE (properties.label[0], 0);
    }

    // Index 4 is one past the last input, and 0 says there is no such pin.
    VstPinProperties beyond {};
    EXPECT_EQ (dispatch (effGetInputProperties, 4, 0, &beyond), 0);
}

TEST_F (RawVst2Host, AcceptsOnlyMatchingMonoOrStereoArrangements)
{
    open();

    struct Case
    {
        const char* description;
        VstSpeakerArrangement input, output;
        VstIntPtr accepted;
    };

    const Case cases[] = {
        { "mono in, mono out", arrangement (kSpeakerArrMono, 1), arrangement (kSpeakerArrMono, 1), 1 },
        { "stereo in, mono out", arrangement (kSpeakerArrStereo, 2), arrangement (kSpeakerArrMono, 1), 0 },
        { "stereo in, stereo out", arrangement (kSpeakerArrStereo, 2), arrangement (kSpeakerArrStereo, 2), 1 },
    };

    // Copied for each pass, as the dispatcher takes pointers to non-const. The input arrangement's
    // address travels in the integer argument, the output's in ptr.
    for (auto testCase : cases)
        EXPECT_EQ (dispatch (effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr> (&testCase.input), &testCase.output), testCase.accepted)
            << testCase.description;
}

TEST_F (RawVst2Host, MixesInputsThreeAndFourIntoTheMainPair)
{
    open();
    dispatch (effStartProcess);

    // No parameter is set before this, so the plain sums below hold for the defaults, among them
    // the gain of 0.5.
    const auto floats = process<float> (effect->processReplacing);
    for (size_t i = 0; i < 128; ++i)
    {
        // Added in double and rounded once to float, which gives the same value as adding the two
        // floats directly, so the test can ask for exact equality.
        ASSERT_EQ (floats[0][i], (float) (expectedInputs[0][i] + expectedInputs[2][i])) << i;
        ASSERT_EQ (floats[1][i], (float) (expectedInputs[1][i] + expectedInputs[3][i])) << i;
    }

    const auto doubles = process<double> (effect->processDoubleReplacing);
    for (size_t i = 0; i < 128; ++i)
    {
        ASSERT_EQ (doubles[0][i], expectedInputs[0][i] + expectedInputs[2][i]) << i;
        ASSERT_EQ (doubles[1][i], expectedInputs[1][i] + expectedInputs[3][i]) << i;
    }

    // Main 0.25 and sidechain 0.5 at 0 dB: exactly 0.75, in either precision.
    const auto steady = [] (int channel, int) { return channel < 2 ? 0.25 : 0.5; };
    // All three values are exact in binary, and a constant input would also show a gain that still
    // moves within the block.
    for (const auto& channel : process<float> (effect->processReplacing, steady))
        EXPECT_EQ (channel, std::vector<float> (128, 0.75f));
    for (const auto& channel : process<double> (effect->processDoubleReplacing, steady))
        EXPECT_EQ (channel, std::vector<double> (128, 0.75));
}

TEST_F (RawVst2Host, HostBypassPassesTheMainInput)
{
    open();
    dispatch (effStartProcess);
    EXPECT_EQ (dispatch (effSetBypass, 0, 1), 1);

    const auto outputs = process<float> (effect->processReplacing);
    for (size_t i = 0; i < 128; ++i)
    {
        // The sidechain carries a signal here too, so the main samples alone show that the mixing
        // has stopped.
        ASSERT_EQ (outputs[0][i], (float) expectedInputs[0][i]) << i;
        ASSERT_EQ (outputs[1][i], (float) expectedInputs[1][i]) << i;
    }
}

TEST_F (RawVst2Host, HostWithoutAVersionGetsNoEffect)
{
    // Set before entry, which asks for the version through the callback. The fixture's effect
    // stays null, so TearDown closes nothing; open() would fail the test, as it expects an effect.
    hostVstVersion = 0;
    EXPECT_EQ (entry (hostCallback), nullptr);
}

TEST_F (RawVst2Host, StateChunkSavesAndRestoresBothParameters)
{
    open();

    const auto savedChunk = [this]
    {
        void* chunk = nullptr;
        // The plug-in points chunk at memory of its own and returns the size in bytes. The copy
        // keeps the saved state as it was, whatever later calls do to that memory.
        const auto size = dispatch (effGetChunk, 0, 0, &chunk);
        return chunk != nullptr && size > 0 ? std::string (static_cast<const char*> (chunk), (size_t) size) : std::string();
    };

    // A new instance: the 93-byte block, the same on every platform.
    const auto golden = goldenDefaultState();
    EXPECT_EQ (savedChunk(), std::string (golden.begin(), golden.end()));

    effect->setParameter (effect, 0, 0.0f);
    effect->setParameter (effect, 1, 0.25f);
    const auto saved = savedChunk();
    ASSERT_EQ (saved.substr (0, 4), "VC2!");

    // Changed between saving and restoring, so the values read back must come from the chunk.
    effect->setParameter (effect, 0, 1.0f);
    effect->setParameter (effect, 1, 0.9f);
    dispatch (effSetChunk, 0, (VstIntPtr) saved.size(), const_cast<char*> (saved.data()));
    EXPECT_EQ (effect->getParameter (effect, 0), 0.0f);
    EXPECT_FLOAT_EQ (effect->getParameter (effect, 1), 0.25f);
}

// Saved texts a host may hand back from a project someone sent: references to what is no
// character, which the framework's reader would store as broken UTF-8 that later copies
// overrun. Refused whole; the instance keeps its values (and, under AddressSanitizer, no
// access strays outside its block).
TEST_F (RawVst2Host, StateChunksWithReferencesToWhatIsNoCharacterAreRefused)
{
    open();
    effect->setParameter (effect, 0, 1.0f);
    effect->setParameter (effect, 1, 0.25f);

    std::vector<std::string> chunks { NoCharacterReferences::craftedStateBlock() };
    for (const auto& reference : NoCharacterReferences::withAndWithoutTheirEnd())
    {
        // Twelve characters after it, so that a decimal reference without its ';' is one.
        const std::string text = "<MYPLUGINSETTINGS dbMain=\"" + reference + "\" dbEnable=\"0.9000000000\"/>";
        // The length fits one byte as long as the text stays under 256 characters. The three zero
        // bytes after it make a four-byte number, lowest byte first: 60 characters of text give
        // 60, 0, 0, 0 and, with the mark and the closing zero, a chunk of 69 bytes.
        const auto length = static_cast<char> (text.size());
        chunks.push_back (std::string ("VC2!", 4) + length + std::string (3, '\0') + text + std::string (1, '\0'));
    }

    for (auto& chunk : chunks)
    {
        // The chunks go to the same instance one after another, so its values must outlast each of
        // them. The failure messages skip the eight header bytes and show the text.
        dispatch (effSetChunk, 0, (VstIntPtr) chunk.size(), chunk.data());
        EXPECT_EQ (effect->getParameter (effect, 0), 1.0f) << chunk.substr (8);
        EXPECT_FLOAT_EQ (effect->getParameter (effect, 1), 0.25f) << chunk.substr (8);
    }
}
