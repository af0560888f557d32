// A stand-in AAX host: loads the AAX bundle's library as a host does, calls its ACF entry points
// in a host's order and checks what an AAX host sees of the plug-in: the package, the effect,
// its two components, the processor that registration builds, and instances of each component
// processing audio through the wrapper's algorithm callback, with their view's meters, their
// chunk and their parameters.
// The host side of the stand-in kit (cmake/aax-standin/) is what it is written against.

#include <ACF/ACFPlugIn.h>
#include <AAX_CString.h>
#include <AAX_ICollection.h>
#include <AAX_IEffectGUI.h>
#include <AAX_IEffectParameters.h>

#include "GoldenState.h"
#include "WindowsTestSupport.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// The plug-in's codes as a host stores them.
constexpr AAX_CPropertyValue manufacturerCode = 0x4d616e75; // 'Manu'
constexpr AAX_CPropertyValue productCode = 0x58736a63;      // 'Xsjc'

// The framework's plug-in IDs for a main bus pair: 'jcaa' (native) or 'jyaa' (AudioSuite) plus
// the pair's place in its list of layouts (mono 1, stereo 2), input first.
struct ExpectedComponent
{
    const char* name;
    AAX_EStemFormat stems;
    int mainChannels;
    AAX_CPropertyValue nativeID, audioSuiteID;
};

// Kept in the order in which the effect lists its components, since the tests use one index for
// both. The place in the framework's list is added to each of the two last characters: for stereo,
// 0x6a636161 + 0x0202 = 0x6a636363, so 'jcaa' becomes 'jccc'.
const ExpectedComponent expectedComponents[] = {
    { "MonoToMono", AAX_eStemFormat_Mono, 1, 0x6a636161 + 0x0101, 0x6a796161 + 0x0101 },
    { "StereoToStereo", AAX_eStemFormat_Stereo, 2, 0x6a636161 + 0x0202, 0x6a796161 + 0x0202 },
};

// GoogleTest finds this by the argument's namespace, so it has to stay beside the struct; without
// it a failing parameter prints as raw bytes.
void PrintTo (const ExpectedComponent& component, std::ostream* out) { *out << component.name; }

int threadsOfThisProcess()
{
    int count = 0;
    // This kind of snapshot takes in the threads of the whole system whatever process ID is
    // passed, hence the comparison with the owner's ID below.
    const auto snapshot = CreateToolhelp32Snapshot (TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry {};
    // Thread32First fails if the size is not filled in beforehand, and the count would then be 0.
    entry.dwSize = sizeof (entry);
    for (auto more = Thread32First (snapshot, &entry); more; more = Thread32Next (snapshot, &entry))
        count += entry.th32OwnerProcessID == GetCurrentProcessId() ? 1 : 0;
    CloseHandle (snapshot);
    return count;
}

template <typename Proc>
Proc entryPoint (HMODULE library, const char* name)
{
    // The detour through void* can keep the compiler from warning of a cast between unrelated
    // function types. A name the library does not export gives null, which complete() reports.
    return reinterpret_cast<Proc> (reinterpret_cast<void*> (GetProcAddress (library, name)));
}

// The library loaded once for the whole run, as a host keeps it; each test starts it up and
// shuts it down again.
struct AaxLibrary
{
    // The empty wide literal turns the path from the build into a wide string by joining the two.
    // module is declared first and so is set before the look-ups that use it.
    AaxLibrary()
        : module (LoadLibraryW (L"" TANDREL_AAX_MODULE)),
          startup (entryPoint<ACFStartupProc> (module, "ACFStartup")),
          shutdown (entryPoint<ACFShutdownProc> (module, "ACFShutdown")),
          sdkVersion (entryPoint<ACFGetSDKVersionProc> (module, "ACFGetSDKVersion")),
          registerPlugin (entryPoint<ACFRegisterPluginProc> (module, "ACFRegisterPlugin")),
          registerComponent (entryPoint<ACFRegisterComponentProc> (module, "ACFRegisterComponent")),
          classFactory (entryPoint<ACFGetClassFactoryProc> (module, "ACFGetClassFactory")),
          canUnloadNow (entryPoint<ACFCanUnloadNowProc> (module, "ACFCanUnloadNow"))
    {
    }

    bool complete() const
    {
        return startup != nullptr && shutdown != nullptr && sdkVersion != nullptr && registerPlugin != nullptr
               && registerComponent != nullptr && classFactory != nullptr && canUnloadNow != nullptr;
    }

    HMODULE module;
    ACFStartupProc startup;
    ACFShutdownProc shutdown;
    ACFGetSDKVersionProc sdkVersion;
    ACFRegisterPluginProc registerPlugin;
    ACFRegisterComponentProc registerComponent;
    ACFGetClassFactoryProc classFactory;
    ACFCanUnloadNowProc canUnloadNow;
};

AaxLibrary& aaxLibrary()
{
    // Loaded at the first call, from the first test's SetUp, and never freed by this code, so
    // whatever the library keeps in its globals carries over from test to test.
    static AaxLibrary library;
    return library;
}

class StandInAaxHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (aaxLibrary().module, nullptr) << "LoadLibrary failed: " << GetLastError();
        ASSERT_TRUE (aaxLibrary().complete()) << "an ACF entry point is missing";
        ASSERT_EQ (aaxLibrary().startup (nullptr), ACF_OK);
        uint64_t version = 0;
        ASSERT_EQ (aaxLibrary().sdkVersion (&version), ACF_OK);
        EXPECT_NE (version, 0u);
    }

    // Runs after the test's body has returned, so a ComponentInstance local to it has already been
    // destroyed; one that leaked should keep the library from reporting that it can be unloaded.
    void TearDown() override
    {
        // Every instance and view made through the factories is gone.
        EXPECT_EQ (aaxLibrary().canUnloadNow (nullptr), ACF_OK);
        EXPECT_EQ (aaxLibrary().shutdown (nullptr), ACF_OK);
    }

    // Registration: the package, then its one effect.
    void describe()
    {
        ASSERT_EQ (aaxLibrary().registerPlugin (nullptr, &package), ACF_OK);
        ASSERT_NE (package, nullptr);
        ASSERT_EQ (aaxLibrary().registerComponent (nullptr, 0, &effect), ACF_OK);
        ASSERT_NE (effect, nullptr);
    }

    // Both are null until describe() has run. The fixture reads through them and never deletes
    // them.
    const AAX_ICollection* package = nullptr;
    const AAX_IEffectDescriptor* effect = nullptr;
};

