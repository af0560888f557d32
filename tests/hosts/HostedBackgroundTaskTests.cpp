// A host loads the built plug-in; the instance reports to the vendor's server named by
// TANDREL_VENDOR_URL.

#include "HostedPlugin.h"
#include "LoopbackVendor.h"

#include <gtest/gtest.h>

namespace
{
class HostedBackgroundTasks : public ::testing::TestWithParam<BuiltFormat (*)()>
{
};

std::string formatName (const ::testing::TestParamInfo<BuiltFormat (*)()>& info) { return info.param().name.toStdString(); }
} // namespace

TEST_P (HostedBackgroundTasks, InstanceChecksForUpdatesAndReportsItsStart)
{
    if (juce::MACAddress::getAllAddresses().isEmpty())
        GTEST_SKIP() << "no network adapter";

    LoopbackVendor vendor;
    vendor.setUpdateStatus (202);
    ScopedVendorEnvironment environment (vendor.baseUrl());

    // A VST3 scan makes an instance of its own to read the plug-in's description.
    HostedPlugin host (GetParam()());
    const auto checksBeforeInstance = vendor.requestsTo ("/tandrel_update.php").size();
    {
        auto instance = host.createInstance();
        ASSERT_NE (instance, nullptr);
    }

    const auto checks = vendor.requestsTo ("/tandrel_update.php");
    ASSERT_EQ (checks.size(), checksBeforeInstance + 1);
    EXPECT_EQ (checks.back().target, "/tandrel_update.php?v=1.1.1");

    // Event 1 goes out once a day, whichever instance is first; every format but AU and AAX
    // reports the digit 4 (CLAP, which the framework knows nothing of, too).
    const auto events = vendor.requestsTo ("/api/log.php");
    ASSERT_EQ (events.size(), 1u);
    const juce::String body (events[0].body);
    EXPECT_TRUE (body.startsWith ("a=")) << body;
    EXPECT_TRUE (body.endsWith ("&ac=1&p=14")) << body;
}

INSTANTIATE_TEST_SUITE_P (BuiltFormats, HostedBackgroundTasks, ::testing::Values (&builtVst3, &builtLv2, &builtClap), formatName);
