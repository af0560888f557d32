// A host may remove the plug-in at any moment: here with one of its dialogs open (the About
// panel, the update dialog or the notice page), the editor closed and the instance deleted
// straight after, with no turn of the host's event loop between them. Each format, as its
// host removes it; the host lives, and nothing of the plug-in is left: no thread, no window,
// no child process. TANDREL_REMOVAL_RUNS sets how many times each case runs (3 unless set).

#include "EditorHosts.h"
#include "Eventually.h"
#include "LoopbackVendor.h"
#include "NoticeSamples.h"
#include "ProcessInspection.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h> // after the framework's headers: its macros clash with their names

#include <cstdlib>

namespace
{
enum class Dialog
{
    about,
    update,
    notice
};

int runsPerCase()
{
    const auto* runs = std::getenv ("TANDREL_REMOVAL_RUNS");
    return runs != nullptr && std::atoi (runs) > 0 ? std::atoi (runs) : 3;
}

struct RemovalCase
{
    Format format;
    Dialog dialog;
    const char* name;
};

class RemovalWithDialogOpen : public ::testing::TestWithParam<RemovalCase>
{
protected:
    void SetUp() override
    {
        if (GetParam().dialog == Dialog::notice)
        {
            const auto feed = NoticeSamples::currentFeed (vendor.baseUrl() + "/banner.png", vendor.baseUrl() + "/page.html");
            vendor.setPage ("/info/en.xml", "application/xml", feed);
            vendor.setPage ("/info/jp.xml", "application/xml", feed);
            vendor.setPage ("/banner.png", "image/png", NoticeSamples::pngBytes (400, 30));
            vendor.setPage ("/page.html", "text/html", "<html><body><p>News</p></body></html>");
        }

        // One request served: the server's worker threads are all there before the count.
        juce::URL (juce::String (vendor.baseUrl() + "/ready")).createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress));
        ASSERT_TRUE (vendor.waitForRequests (1, Eventually::bound));

        // The host's own framework is up before anything is counted: the hidden window of its
        // display connection and its timer thread are the host's.
        juce::Desktop::getInstance().getDisplays();
        struct HostTimer final : juce::Timer
        {
            void timerCallback() override {}
        } hostTimer;
        hostTimer.startTimer (1000);
        Eventually::drainMessages(); // the framework starts its timer thread from the message loop
        hostTimer.stopTimer();

        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);
    }

    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    // Opens the editor, opens the case's dialog as a user does, and removes the plug-in.
    void openDialogAndRemove()
    {
        const auto dialog = GetParam().dialog;
        const auto host = makeHost (GetParam().format);
        const auto idleUntil = [&host] (auto condition) { return Eventually::holdsAfterSteps (condition, std::chrono::seconds (20), [&host] { host->idle(); }); };

        const auto pagesBefore = vendor.requestsTo ("/page.html").size();
        const Window face = host->openEditor (display);
        ASSERT_NE (face, 0u) << "no editor";

        const auto windowsWithEditor = HostWindows::topLevelWindows (display);

        if (dialog == Dialog::notice)
        {
            ASSERT_TRUE (idleUntil ([&] { return HostWindows::heightOf (display, face) == 438; })) << "the banner never showed";
            HostWindows::click (display, face, 100, 15);
        }
        else
        {
            if (dialog == Dialog::update) // the badge, a red disc, shows once the check has answered
            {
                ASSERT_TRUE (idleUntil ([&] { return HostWindows::pixelAt (display, face, 231, 18) == 0xff0000; })) << "no update badge";
            }
            HostWindows::click (display, face, 120, 40); // the logo
        }

        EXPECT_TRUE (idleUntil ([&] { return ! HostWindows::newViewableTopLevelWindows (display, windowsWithEditor).empty(); })) << "no dialog showed";
        if (dialog == Dialog::notice)
        {
            EXPECT_TRUE (idleUntil ([&] { return vendor.requestsTo ("/page.html").size() > pagesBefore; })) << "the page never loaded";
        }

        host->removeAtOnce();
    }

    LoopbackVendor vendor { GetParam().dialog == Dialog::update ? 202 : 200 };
    const ScopedVendorEnvironment environment { vendor.baseUrl() };
    Display* display = nullptr;
};

TEST_P (RemovalWithDialogOpen, TheHostLivesAndNothingOfThePlugInStays)
{
    for (int run = 0; run < runsPerCase(); ++run)
    {
        const auto windowsBefore = HostWindows::topLevelWindows (display);
        const auto threadsBefore = ProcessInspection::threads();
        const auto childrenBefore = ProcessInspection::childProcesses();

        openDialogAndRemove();
        if (HasFatalFailure())
            return;

        // The framework's hosts let go on their message loop.
        EXPECT_TRUE (Eventually::holdsWhilePumping ([&] { return ProcessInspection::threads() == threadsBefore; }))
            << "a thread stayed, run " << run << ":" << ProcessInspection::namesOfThreadsSince (threadsBefore);
        EXPECT_TRUE (Eventually::holdsWhilePumping ([&] { return ProcessInspection::childProcesses() == childrenBefore; }))
            << "a child process stayed, run " << run;
        EXPECT_TRUE (Eventually::holdsWhilePumping ([&] { return HostWindows::topLevelWindows (display) == windowsBefore; }))
            << "a window stayed, run " << run << ":" << HostWindows::namesOfWindowsSince (display, windowsBefore);
    }
}

const RemovalCase removalCases[] = {
    { Format::vst2, Dialog::about, "Vst2About" },   { Format::vst2, Dialog::update, "Vst2Update" }, { Format::vst2, Dialog::notice, "Vst2Notice" },
    { Format::vst3, Dialog::about, "Vst3About" },   { Format::vst3, Dialog::update, "Vst3Update" }, { Format::vst3, Dialog::notice, "Vst3Notice" },
    { Format::lv2, Dialog::about, "Lv2About" },     { Format::lv2, Dialog::update, "Lv2Update" },   { Format::lv2, Dialog::notice, "Lv2Notice" },
    { Format::clap, Dialog::about, "ClapAbout" },   { Format::clap, Dialog::update, "ClapUpdate" }, { Format::clap, Dialog::notice, "ClapNotice" },
};

INSTANTIATE_TEST_SUITE_P (EveryFormatAndDialog, RemovalWithDialogOpen, ::testing::ValuesIn (removalCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace
