// The notice dialog as a host's user meets it: what the host process spends while the dialog
// sits open on an idle page (against the processor alone and the editor alone, in the same
// run), how long a banner click takes to show the page, and how long OK takes to leave no
// viewer behind.
//
// The CPU share is the host process's own (utime + stime from /proc/self/stat, every thread
// of it) over 5 s of the message loop running as a host runs it; the viewer's are its own.

#include "BareDisplay.h"
#include "EditorInspector.h"
#include "LoopbackVendor.h"
#include "NoticeDialogParts.h"
#include "PluginEditor.h"
#include "ProcessInspection.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <unistd.h>

#if JUCE_MAJOR_VERSION >= 8
namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}
using juce::detail::dispatchNextMessageOnSystemQueue;
#else
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}
using juce::dispatchNextMessageOnSystemQueue;
#endif

namespace
{
constexpr long pageColour = 0x2060c0;

// The message loop as a host's runs it: blocked until the next event. (The framework's
// runDispatchLoopUntil, which tests use, looks for messages every millisecond instead.)
void runMessageLoopAsAHostDoes (std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    juce::Timer::callAfterDelay ((int) duration.count(), [] {}); // wakes the loop at the end
    while (std::chrono::steady_clock::now() < end)
        dispatchNextMessageOnSystemQueue (false);
}

double processCpuSeconds()
{
    std::ifstream file ("/proc/self/stat");
    const std::string stat { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
    std::istringstream fields (stat.substr (stat.rfind (')') + 2));
    std::string field;
    long long ticks = 0;
    for (int index = 0; index < 13 && fields >> field; ++index)
        if (index == 11 || index == 12) // utime, stime (fields 14 and 15): whole clock ticks
            ticks += std::stoll (field);
    return (double) ticks / (double) sysconf (_SC_CLK_TCK);
}

// Looks every 5 ms: reading the screen much more often starves the display server.
template <typename Condition>
bool pumpUntil (Condition condition, std::chrono::seconds limit = std::chrono::seconds (30))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

using NoticeDialogParts::browserIn;
using NoticeDialogParts::okButtonIn;
using NoticeDialogParts::openDialog;

// An editor on the desktop with a notice, served by a loopback vendor, ready to be clicked.
struct NoticeScene
{
    NoticeScene()
    {
        const auto colour = "#" + juce::String::toHexString ((int) pageColour).paddedLeft ('0', 6);
        vendor->setPage ("/notice.html", "text/html", "<html><body style='margin:0;background:" + colour.toStdString() + "'></body></html>");
        editor.reset (dynamic_cast<TandrelAudioProcessorEditor*> (processor.createEditor()));
        editor->addToDesktop (0);
        editor->setVisible (true);
        inspector = std::make_unique<EditorInspector> (*editor);
        pumpUntil ([this] { return editor->isShowing(); });
    }

    ~NoticeScene()
    {
        if (auto* dialog = openDialog())
            dialog->exitModalState (0);
        pumpUntil ([] { return openDialog() == nullptr; });
        inspector.reset();
        editor.reset();
    }

    // Clicks the banner; true once the page's own colour is on the screen.
    bool clickAndWaitForThePage()
    {
        processor.notices().noticeDismissed = false;
        inspector->deliverNotice (juce::Image (juce::Image::RGB, 300, 30, true), 600, 400, juce::String (vendor->baseUrl()) + "/notice.html");
        inspector->tick();
        inspector->bannerButton().triggerClick();
        return pumpUntil ([]
        {
            auto* dialog = openDialog();
            auto* page = dialog != nullptr ? browserIn (*dialog) : nullptr;
            if (page == nullptr || ! page->isShowing())
                return false;
            const auto centre = page->getScreenBounds().getCentre();
            return screenPixelAt (centre.x, centre.y) == pageColour;
        });
    }

    // Ours, not the host's: stopped before the host's CPU is measured.
    std::unique_ptr<LoopbackVendor> vendor = std::make_unique<LoopbackVendor>();
    TandrelAudioProcessor processor;
    std::unique_ptr<TandrelAudioProcessorEditor> editor;
    std::unique_ptr<EditorInspector> inspector;
};

enum class Open
{
    editor,
    editorAndDialog,
    dialog, // the editor closed, as a dialog outlives the window that opened it
    nothing // the processor alone, its editor closed
};

void hostCpuOverFiveSeconds (benchmark::State& state, Open open)
{
    NoticeScene scene;
    if (open != Open::editor && ! scene.clickAndWaitForThePage())
    {
        state.SkipWithError ("the page never showed");
        return;
    }
    scene.vendor.reset();
    if (open == Open::dialog || open == Open::nothing)
    {
        scene.inspector.reset();
        scene.editor.reset();
    }
    runMessageLoopAsAHostDoes (std::chrono::seconds (1)); // let the page settle

    for (auto _ : state)
    {
        const auto cpuBefore = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        runMessageLoopAsAHostDoes (std::chrono::seconds (5));
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime (elapsed.count());
        state.counters["cpu_percent_of_a_core"] = 100.0 * (processCpuSeconds() - cpuBefore) / elapsed.count();
    }
}

void hostCpuWithNothingOpen (benchmark::State& state) { hostCpuOverFiveSeconds (state, Open::nothing); }
void hostCpuWithTheEditorAlone (benchmark::State& state) { hostCpuOverFiveSeconds (state, Open::editor); }
void hostCpuWithTheNoticeDialogOpen (benchmark::State& state) { hostCpuOverFiveSeconds (state, Open::editorAndDialog); }
void hostCpuWithTheNoticeDialogAlone (benchmark::State& state) { hostCpuOverFiveSeconds (state, Open::dialog); }

void bannerClickToPageVisible (benchmark::State& state)
{
    NoticeScene scene;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        if (! scene.clickAndWaitForThePage())
        {
            state.SkipWithError ("the page never showed");
            return;
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime (elapsed.count());

        openDialog()->exitModalState (0);
        pumpUntil ([] { return openDialog() == nullptr; });
    }
}

void okToViewerGone (benchmark::State& state)
{
    NoticeScene scene;
    for (auto _ : state)
    {
        if (! scene.clickAndWaitForThePage())
        {
            state.SkipWithError ("the page never showed");
            return;
        }
        const auto viewer = browserIn (*openDialog())->viewerProcess();
        const auto start = std::chrono::steady_clock::now();
        okButtonIn (*openDialog())->triggerClick();
        pumpUntil ([viewer] { return openDialog() == nullptr && ProcessInspection::childProcesses().count (viewer) == 0; });
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime (elapsed.count());
    }
}
} // namespace

BENCHMARK (hostCpuWithNothingOpen)->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (hostCpuWithTheEditorAlone)->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (hostCpuWithTheNoticeDialogOpen)->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (hostCpuWithTheNoticeDialogAlone)->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (bannerClickToPageVisible)->UseManualTime()->Iterations (5)->Unit (benchmark::kMillisecond);
BENCHMARK (okToViewerGone)->UseManualTime()->Iterations (5)->Unit (benchmark::kMillisecond);