class NoVendorHost : public StandInAaxHost
{
protected:
    void SetUp() override
    {
        // Has to be set before describe(): registration builds a processor, whose background tasks
        // use this address. It is a loopback address, so the tests that are not about the vendor
        // send nothing to it beyond this machine.
        SetEnvironmentVariableA ("TANDREL_VENDOR_URL", "http://127.0.0.1:1");
        StandInAaxHost::SetUp();
        describe();
    }
};

AAX_CPropertyValue property (const AAX_IPropertyMap& map, AAX_EProperty id)
{
    // Stays -1 if the property is missing; the failure is recorded and the caller's comparison
    // goes on with that value.
    AAX_CPropertyValue value = -1;
    EXPECT_TRUE (map.GetProperty (id, &value)) << "no property " << id;
    return value;
}

int fieldsOfKind (const AAX_IComponentDescriptor& component, AAX_EFieldKind kind)
{
    int count = 0;
    for (int32_t i = 0; i < component.GetFieldCount(); ++i)
        count += component.GetField (i).kind == kind ? 1 : 0;
    return count;
}
} // namespace

TEST_F (NoVendorHost, RegistersThePackageWithOneDynamicsEffect)
{
    EXPECT_STREQ (package->GetManufacturerName(), "QUILLFEN-AUDIO");
    ASSERT_EQ (package->GetPackageNameCount(), 2);
    EXPECT_STREQ (package->GetPackageName (0), "Tandrel");
    EXPECT_STREQ (package->GetPackageName (1), "Tandrel");
    // 65793 is 0x010101, version 1.1.1 with one byte for each part: 1 * 65536 + 1 * 256 + 1.
    EXPECT_EQ (package->GetPackageVersion(), 65793u);

    ASSERT_EQ (package->GetEffectCount(), 1);
    EXPECT_STREQ (package->GetEffectID (0), "com.quillfen-audio.Tandrel");
    const AAX_IEffectDescriptor* second = nullptr;
    // The only effect is at index 0, so a request for index 1 has to be refused rather than
    // answered with the same effect again.
    EXPECT_NE (aaxLibrary().registerComponent (nullptr, 1, &second), ACF_OK);

    ASSERT_EQ (effect->GetNameCount(), 1);
    EXPECT_STREQ (effect->GetName (0), "Tandrel");
    EXPECT_EQ (effect->GetCategories(), (uint32_t) AAX_ePlugInCategory_Dynamics);
    EXPECT_EQ (effect->GetCategories(), 2u);
    EXPECT_EQ (effect->GetMeterCount(), 0) << "meters";
    EXPECT_EQ (effect->GetResourceCount(), 0) << "a page table";
    EXPECT_NE (effect->GetProcPtr (kAAX_ProcPtrID_Create_EffectParameters), nullptr);
    EXPECT_NE (effect->GetProcPtr (kAAX_ProcPtrID_Create_EffectGUI), nullptr);
}

