// The user's switch for the plug-in's network traffic: with TANDREL_NETWORK=off in the
// environment, or network=off in the usage settings file, an instance and its open editor send
// and fetch nothing at all; with neither, they talk to the vendor as always.

#include "EditorInspector.h"
#include "Eventually.h"
#include "LoopbackVendor.h"
#include "PluginEditor.h"
#include "ScopedEnvironment.h"
#include "network/UsageEvents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace
{
enum class Switch
{
    none,
    environment,
    settingsFile,
};

const char* nameOf (Switch way)
{
    return way == Switch::environment ? "environment" : way == Switch::settingsFile ? "settings file" : "no switch";
}
} // namespace

TEST (NetworkSwitch, OffInTheEnvironmentOrTheSettingsFileMeansNoRequestAtAll)
{
    for (const auto way : { Switch::environment, Switch::settingsFile, Switch::none })
    {
        LoopbackVendor vendor;
        const ScopedVendorEnvironment environment (vendor.baseUrl());
        const ScopedEnvironment networkSwitch ({ "TANDREL_NETWORK" }, { { "TANDREL_NETWORK", way == Switch::environment ? "off" : nullptr } });
        if (way == Switch::settingsFile)
        {
            // Where and as the README tells a user to write it: a hand-written file at
            // ~/QUILLFEN-AUDIO/Tandrel.info, not one the plug-in's own code saved.
            const juce::File settings (juce::String (std::getenv ("HOME")) + "/QUILLFEN-AUDIO/Tandrel.info");
            ASSERT_TRUE (settings.getParentDirectory().createDirectory());
            ASSERT_TRUE (settings.replaceWithText ("<PROPERTIES><VALUE name=\"network\" val=\"off\"/></PROPERTIES>\n"));
        }

        {
            TandrelAudioProcessor processor;
            EXPECT_EQ (processor.isNetworkSwitchedOff(), way != Switch::none) << nameOf (way);

            // The editor open past its feed delay, its banner clicked should one show.
            std::unique_ptr<TandrelAudioProcessorEditor> editor (dynamic_cast<TandrelAudioProcessorEditor*> (processor.createEditor()));
            ASSERT_NE (editor, nullptr);
            editor->addToDesktop (0);
            editor->setVisible (true);
            EditorInspector inspector (*editor);
            inspector.makeFeedDue();
            for (int tick = 0; tick < 3; ++tick)
                inspector.tick();
            Eventually::drainMessages();
            EXPECT_TRUE (inspector.feedRequested()) << nameOf (way);

            if (way == Switch::none)
            {
                // The update check and the feed, whether or not usage events can go out here.
                EXPECT_TRUE (Eventually::holdsWhilePumping ([&vendor]
                {
                    return ! vendor.requestsTo ("/tandrel_update.php").empty() && ! vendor.requestsTo ("/info/").empty();
                }));
            }
        }

        // The instance is gone: whatever it would have sent within its deadline has been sent.
        if (way != Switch::none)
        {
            EXPECT_TRUE (vendor.requests().empty()) << nameOf (way) << ": " << vendor.requests().size() << " requests, the first to "
                                                    << vendor.requests().front().target;
        }
    }
}
