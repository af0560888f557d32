// A host may remove the plug-in at any moment: here with one of its dialogs open (the About
// panel, the update dialog or the notice page), the editor closed and the instance deleted
// straight after, with no turn of the host's event loop between them. Each format, as its
// host removes it; the host lives, and nothing of the plug-in is left: no thread, no window,
// no child process. TANDREL_REMOVAL_RUNS sets how many times each case runs (3 unless set).

#include "Eventually.h"
#include "HostWindows.h"
#include "HostedPlugin.h"
#include "LoopbackVendor.h"
#include "NoticeSamples.h"
#include "ProcessInspection.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h> // after the framework's headers: its macros clash with their names
#include <dlfcn.h>

#include <cstdlib>

namespace
{
enum class Dialog
{
    about,
    update,
    notice
};

enum class Format
{
    vst2,
    vst3,
    lv2
};

constexpr int faceWidth = 256;

// The host's side of one plug-in instance with its editor open.
class Host
{
public:
    virtual ~Host() = default;
    // Opens the editor; the window the face is drawn in, or 0.
    virtual Window openEditor (Display*) = 0;
    // One turn of the host's loop, which gives the plug-in its time.
    virtual void idle() = 0;
    // Closes the editor and deletes the instance at once, as the format's hosts do.
    virtual void removeAtOnce() = 0;
};

// A host of the raw VST2 interface: the editor in a window of the host's, given its time
// through effEditIdle on the host's own timer (the pause between calls is that timer).
class Vst2Host final : public Host
{
public:
    Vst2Host()
    {
        library = dlopen (builtVst2().fileOrIdentifier.toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE (library, nullptr) << dlerror();
        if (library == nullptr)
            return;
        const auto entry = reinterpret_cast<AEffect* (*) (audioMasterCallback)> (dlsym (library, "VSTPluginMain"));
        effect = entry != nullptr ? entry (callback) : nullptr;
        EXPECT_NE (effect, nullptr);
        if (effect != nullptr)
            effect->dispatcher (effect, effOpen, 0, 0, nullptr, 0.0f);
    }

    ~Vst2Host() override
    {
        removeAtOnce();
        if (hostWindow != 0)
            XDestroyWindow (display, hostWindow);
    }

    Window openEditor (Display* d) override
    {
        if (effect == nullptr)
            return 0;
        display = d;
        hostWindow = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 600, 600, 0, 0, 0);
        XMapWindow (display, hostWindow);
        XSync (display, False);
        effect->dispatcher (effect, effEditOpen, 0, 0, reinterpret_cast<void*> (hostWindow), 0.0f);
        return HostWindows::onlyChildOf (display, hostWindow);
    }

    void idle() override
    {
        if (effect != nullptr)
            effect->dispatcher (effect, effEditIdle, 0, 0, nullptr, 0.0f);
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    void removeAtOnce() override
    {
        if (effect != nullptr)
        {
            effect->dispatcher (effect, effEditClose, 0, 0, nullptr, 0.0f);
            effect->dispatcher (effect, effClose, 0, 0, nullptr, 0.0f);
            effect = nullptr;
        }
        if (library != nullptr)
        {
            EXPECT_EQ (dlclose (library), 0);
            library = nullptr;
        }
    }

private:
    static VstIntPtr callback (AEffect*, int opcode, int, VstIntPtr, void* ptr, float)
    {
        switch (opcode)
        {
            case audioMasterCanDo:         return std::string (static_cast<const char*> (ptr)) == "sizeWindow" ? 1 : 0;
            case audioMasterVersion:       return 2400;
            case audioMasterGetSampleRate: return 48000;
            case audioMasterGetBlockSize:  return 512;
            case audioMasterSizeWindow:    return 1;
            default:                       return 0;
        }
    }

    void* library = nullptr;
    AEffect* effect = nullptr;
    Display* display = nullptr;
    Window hostWindow = 0;
};

// The framework's VST3 and LV2 hosts: the plug-in's view in the host's editor window on the
// desktop, its events dispatched by the host's message loop.
class FrameworkHost final : public Host
{
public:
    explicit FrameworkHost (const BuiltFormat& format) : plugin (std::make_unique<HostedPlugin> (format))
    {
        instance = plugin->createInstance();
        EXPECT_NE (instance, nullptr);
    }

    ~FrameworkHost() override { removeAtOnce(); }

    Window openEditor (Display* display) override
    {
        if (instance == nullptr)
            return 0;
        editor.reset (instance->createEditorIfNeeded());
        if (editor == nullptr)
            return 0;
        editor->addToDesktop (0);
        editor->setVisible (true);

        Window face = 0;
        Eventually::holdsWhilePumping ([&]
        {
            face = HostWindows::deepestOfWidth (display, (Window) (juce::pointer_sized_uint) editor->getPeer()->getNativeHandle(), faceWidth);
            return face != 0;
        }, std::chrono::seconds (20));
        return face;
    }

    void idle() override { juce::MessageManager::getInstance()->runDispatchLoopUntil (10); }

    void removeAtOnce() override
    {
        editor.reset();
        instance.reset();
        plugin.reset();
    }

private:
    std::unique_ptr<HostedPlugin> plugin;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

std::unique_ptr<Host> makeHost (Format format)
{
    switch (format)
    {
        case Format::vst2: return std::make_unique<Vst2Host>();
        case Format::vst3: return std::make_unique<FrameworkHost> (builtVst3());
        case Format::lv2:  return std::make_unique<FrameworkHost> (builtLv2());
    }
    return nullptr;
}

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
};

INSTANTIATE_TEST_SUITE_P (EveryFormatAndDialog, RemovalWithDialogOpen, ::testing::ValuesIn (removalCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });
} // namespace