TEST_F (NoVendorHost, OffersMonoAndStereoComponentsEachWithAMonoSidechain)
{
    ASSERT_EQ (effect->GetComponentCount(), (int32_t) std::size (expectedComponents));
    for (int32_t c = 0; c < effect->GetComponentCount(); ++c)
    {
        const auto& expected = expectedComponents[c];
        SCOPED_TRACE (expected.name);
        const auto& component = *effect->GetComponent (c);
        ASSERT_NE (component.GetProcessProcNative(), nullptr);
        const auto& properties = *component.GetProcessProperties();

        // Nine properties, each with its value; the count checked after the loop then rules out a
        // tenth that is not listed here.
        const std::pair<AAX_EProperty, AAX_CPropertyValue> table[] = {
            { AAX_eProperty_ManufacturerID, manufacturerCode },
            { AAX_eProperty_ProductID, productCode },
            { AAX_eProperty_CanBypass, 1 },
            { AAX_eProperty_InputStemFormat, expected.stems },
            { AAX_eProperty_OutputStemFormat, expected.stems },
            { AAX_eProperty_PlugInID_Native, expected.nativeID },
            { AAX_eProperty_PlugInID_AudioSuite, expected.audioSuiteID },
            { AAX_eProperty_Constraint_MultiMonoSupport, 1 },
            { AAX_eProperty_SupportsSideChainInput, 1 },
        };
        for (const auto& [id, value] : table)
            EXPECT_EQ (property (properties, id), value) << "property " << id;
        EXPECT_EQ (properties.GetPropertyCount(), (int32_t) std::size (table)) << "properties besides these";

        // The context's fields, without gaps: audio in and out, the buffer length, the bypass
        // port, the sidechain, and private data; no MIDI node, no meter taps, no aux outputs.
        EXPECT_EQ (fieldsOfKind (component, AAX_eFieldKind_AudioIn), 1);
        EXPECT_EQ (fieldsOfKind (component, AAX_eFieldKind_AudioOut), 1);
        EXPECT_EQ (fieldsOfKind (component, AAX_eFieldKind_AudioBufferLength), 1);
        EXPECT_EQ (fieldsOfKind (component, AAX_eFieldKind_SideChainIn), 1);
        EXPECT_EQ (fieldsOfKind (component, AAX_eFieldKind_DataInPort), 1);
        EXPECT_EQ (fieldsOfKind (component, AAX_eFieldKind_MIDINode), 0);
        EXPECT_EQ (fieldsOfKind (component, AAX_eFieldKind_Meters), 0);
        EXPECT_EQ (component.GetAuxOutputCount(), 0);
        // With every index inside the range and as many marks as fields, each slot is described
        // exactly once. Three fields numbered 0, 1 and 1 would leave slot 2 unmarked and count 2
        // instead of 3. layOutContext relies on this when it indexes slots by field.index.
        std::vector<bool> present ((size_t) component.GetFieldCount(), false);
        for (int32_t i = 0; i < component.GetFieldCount(); ++i)
        {
            const auto field = component.GetField (i);
            ASSERT_TRUE (field.index >= 0 && field.index < component.GetFieldCount()) << "a gap before field " << field.index;
            present[(size_t) field.index] = true;
            if (field.kind == AAX_eFieldKind_DataInPort)
            {
                EXPECT_EQ (field.size, 4u) << "the bypass port";
            }
        }
        EXPECT_EQ (std::count (present.begin(), present.end(), true), component.GetFieldCount()) << "a field described twice";
    }
}

// Registration builds one complete processor, which starts the background tasks as any instance
// does (usage event 1 from the AAX build: p=16), and deletes it before it returns.
TEST_F (StandInAaxHost, RegistrationBuildsOneProcessorAndDeletesIt)
{
    // This test derives from the plain fixture, where nothing is registered yet, because the
    // vendor has to exist and the variable has to be set before describe() builds the processor.
    LoopbackVendor vendor;
    SetEnvironmentVariableA ("TANDREL_VENDOR_URL", vendor.baseUrl().c_str());
    DeleteFileW (usageSettingsFile().c_str()); // event 1 goes out once a day per settings file

    // Compared straight after describe(): the processor's background threads must have ended by
    // the time registration returns, not some time later.
    const auto threadsBefore = threadsOfThisProcess();
    describe();
    EXPECT_EQ (threadsOfThisProcess(), threadsBefore) << "a thread of the registration's processor outlived it";
    EXPECT_TRUE (vendor.waitFor ("GET /tandrel_update.php?v=1.1.1", std::chrono::seconds (60)));
    EXPECT_TRUE (vendor.waitFor ("POST /api/log.php", std::chrono::seconds (60)));

    int updateChecks = 0;
    std::vector<std::string> events;
    // The waits above prove at least one request of each kind; counting them all shows that there
    // was no second.
    for (const auto& request : vendor.requests())
    {
        updateChecks += request.line == "GET /tandrel_update.php?v=1.1.1" ? 1 : 0;
        if (request.line == "POST /api/log.php")
            events.push_back (request.body);
    }
    EXPECT_EQ (updateChecks, 1);
    ASSERT_EQ (events.size(), 1u);
    const std::string ending = "&ac=1&p=16";
    // Guards the subtraction below: sizes are unsigned, so a body of 5 characters less the
    // ending's 10 would wrap to a huge position and substr would throw.
    ASSERT_GE (events[0].size(), ending.size());
    EXPECT_EQ (events[0].substr (events[0].size() - ending.size()), ending) << events[0];
    // The variable belongs to the process and outlives this test, while vendor ends with it, so
    // the variable is pointed elsewhere.
    SetEnvironmentVariableA ("TANDREL_VENDOR_URL", "http://127.0.0.1:1");
}

