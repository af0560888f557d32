// Hosts open several instances' editors side by side, and their user closes any one of them:
// every other editor must stay alive. Each remaining editor must still repaint when the host
// automates its gain (its timer and the window system's events reach it) and still answer a
// click on its logo with the About panel.
//
// The framework's VST3 host gives every view the same run loop, as most Linux VST3 hosts do:
// exactly the case in which closing one editor once took every other editor's events away.

#include "EditorHosts.h"
#include "Eventually.h"
#include "TimeBounds.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h> // after the framework's headers: its macros clash with their names

#include <chrono>
#include <string>
#include <vector>

namespace
{
struct Scene
{
    Format format;
    int editors;
    int closed; // which editor the user closes
};

constexpr int enableIndex = 0, gainIndex = 1;
// An editor that has lost its events never answers: the bound ends the test, not ctest.
const std::chrono::milliseconds answerBound { (int) (20000 * TimeBounds::slowdown) };

class SeveralEditors : public ::testing::TestWithParam<Scene>
{
protected:
    void SetUp() override
    {
        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);
    }

    void TearDown() override
    {
        hosts.clear();
        if (display != nullptr)
            XCloseDisplay (display);
    }

    // One turn of every host's loop: in one process the framework's hosts share theirs.
    void idleAll()
    {
        for (auto& host : hosts)
            host->idle();
    }

    std::vector<std::uint32_t> faceOf (int index)
    {
        hosts[(size_t) index]->raise (display);
        XSync (display, False);
        return HostWindows::pixelsOf (display, hosts[(size_t) index]->faceWindow (display, 256));
    }

    Display* display = nullptr;
    std::vector<std::unique_ptr<Host>> hosts;
};

std::string sceneName (const ::testing::TestParamInfo<Scene>& info)
{
    const char* names[] = { "VST2", "VST3", "LV2", "CLAP" };
    return std::string (names[(int) info.param.format]) + "_" + std::to_string (info.param.editors) + "Editors_Closing" + std::to_string (info.param.closed + 1);
}
} // namespace

TEST_P (SeveralEditors, ClosingOneLeavesTheOthersAlive)
{
    const auto scene = GetParam();
    for (int index = 0; index < scene.editors; ++index)
    {
        hosts.push_back (makeHost (scene.format));
        hosts.back()->placeWindowAt (300 * index);
        ASSERT_NE (hosts.back()->openEditor (display), 0u) << "editor " << index + 1 << " did not open";
    }
    // Every editor has drawn its face once.
    for (int index = 0; index < scene.editors; ++index)
        ASSERT_TRUE (Eventually::holdsAfterSteps ([&] { return ! faceOf (index).empty(); }, answerBound, [this] { idleAll(); }));

    hosts[(size_t) scene.closed]->closeEditor();

    for (int index = 0; index < scene.editors; ++index)
    {
        if (index == scene.closed)
            continue;
        SCOPED_TRACE ("editor " + std::to_string (index + 1));
        auto& host = *hosts[(size_t) index];

        // Automation moves the fader and the read-out on the screen.
        const auto before = faceOf (index);
        host.setParameterValue (gainIndex, host.parameterValue (gainIndex) < 0.5f ? 0.9f : 0.1f);
        ASSERT_TRUE (Eventually::holdsAfterSteps ([&] { return faceOf (index) != before; }, answerBound, [this] { idleAll(); }))
            << "the face did not follow the automated gain";

        // A click on the logo opens the About panel.
        const auto windowsBefore = HostWindows::topLevelWindows (display);
        HostWindows::click (display, hosts[(size_t) index]->faceWindow (display, 256), 120, 40);
        ASSERT_TRUE (Eventually::holdsAfterSteps ([&] { return ! HostWindows::newViewableTopLevelWindows (display, windowsBefore).empty(); }, answerBound, [this] { idleAll(); }))
            << "the logo did not answer a click";
    }
}

// Every position of the closed editor among two and three in the VST3 host (one shared run
// loop); the first and a middle one in the others. In the CLAP hosts (one host each) the
// loop's descriptors are registered with the first editor's host: closing that one moves them.
INSTANTIATE_TEST_SUITE_P (Hosts, SeveralEditors,
                          ::testing::Values (Scene { Format::vst3, 2, 0 }, Scene { Format::vst3, 2, 1 },
                                             Scene { Format::vst3, 3, 0 }, Scene { Format::vst3, 3, 1 }, Scene { Format::vst3, 3, 2 },
                                             Scene { Format::vst2, 2, 0 }, Scene { Format::vst2, 3, 1 },
                                             Scene { Format::lv2, 2, 0 }, Scene { Format::lv2, 3, 1 },
                                             Scene { Format::clap, 2, 0 }, Scene { Format::clap, 3, 0 }, Scene { Format::clap, 3, 1 }),
                          sceneName);
