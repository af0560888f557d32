// A thread the system refuses makes creating an instance fail the way each format reports
// failure, through real host code, and never ends the host: VST3's createInstance answers an
// error, LV2's instantiate returns NULL (both as the framework's hosting, which uses the
// Steinberg SDK and lilv, sees them), VST2's entry point returns no effect, and the
// Standalone program says why and exits with an error status.

#include "HostedPlugin.h"
#include "ThreadRefusal.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace
{
std::string formatName (const ::testing::TestParamInfo<BuiltFormat (*)()>& info) { return info.param().name.toStdString(); }

class RefusedThread : public ::testing::TestWithParam<BuiltFormat (*)()>
{
};
} // namespace

TEST_P (RefusedThread, CreationFailsAndTheNextOneSucceeds)
{
    HostedPlugin plugin (GetParam()());
    ASSERT_NE (plugin.description(), nullptr);

    {
        // The processor's threads are std::threads; so is the worker the framework's LV2 host
        // starts just before it instantiates the plug-in, which is let through.
        const ScopedThreadRefusal refusePluginThreads (plugin.description()->pluginFormatName == "LV2" ? 1 : 0, true);
        EXPECT_EQ (plugin.createInstance(), nullptr);
    }

    // The library is still usable: the failure left nothing half-made behind.
    auto instance = plugin.createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "Tandrel");
}

INSTANTIATE_TEST_SUITE_P (BuiltFormats, RefusedThread, ::testing::Values (&builtVst3, &builtLv2), formatName);

TEST (RefusedThreadVst2, TheEntryPointReturnsNoEffect)
{
    const auto library = builtVst2().fileOrIdentifier;
    void* handle = dlopen (library.toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (handle, nullptr) << dlerror();

    using HostCallback = intptr_t (*) (void*, int32_t, int32_t, intptr_t, void*, float);
    using Entry = void* (*) (HostCallback);
    const auto entry = reinterpret_cast<Entry> (dlsym (handle, "VSTPluginMain"));
    ASSERT_NE (entry, nullptr);

    const HostCallback host = [] (void*, int32_t opcode, int32_t, intptr_t, void*, float) -> intptr_t
    {
        return opcode == 1 ? 2400 : 0; // audioMasterVersion: a VST 2.4 host
    };

    {
        const ScopedThreadRefusal refusePluginThreads (0, true);
        EXPECT_EQ (entry (host), nullptr);
    }

    dlclose (handle);
}

TEST (RefusedThreadStandalone, TheProgramSaysWhyAndExitsWithAnError)
{
   #if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitized program takes pthread_create from its own runtime before any preloaded library";
   #elif defined(__has_feature)
    #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "a sanitized program takes pthread_create from its own runtime before any preloaded library";
    #endif
   #endif

    juce::ChildProcess program;
    juce::StringArray command { "env", "LD_PRELOAD=" TANDREL_REFUSE_STD_THREADS_LIBRARY, TANDREL_STANDALONE_PROGRAM };
    ASSERT_TRUE (program.start (command, juce::ChildProcess::wantStdErr | juce::ChildProcess::wantStdOut));

    // Waited for first, so a program that does not end cannot hold the test on its output.
    if (! program.waitForProcessToFinish (60000))
    {
        program.kill();
        FAIL() << "the program did not end";
    }
    const auto output = program.readAllProcessOutput();
    EXPECT_EQ (program.getExitCode(), 1u);
    EXPECT_TRUE (output.contains ("Tandrel cannot start:")) << output;
}
