// The notice dialog as a host's user meets it: what the host process spends while the dialog
// sits open on an idle page (against the editor alone, in the same run), how long a banner
// click takes to show the page, and how long OK takes to leave no viewer behind.
//
// The CPU share is the host process's own (utime + stime from /proc/self/stat, every thread
// of it) over 5 s of the message loop running as a host runs it; the viewer's are its own.

#include "BareDisplay.h"
#include "EditorInspector.h"
#include "LoopbackVendor.h"
#include "NoticePage/NoticePageView.h"
#include "PluginEditor.h"
#include "ProcessInspection.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace
{
constexpr long pageColour = 0x2060c0;

double processCpuSeconds()
{
    std::ifstream file ("/proc/self/stat");
    const std::string stat { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
    std::istringstream fields (stat.substr (stat.rfind (')') + 2));
    std::string field;
    double ticks = 0;
    for (int index = 0; index < 13 && fields >> field; ++index)
        if (index == 11 || index == 12) // utime, stime (fields 14 and 15)
            ticks += std::stod (field);
    return ticks / (double) sysconf (_SC_CLK_TCK);
}

template <typename Condition>
bool pumpUntil (Condition condition, std::chrono::seconds limit = std::chrono::seconds (30))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    return true;
}

juce::DialogWindow* openDialog()
{
    return dynamic_cast<juce::DialogWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
}

NoticePageView* pageIn (juce::DialogWindow* dialog)
{
    if (dialog != nullptr)
        for (auto* child : dialog->getContentComponent()->getChildren())
            if (auto* page = dynamic_cast<NoticePageView*> (child))
                return page;
    return nullptr;
}

juce::TextButton* okButtonIn (juce::DialogWindow* dialog)
{
    for (auto* child : dialog->getContentComponent()->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            return button;
    return nullptr;
}

// An editor on the desktop with a notice, served by a loopback vendor, ready to be clicked.
struct NoticeScene
{
    NoticeScene()
    {
        char colour[8];
        std::snprintf (colour, sizeof colour, "#%06lx", pageColour);
        vendor.setPage ("/notice.html", "text/html", std::string ("<html><body style='margin:0;background:") + colour + "'></body></html>");
        editor.reset (dynamic_cast<TandrelAudioProcessorEditor*> (processor.createEditor()));
        editor->addToDesktop (0);
        editor->setVisible (true);
        inspector = std::make_unique<EditorInspector> (*editor);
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
        processor.noticeDismissed = false;
        inspector->deliverNotice (juce::Image (juce::Image::RGB, 300, 30, true), 600, 400, juce::String (vendor.baseUrl()) + "/notice.html");
        inspector->tick();
        inspector->bannerButton().triggerClick();
        return pumpUntil ([]
        {
            auto* page = pageIn (openDialog());
            if (page == nullptr || ! page->isShowing())
                return false;
            const auto centre = page->getScreenBounds().getCentre();
            return screenPixelAt (centre.x, centre.y) == pageColour;
        });
    }

    LoopbackVendor vendor;
    TandrelAudioProcessor processor;
    std::unique_ptr<TandrelAudioProcessorEditor> editor;
    std::unique_ptr<EditorInspector> inspector;
};

void hostCpuOverFiveSeconds (benchmark::State& state, bool withDialog)
{
    NoticeScene scene;
    if (withDialog && ! scene.clickAndWaitForThePage())
    {
        state.SkipWithError ("the page never showed");
        return;
    }
    pumpUntil ([] { return false; }, std::chrono::seconds (1)); // let the page settle

    for (auto _ : state)
    {
        const auto cpuBefore = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5000);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime (elapsed.count());
        state.counters["cpu_percent_of_a_core"] = 100.0 * (processCpuSeconds() - cpuBefore) / elapsed.count();
    }
}

void hostCpuWithTheEditorAlone (benchmark::State& state) { hostCpuOverFiveSeconds (state, false); }
void hostCpuWithTheNoticeDialogOpen (benchmark::State& state) { hostCpuOverFiveSeconds (state, true); }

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
        const auto viewer = pageIn (openDialog())->viewerProcess();
        const auto start = std::chrono::steady_clock::now();
        okButtonIn (openDialog())->triggerClick();
        pumpUntil ([viewer] { return openDialog() == nullptr && ProcessInspection::childProcesses().count (viewer) == 0; });
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime (elapsed.count());
    }
}
} // namespace

BENCHMARK (hostCpuWithTheEditorAlone)->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (hostCpuWithTheNoticeDialogOpen)->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (bannerClickToPageVisible)->UseManualTime()->Iterations (5)->Unit (benchmark::kMillisecond);
BENCHMARK (okToViewerGone)->UseManualTime()->Iterations (5)->Unit (benchmark::kMillisecond);