namespace
{
// What the host answers an instance: its component's stems at 48 kHz, not in AudioSuite; it
// keeps the packets the instance posts for the context's data-in ports.
class HostController final : public AAX_IController
{
public:
    explicit HostController (AAX_EStemFormat componentStems) : stems (componentStems) {}

    AAX_Result GetSampleRate (AAX_CSampleRate* rate) const override { *rate = 48000.0; return AAX_SUCCESS; }
    AAX_Result GetInputStemFormat (AAX_EStemFormat* format) const override { *format = stems; return AAX_SUCCESS; }
    AAX_Result GetOutputStemFormat (AAX_EStemFormat* format) const override { *format = stems; return AAX_SUCCESS; }
    AAX_Result GetIsAudioSuite (AAX_CBoolean* isAudioSuite) const override { *isAudioSuite = 0; return AAX_SUCCESS; }
    AAX_Result SetSignalLatency (int32_t samples) override { latency = samples; return AAX_SUCCESS; }

    // Copies the bytes, so the sender's buffer need not last. A later packet for the same field
    // replaces the earlier one, and ComponentInstance::process delivers what is kept here before
    // each call.
    AAX_Result PostPacket (AAX_CFieldIndex field, const void* data, uint32_t size) override
    {
        const auto* bytes = static_cast<const char*> (data);
        packets[field].assign (bytes, bytes + size);
        return AAX_SUCCESS;
    }

    AAX_EStemFormat stems;
    // Starts at -1, so that the 0 a test expects can only come from a call of SetSignalLatency.
    int32_t latency = -1;
    std::map<AAX_CFieldIndex, std::vector<char>> packets;
};

// One instance of a component, made through the effect's class factory and initialised as a
// host does, with the algorithm context laid out from the component's fields.
class ComponentInstance
{
public:
    // A constructor cannot use the fatal assertions, so a failed step only leaves ready() false,
    // and each test asserts that before it goes on. The order matters: Initialize hands over the
    // controller, layOutContext then needs an initialised object for its private data, and
    // GenerateCoefficients has the first packets posted.
    ComponentInstance (const AAX_IComponentDescriptor& descriptor, const ExpectedComponent& expected)
        : controller (expected.stems), component (descriptor), mainChannels (expected.mainChannels)
    {
        const acfCLSID parametersClass { 0, kAAX_ProcPtrID_Create_EffectParameters };
        IACFClassFactory* factory = nullptr;
        void* object = nullptr;
        if (aaxLibrary().classFactory (nullptr, &parametersClass, &factory) != ACF_OK || factory->CreateInstance (&object) != ACF_OK)
            return;
        parameters = static_cast<AAX_IEffectParameters*> (object);
        initialised = parameters->Initialize (&controller) == AAX_SUCCESS;
        layOutContext();
        // The host connects a source to the sidechain input, then sends the parameters' packets.
        parameters->NotificationReceived (AAX_eNotificationEvent_SideChainBeingConnected, nullptr, 0);
        parameters->GenerateCoefficients();
    }

    // Runs before the members are destroyed, so the controller that Initialize was given is still
    // there while the parameters shut down.
    ~ComponentInstance()
    {
        if (parameters != nullptr)
        {
            parameters->Uninitialize();
            delete parameters;
        }
    }

    bool ready() const { return parameters != nullptr && initialised; }

    void set (AAX_CParamID identifier, double value)
    {
        EXPECT_EQ (parameters->SetParameterNormalizedValue (identifier, value), AAX_SUCCESS) << identifier;
        parameters->GenerateCoefficients();
    }

    double value (AAX_CParamID identifier) const
    {
        // No normalised value is negative, so a read that fails cannot pass for a real result.
        double result = -1.0;
        EXPECT_EQ (parameters->GetParameterNormalizedValue (identifier, &result), AAX_SUCCESS) << identifier;
        return result;
    }

    // One call of the component's process procedure: the main channels and the mono sidechain
    // in, the main channels out.
    std::vector<std::vector<float>> process (const std::vector<std::vector<float>>& main, const std::vector<float>& sidechain)
    {
        // The sidechain's length sets the block's; each main channel must be as long. The context
        // holds the address of bufferLength, so writing the member is enough.
        bufferLength = (int32_t) sidechain.size();
        // Filled with a value none of the tests' signals reaches, so that samples the callback
        // leaves unwritten show up.
        std::vector<std::vector<float>> outputs (main.size(), std::vector<float> (sidechain.size(), 9.0f));
        for (size_t channel = 0; channel < main.size(); ++channel)
        {
            inputPointers[channel] = const_cast<float*> (main[channel].data());
            outputPointers[channel] = outputs[channel].data();
        }
        // Placed right after the main channels, where sidechainIndex points. main must have
        // mainChannels entries, as inputPointers has room for just one more.
        inputPointers[main.size()] = const_cast<float*> (sidechain.data());
        // Each packet is copied into the port of its field, cut to the port's size; a packet for a
        // field that is no data-in port is dropped.
        for (const auto& [field, packet] : controller.packets)
            if (auto port = ports.find (field); port != ports.end())
                std::memcpy (port->second.data(), packet.data(), std::min (packet.size(), port->second.size()));

        // The callback takes a range of contexts as two pointers, the second one past the end;
        // here the range holds a single context.
        void* const instances[] = { slots.data() };
        component.GetProcessProcNative() (instances, instances + 1);
        return outputs;
    }

