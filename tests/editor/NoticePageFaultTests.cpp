// A notice-page viewer that fails in every way a process can: the host neither crashes nor
// hangs, the dialog stays (empty) or closes, closing it takes at most a quarter second, and no
// viewer is left behind.

#include "WebDialogFixture.h"

#include <csignal>
#include <iostream>
#include <sys/stat.h>

namespace
{
// Stand-in viewers: shell scripts that misbehave on purpose.
struct ScriptedViewer
{
    const char* name;
    const char* script;   // the body after "#!/bin/sh"; empty: no file at all
    bool executable;
    bool endsOnItsOwn;    // the viewer process is gone (or never started) while the dialog stays
};

const ScriptedViewer scriptedViewers[] = {
    { "Missing", "", false, true },
    { "NotExecutable", "exec sleep 600", false, true },
    { "ExitsAtOnce", "exit 3", true, true },
    { "CrashesAtOnce", "kill -SEGV $$", true, true },
    { "HangsWithoutReading", "exec sleep 600", true, false },
    { "IgnoresTheEndOfItsInput", "trap '' TERM HUP; while :; do sleep 600; done", true, false },
    { "WritesGarbage", "printf 'garbage \\001\\377 here\\n'; exec sleep 600", true, true },
    { "WritesHalfAMessageAndHangs", "printf 'navigate 1 http://127.0.0'; exec sleep 600", true, false },
    { "WritesHalfAMessageAndEnds", "printf 'navigate 1 http://127.0.0'", true, true },
    { "WritesALineWithoutEnd", "head -c 100000 /dev/zero | tr '\\000' x; exec sleep 600", true, true },
    { "AnswersItsOwnQuestions", "printf 'allow 1\\n'; exec sleep 600", true, true },
};

class NoticePageFaults : public WebDialog, public ::testing::WithParamInterface<ScriptedViewer>
{
protected:
    void SetUp() override
    {
        WebDialog::SetUp();
        const auto& viewer = GetParam();
        if (*viewer.script != '\0')
        {
            ASSERT_TRUE (program.getFile().replaceWithText (juce::String ("#!/bin/sh\n") + viewer.script + "\n", false, false, "\n"));
            chmod (program.getFile().getFullPathName().toRawUTF8(), viewer.executable ? 0755 : 0644);
        }
        NoticePageView::replaceProgramForTesting (program.getFile());
    }

    void TearDown() override
    {
        NoticePageView::replaceProgramForTesting ({});
        WebDialog::TearDown();
    }

    juce::TemporaryFile program { "tandrel-notice-page" };
};

std::string nameOf (const ::testing::TestParamInfo<ScriptedViewer>& info) { return info.param.name; }
} // namespace

TEST_P (NoticePageFaults, TheDialogStaysEmptyAndClosesWithinItsBound)
{
    clickBanner();
    ASSERT_NE (page(), nullptr);

    if (GetParam().endsOnItsOwn)
        EXPECT_TRUE (Eventually::holdsWhilePumping ([] { return page() != nullptr && page()->viewerProcess() == 0; }))
            << "the plug-in still keeps a viewer that has ended or cannot be understood";
    else
        EXPECT_NE (page()->viewerProcess(), 0);

    Eventually::drainMessages();
    ASSERT_NE (openDialog(), nullptr) << "the dialog closed by itself";
    EXPECT_TRUE (launched.isEmpty());
    const auto closingMs = closeWithOk();
    std::cout << "[ dialog closed ] " << GetParam().name << ": " << closingMs << " ms" << std::endl;
    EXPECT_LE (closingMs, TimeBounds::noticeDialogCloseMs);
}

INSTANTIATE_TEST_SUITE_P (ScriptedViewers, NoticePageFaults, ::testing::ValuesIn (scriptedViewers), nameOf);

// The real viewer, stopped or killed at each moment of its page's life.
namespace
{
enum class Moment
{
    atStart,      // right after it was started, before it has shown anything
    whileLoading, // the page asked for, the server not yet answering
    afterLoading  // the page shown
};

struct ViewerFault
{
    const char* name;
    Moment moment;
    int signal;
};

const ViewerFault viewerFaults[] = {
    { "KilledAtStart", Moment::atStart, SIGKILL },
    { "KilledWhileLoading", Moment::whileLoading, SIGKILL },
    { "KilledAfterLoading", Moment::afterLoading, SIGKILL },
    { "CrashesAfterLoading", Moment::afterLoading, SIGSEGV },
    { "StoppedAtStart", Moment::atStart, SIGSTOP },
    { "StoppedWhileLoading", Moment::whileLoading, SIGSTOP },
    { "StoppedAfterLoading", Moment::afterLoading, SIGSTOP },
};

class RealViewerFaults : public WebDialog, public ::testing::WithParamInterface<ViewerFault>
{
};

std::string faultName (const ::testing::TestParamInfo<ViewerFault>& info) { return info.param.name; }
} // namespace

TEST_P (RealViewerFaults, TheHostCarriesOnAndTheDialogClosesWithinItsBound)
{
    const auto& fault = GetParam();
    vendor.setPage ("/notice.html", "text/html", "<html><body><p>A notice.</p></body></html>");
    if (fault.moment == Moment::whileLoading)
        vendor.setAnswerDelay (std::chrono::minutes (10)); // released when the server stops

    clickBanner (600, 400, juce::String (vendor.baseUrl()) + "/notice.html");
    ASSERT_NE (page(), nullptr);
    const auto viewer = page()->viewerProcess();
    ASSERT_NE (viewer, 0);

    if (fault.moment == Moment::whileLoading)
        ASSERT_TRUE (Eventually::holdsWhilePumping ([this] { return ! vendor.requestsTo ("/notice.html").empty(); }));
    if (fault.moment == Moment::afterLoading)
        ASSERT_TRUE (pageHasLoaded());

    // Ended while its window is embedded: the X errors that may follow are the host's to
    // ignore, as hosts do.
    kill (viewer, fault.signal);

    if (fault.signal != SIGSTOP)
        EXPECT_TRUE (Eventually::holdsWhilePumping ([] { return page() != nullptr && page()->viewerProcess() == 0; }))
            << "the ended viewer was not noticed";
    Eventually::drainMessages();
    ASSERT_NE (openDialog(), nullptr);
    const auto closingMs = closeWithOk();
    std::cout << "[ dialog closed ] " << fault.name << ": " << closingMs << " ms" << std::endl;
    EXPECT_LE (closingMs, TimeBounds::noticeDialogCloseMs);
    EXPECT_FALSE (isChildProcess (viewer));
}

INSTANTIATE_TEST_SUITE_P (Moments, RealViewerFaults, ::testing::ValuesIn (viewerFaults), faultName);