    AAX_IEffectParameters* parameters = nullptr;
    HostController controller;

private:
    void layOutContext()
    {
        slots.assign ((size_t) component.GetFieldCount(), nullptr);
        // Sized once and only written through afterwards: slots keeps the address of each vector's
        // data, which growing the vector could invalidate.
        inputPointers.assign ((size_t) mainChannels + 1, nullptr);
        outputPointers.assign ((size_t) mainChannels, nullptr);
        sidechainIndex = mainChannels; // the sidechain's channel follows the main ones
        for (int32_t i = 0; i < component.GetFieldCount(); ++i)
        {
            const auto field = component.GetField (i);
            auto& slot = slots[(size_t) field.index];
            switch (field.kind)
            {
                case AAX_eFieldKind_AudioIn:           slot = inputPointers.data(); break;
                case AAX_eFieldKind_AudioOut:          slot = outputPointers.data(); break;
                case AAX_eFieldKind_AudioBufferLength: slot = &bufferLength; break;
                case AAX_eFieldKind_SideChainIn:       slot = &sidechainIndex; break;
                // The port lives in a map, whose elements do not move when others are added, so
                // the address stored in the slot stays good. It holds zero bytes until a packet is
                // delivered.
                case AAX_eFieldKind_DataInPort:        slot = (ports[field.index] = std::vector<char> (field.size, 0)).data(); break;
                case AAX_eFieldKind_PrivateData:
                {
                    // Private data holds the instance's own objects: aligned as any object.
                    auto& block = privateData[field.index];
                    // Rounded up to whole elements: with elements of 16 bytes, 40 bytes make (40 +
                    // 15) / 16 = 3 elements, or 48 bytes.
                    block.assign ((field.size + sizeof (std::max_align_t) - 1) / sizeof (std::max_align_t), {});
                    slot = block.data();
                    EXPECT_EQ (parameters->ResetFieldData (field.index, block.data(), field.size), AAX_SUCCESS);
                    break;
                }
                case AAX_eFieldKind_Meters:
                case AAX_eFieldKind_MIDINode:
                    ADD_FAILURE() << "a field the plug-in should not have: " << field.kind;
                    break;
            }
        }
    }

    const AAX_IComponentDescriptor& component;
    int mainChannels;
    bool initialised = false;
    std::vector<void*> slots;
    std::vector<float*> inputPointers, outputPointers;
    // slots points at these members and into the vectors above, so an instance has to stay where
    // it was built; a copy's slots would still point into the original.
    int32_t bufferLength = 0, sidechainIndex = 0;
    std::map<AAX_CFieldIndex, std::vector<char>> ports;
    std::map<AAX_CFieldIndex, std::vector<std::max_align_t>> privateData;
};

// NoVendorHost is already a GoogleTest fixture, so the parameter comes in through
// WithParamInterface rather than a second fixture base.
class ComponentHost : public NoVendorHost, public ::testing::WithParamInterface<ExpectedComponent>
{
protected:
    const AAX_IComponentDescriptor& componentOf (const ExpectedComponent& expected)
    {
        // The loop ends only at a match, so expected has to be an entry of expectedComponents, as
        // it is for parameters taken from that table.
        int32_t index = 0;
        while (std::strcmp (expectedComponents[index].name, expected.name) != 0)
            ++index;
        return *effect->GetComponent (index);
    }
};

std::string componentName (const ::testing::TestParamInfo<ExpectedComponent>& info) { return info.param.name; }

// Kinds 0 and 1 feed the main channels and 2 the sidechain; the three differ, so swapped channels
// would show. None goes beyond 0.25, so a mix at factor 10 stays within 5.
std::vector<float> signal (int kind, size_t length)
{
    std::vector<float> samples (length);
    for (size_t i = 0; i < length; ++i)
        samples[i] = kind == 0 ? (float) (0.25 * std::sin (0.05 * (double) i))
                   : kind == 1 ? 0.125f
                               : (float) (-0.25 * std::cos (0.03 * (double) i));
    return samples;
}

std::string text (const AAX_IEffectParameters& parameters, AAX_CParamID identifier, double value)
{
    AAX_CString result;
    EXPECT_EQ (parameters.GetParameterStringFromValue (identifier, value, &result, 32), AAX_SUCCESS);
    return result.Get();
}
} // namespace

TEST_P (ComponentHost, MixesTheMonoSidechainIntoEveryMainChannelThroughTheAlgorithmCallback)
{
    const auto& expected = GetParam();
    ComponentInstance instance (componentOf (expected), expected);
    ASSERT_TRUE (instance.ready());
    EXPECT_EQ (instance.controller.latency, 0);

    constexpr size_t length = 256;
    std::vector<std::vector<float>> main;
    for (int channel = 0; channel < expected.mainChannels; ++channel)
        main.push_back (signal (channel, length));
    const auto sidechain = signal (2, length);

    // Each output sample against the main input and the sidechain, for one factor or none.
    const auto check = [&] (const std::vector<std::vector<float>>& outputs, bool mixed, double factor, const char* what)
    {
        // The fatal checks inside leave only this lambda, so after a mismatch the remaining steps
        // of the test still run.
        SCOPED_TRACE (what);
        ASSERT_EQ (outputs.size(), main.size());
        for (size_t channel = 0; channel < main.size(); ++channel)
            for (size_t i = 0; i < length; ++i)
            {
                // The sum is formed and scaled in double and rounded once, and the comparison is
                // exact. Without mixing the input must come back unchanged, so the factor is not
                // used.
                const auto wanted = mixed ? (float) (((double) sidechain[i] + (double) main[channel][i]) * factor) : main[channel][i];
                ASSERT_EQ (outputs[channel][i], wanted) << "channel " << channel << ", sample " << i;
            }
    };

    check (instance.process (main, sidechain), true, 1.0, "a new instance: gain 0 dB");
    instance.set ("dbMain", 1.0);
    check (instance.process (main, sidechain), true, 10.0, "gain +20 dB");
    instance.set ("dbEnable", 0.0);
    // The gain is still at +20 dB here, so a gain that leaked into the unmixed path would show.
    check (instance.process (main, sidechain), false, 0.0, "switched off");
    instance.set ("dbEnable", 1.0);
    // The bypass has a data-in port of its own in the context, so this step also covers the packet
    // that set() has the instance post and that process() delivers.
    instance.set (cDefaultMasterBypassID, 1.0);
    check (instance.process (main, sidechain), false, 0.0, "bypassed by the host");
    instance.set (cDefaultMasterBypassID, 0.0);
    check (instance.process (main, sidechain), true, 10.0, "the host's bypass off again");
}

namespace
{
// The host's window that holds an instance's view.
class HostViewContainer final : public AAX_IViewContainer
{
public:
    HostViewContainer()
    {
        WNDCLASSW windowClass {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW (nullptr);
        windowClass.lpszClassName = L"TandrelAaxTestHost";
        // The class outlives the container, so registering it again for the second component's
        // test fails and CreateWindowExW finds the first registration; the result does not matter
        // here.
        RegisterClassW (&windowClass);
        // A popup window without a border style has no frame, so its client area is the full size
        // and the view's coordinates match those of the captured picture.
        window = CreateWindowExW (0, L"TandrelAaxTestHost", L"Tandrel", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    }

    ~HostViewContainer() override { DestroyWindow (window); }

    AAX_EViewContainer_Type GetType() const override { return AAX_eViewContainer_Type_HWND; }
    void* GetPtr() const override { return window; }
    AAX_Result GetModifiers (uint32_t* modifiers) override { *modifiers = 0; return AAX_SUCCESS; }

    // The host's window takes the size the view asks for.
    AAX_Result SetViewSize (const AAX_Point& newSize) override
    {
        size = newSize;
        SetWindowPos (window, nullptr, 0, 0, (int) newSize.horz, (int) newSize.vert, SWP_NOMOVE | SWP_NOZORDER);
        return AAX_SUCCESS;
    }

    AAX_Result HandleParameterMouseDown (AAX_CParamID, uint32_t) override { return AAX_SUCCESS; }
    AAX_Result HandleParameterMouseDrag (AAX_CParamID, uint32_t) override { return AAX_SUCCESS; }
    AAX_Result HandleParameterMouseUp (AAX_CParamID, uint32_t) override { return AAX_SUCCESS; }

    HWND window = nullptr;
    AAX_Point size;
};

// How many lamps of the meter column at x show lit, counted from the bottom: a lit lamp shows
// its part of the lamps' picture pixel for pixel.
int litLamps (const std::vector<unsigned char>& pixels, int width, const Picture& lamps, int x)
{
    constexpr int lampsInColumn = 15, columnTop = 87;
    const int lampHeight = lamps.height / lampsInColumn;
    int lit = 0;
    // Stops at the first lamp that does not match, so a lit lamp above a dark one is not counted.
    for (; lit < lampsInColumn; ++lit)
    {
        // Row 0 is the top of the picture while lamps are counted from the bottom. With lamps 10
        // rows high in a picture of 150, lamp 0 starts at row 140 and lamp 14 at row 0; the same
        // row plus columnTop is its place in the window.
        const int firstRow = lamps.height - (lit + 1) * lampHeight;
        const auto rowBytes = (size_t) lamps.width * 4;
        Picture lamp { lamps.width, lampHeight,
                       { lamps.bgra.begin() + (std::ptrdiff_t) ((size_t) firstRow * rowBytes),
                         lamps.bgra.begin() + (std::ptrdiff_t) ((size_t) (firstRow + lampHeight) * rowBytes) } };
        if (mismatchesOfOpaquePixels (pixels, width, lamp, x, columnTop + firstRow) != 0)
            break;
    }
    return lit;
}

void pumpMessagesUntil (const std::function<bool()>& done)
{
    // Gives up after 60 seconds without saying so; the caller evaluates its condition once more to
    // tell success from a time-out.
    const auto deadline = GetTickCount64() + 60000;
    while (! done() && GetTickCount64() < deadline)
    {
        MSG message;
        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
        }
        Sleep (10);
    }
}
} // namespace

// The view the host opens for an instance: the plug-in's window at its size, whose meters
// follow the blocks the algorithm callback processes (a mono block shows its one channel on
// both columns).
TEST_P (ComponentHost, TheViewsMetersFollowTheBlocks)
{
    const auto& expected = GetParam();
    ComponentInstance instance (componentOf (expected), expected);
    ASSERT_TRUE (instance.ready());

    const acfCLSID viewClass { 0, kAAX_ProcPtrID_Create_EffectGUI };
    IACFClassFactory* factory = nullptr;
    void* object = nullptr;
    ASSERT_EQ (aaxLibrary().classFactory (nullptr, &viewClass, &factory), ACF_OK);
    ASSERT_EQ (factory->CreateInstance (&object), ACF_OK);
    auto* view = static_cast<AAX_IEffectGUI*> (object);
    HostViewContainer container;
    ASSERT_EQ (view->Initialize (instance.parameters), AAX_SUCCESS);
    ASSERT_EQ (view->SetViewContainer (&container), AAX_SUCCESS);

    AAX_Point size;
    ASSERT_EQ (view->GetViewSize (&size), AAX_SUCCESS);
    EXPECT_EQ (size.horz, 256.0f);
    EXPECT_EQ (size.vert, 408.0f);
    // As a host does: its window takes the view's size.
    SetWindowPos (container.window, nullptr, 0, 0, (int) size.horz, (int) size.vert, SWP_NOMOVE | SWP_NOZORDER);

    const auto lamps = readPng (TANDREL_RESOURCES_DIR "/meter_lamps.png");
    ASSERT_GT (lamps.width, 0);
    // The framework's Windows windows draw what changed at the display's vertical blank, which
    // Wine's DXGI does not report on a virtual display: the host has its window drawn afresh,
    // as a window that is uncovered is, and the view draws what it shows now.
    const auto shows = [&] (int left, int right)
    {
        RedrawWindow (container.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const auto pixels = capturedPixels (container.window, 256, 408);
        // The left meter's column starts at x = 34, the right one's at x = 104, both in the view's
        // own pixels.
        return litLamps (pixels, 256, lamps, 34) == left && litLamps (pixels, 256, lamps, 104) == right;
    };

    // Peaks of 1.0 (0 dBFS, step 10) on the left, 0.75 (step 9) on the right.
    constexpr size_t length = 128;
    std::vector<std::vector<float>> main { std::vector<float> (length, 0.5f) };
    if (expected.mainChannels == 2)
        main.emplace_back (length, 0.25f);
    const std::vector<float> sidechain (length, 0.5f);
    // A mono block has only the channel that peaks at 0.5 + 0.5 = 1.0, so both columns show step
    // 10. In stereo the right sum is 0.25 + 0.5 = 0.75, about -2.5 dB.
    const int rightStep = expected.mainChannels == 2 ? 9 : 10;

    instance.process (main, sidechain);
    pumpMessagesUntil ([&] { return shows (10, rightStep); });
    EXPECT_TRUE (shows (10, rightStep)) << "the meters do not show the mixed block";

    instance.set ("dbEnable", 0.0);
    instance.process (main, sidechain);
    pumpMessagesUntil ([&] { return shows (0, 0); });
    EXPECT_TRUE (shows (0, 0)) << "the meters still show a block the switch let pass";

    // The view lets go of the window and is deleted while the container and the instance still
    // exist; both are locals that are destroyed only after this.
    EXPECT_EQ (view->SetViewContainer (nullptr), AAX_SUCCESS);
    delete view;
}

INSTANTIATE_TEST_SUITE_P (EachComponent, ComponentHost, ::testing::ValuesIn (expectedComponents), componentName);

TEST_F (NoVendorHost, ChunkIsTheSavedStateAndRestoresBothParameters)
{
    ComponentInstance instance (*effect->GetComponent (1), expectedComponents[1]);
    ASSERT_TRUE (instance.ready());
    auto& parameters = *instance.parameters;

    int32_t chunks = 0;
    ASSERT_EQ (parameters.GetNumberOfChunks (&chunks), AAX_SUCCESS);
    ASSERT_EQ (chunks, 1);
    AAX_CTypeID chunkID = 0;
    ASSERT_EQ (parameters.GetChunkIDFromIndex (0, &chunkID), AAX_SUCCESS);

    const auto savedChunk = [&]
    {
        uint32_t size = 0;
        EXPECT_EQ (parameters.GetChunkSize (chunkID, &size), AAX_SUCCESS);
        // The chunk is a header followed by its data. offsetof gives the header's length alone,
        // whereas sizeof would also count the room declared for fData and any padding.
        std::vector<char> block (offsetof (AAX_SPlugInChunk, fData) + size);
        auto* chunk = reinterpret_cast<AAX_SPlugInChunk*> (block.data());
        EXPECT_EQ (parameters.GetChunk (chunkID, chunk), AAX_SUCCESS);
        EXPECT_EQ ((uint32_t) chunk->fSize, size);
        // Returned with its header, since SetChunk takes the whole chunk back; bytesOf strips the
        // header for comparing.
        return block;
    };
    const auto bytesOf = [] (const std::vector<char>& block)
    {
        return std::string (block.begin() + (std::ptrdiff_t) offsetof (AAX_SPlugInChunk, fData), block.end());
    };

    // A new instance: the 93-byte block every format saves.
    const auto golden = goldenDefaultState();
    EXPECT_EQ (bytesOf (savedChunk()), std::string (golden.begin(), golden.end()));

    // Both differ from the defaults of 1.0 and 0.5, so the chunk has to carry them.
    instance.set ("dbEnable", 0.0);
    instance.set ("dbMain", 0.25);
    auto saved = savedChunk();
    EXPECT_EQ (bytesOf (saved).substr (0, 4), "VC2!");

    // Moved away again, so that the values checked below can only come from the chunk. 0.25 is
    // exact in single precision too, so it can come back equal.
    instance.set ("dbEnable", 1.0);
    instance.set ("dbMain", 0.9);
    ASSERT_EQ (parameters.SetChunk (chunkID, reinterpret_cast<const AAX_SPlugInChunk*> (saved.data())), AAX_SUCCESS);
    EXPECT_EQ (instance.value ("dbEnable"), 0.0);
    EXPECT_EQ (instance.value ("dbMain"), 0.25);
}

TEST_F (NoVendorHost, ShowsBothParametersWithTheirNamesAndRanges)
{
    ComponentInstance instance (*effect->GetComponent (0), expectedComponents[0]);
    ASSERT_TRUE (instance.ready());
    const auto& parameters = *instance.parameters;

    struct ExpectedParameter
    {
        const char* id;
        const char* name;
        AAX_EParameterType type;
        double defaultValue;
        const char* lowest;
        const char* highest;
    };
    // The plug-in's two, then the host's bypass, which the framework adds.
    const ExpectedParameter table[] = {
        { "dbEnable", "Enable", AAX_eParameterType_Discrete, 1.0, "Off", "On" },
        { "dbMain", "Gain", AAX_eParameterType_Continuous, 0.5, "0.00", "1.00" },
        { cDefaultMasterBypassID, "Master Bypass", AAX_eParameterType_Discrete, 0.0, "Off", "On" },
    };

    int32_t count = 0;
    ASSERT_EQ (parameters.GetNumberOfParameters (&count), AAX_SUCCESS);
    ASSERT_EQ (count, (int32_t) std::size (table));
    for (int32_t i = 0; i < count; ++i)
    {
        const auto& expected = table[i];
        SCOPED_TRACE (expected.id);
        AAX_CString id, name;
        ASSERT_EQ (parameters.GetParameterIDFromIndex (i, &id), AAX_SUCCESS);
        EXPECT_STREQ (id.Get(), expected.id);
        ASSERT_EQ (parameters.GetParameterName (expected.id, &name), AAX_SUCCESS);
        EXPECT_STREQ (name.Get(), expected.name);
        AAX_EParameterType type {};
        ASSERT_EQ (parameters.GetParameterType (expected.id, &type), AAX_SUCCESS);
        EXPECT_EQ (type, expected.type);
        double defaultValue = -1.0;
        ASSERT_EQ (parameters.GetParameterDefaultNormalizedValue (expected.id, &defaultValue), AAX_SUCCESS);
        EXPECT_EQ (defaultValue, expected.defaultValue);
        // Nothing has been set yet, so the current value has to be the default.
        EXPECT_EQ (instance.value (expected.id), expected.defaultValue);
        EXPECT_EQ (text (parameters, expected.id, 0.0), expected.lowest);
        EXPECT_EQ (text (parameters, expected.id, 1.0), expected.highest);
    }

    // Steps as hosts store them: a switch has two, the gain one per 0.001.
    int32_t steps = 0;
    ASSERT_EQ (parameters.GetParameterNumberOfSteps ("dbEnable", &steps), AAX_SUCCESS);
    EXPECT_EQ (steps, 2);
    ASSERT_EQ (parameters.GetParameterNumberOfSteps ("dbMain", &steps), AAX_SUCCESS);
    // A step of 0.001 across 0 to 1 makes 1000 intervals or 1001 values; the bound admits either
    // way of counting.
    EXPECT_GE (steps, 1000);
    EXPECT_EQ (text (parameters, "dbMain", 0.5), "0.50");
}
