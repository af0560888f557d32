// A notice-page viewer that fails in every way a process can: the host neither crashes nor
// hangs, the dialog stays (empty) or closes, closing it takes at most a quarter second, and no
// viewer is left behind.

#include "WebDialogFixture.h"

#include "ProcessInspection.h"

#include <csignal>
#include <iostream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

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
    { "AsksForAnAddressThatIsNotUtf8", "printf 'navigate 1 http://127.0.0.1/%%FF%%C0%%BC\\n'; exec sleep 600", true, true },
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
    {
        ASSERT_TRUE (Eventually::holdsWhilePumping ([this] { return ! vendor.requestsTo ("/notice.html").empty(); }));
    }
    if (fault.moment == Moment::afterLoading)
    {
        ASSERT_TRUE (pageHasLoaded());
    }

    // Ended while its window is embedded: the X errors that may follow are the host's to
    // ignore, as hosts do. The signal goes to every process of the viewer's group, as a
    // crash or a stop of the whole program would.
    kill (-viewer, fault.signal);

    if (fault.signal != SIGSTOP)
    {
        EXPECT_TRUE (Eventually::holdsWhilePumping ([] { return page() != nullptr && page()->viewerProcess() == 0; }))
            << "the ended viewer was not noticed";
    }
    Eventually::drainMessages();
    ASSERT_NE (openDialog(), nullptr);
    const auto closingMs = closeWithOk();
    std::cout << "[ dialog closed ] " << fault.name << ": " << closingMs << " ms" << std::endl;
    EXPECT_LE (closingMs, TimeBounds::noticeDialogCloseMs);

    // A killed viewer that a busy machine has not ended within the dialog's bound is reaped as
    // soon as it has.
    EXPECT_TRUE (Eventually::holdsWhilePumping ([viewer] { return ! isChildProcess (viewer); })) << "the viewer is still there";
}

INSTANTIATE_TEST_SUITE_P (Moments, RealViewerFaults, ::testing::ValuesIn (viewerFaults), faultName);

// What a viewer asks, the plug-in answers over the pipe, by the page's rule.
namespace
{
struct Conversation
{
    const char* name;
    const char* says;        // %PAGE% stands for the notice page's address
    const char* answer;      // what the viewer reads back; empty: nothing
    bool dialogStays;
    const char* launches;    // the address the default browser gets, if any
};

const Conversation conversations[] = {
    { "TheNoticePageItself", "navigate 4 %PAGE%", "allow 4", true, "" },
    { "ABlankPage", "navigate 9 about:blank", "allow 9", true, "" },
    { "AnotherWebAddress", "navigate 5 https://vendor.example/other%20page.html", "refuse 5", false, "https://vendor.example/other page.html" },
    { "AFileAddress", "navigate 6 file:///etc/passwd", "refuse 6", false, "" },
    { "EscapeInThePage", "escape", "", false, "" },
};

class ViewerConversation : public WebDialog, public ::testing::WithParamInterface<Conversation>
{
protected:
    void TearDown() override
    {
        NoticePageView::replaceProgramForTesting ({});
        WebDialog::TearDown();
    }

    juce::TemporaryFile program { "tandrel-notice-page" }, answerFile { "answer" }, startedFile { "started" };
};

std::string conversationName (const ::testing::TestParamInfo<Conversation>& info) { return info.param.name; }
} // namespace

TEST_P (ViewerConversation, ThePluginDecidesAndTheViewerHearsTheAnswer)
{
    const auto& conversation = GetParam();
    const juce::String pageAddress = "http://127.0.0.1:1/notice.html";
    const auto says = juce::String (conversation.says).replace ("%PAGE%", pageAddress);
    // The viewer notes its start first: the dialog that started it may have closed again by
    // the time the test looks.
    const auto script = "#!/bin/sh\n: > '" + startedFile.getFile().getFullPathName() + "'\nprintf '%s\\n' '" + says
                        + "'\nread -r answer\nprintf '%s' \"$answer\" > '" + answerFile.getFile().getFullPathName() + "'\nexec sleep 600\n";
    ASSERT_TRUE (program.getFile().replaceWithText (script, false, false, "\n"));
    chmod (program.getFile().getFullPathName().toRawUTF8(), 0755);
    NoticePageView::replaceProgramForTesting (program.getFile());

    clickBannerWithoutWaiting (600, 400, pageAddress);
    ASSERT_TRUE (Eventually::holdsWhilePumping ([&] { return startedFile.getFile().existsAsFile(); })) << "no dialog after the click";
    if (*conversation.answer != '\0')
    {
        EXPECT_TRUE (Eventually::holdsWhilePumping ([&] { return answerFile.getFile().loadFileAsString() == conversation.answer; }))
            << "the viewer read: " << answerFile.getFile().loadFileAsString();
    }

    if (conversation.dialogStays)
    {
        Eventually::drainMessages();
        EXPECT_NE (openDialog(), nullptr);
    }
    else
    {
        EXPECT_TRUE (Eventually::holdsWhilePumping ([] { return openDialog() == nullptr; }));
    }
    EXPECT_EQ (launched, *conversation.launches != '\0' ? juce::StringArray (conversation.launches) : juce::StringArray());
}

INSTANTIATE_TEST_SUITE_P (Messages, ViewerConversation, ::testing::ValuesIn (conversations), conversationName);

// A host that ends without a word (a crash, a kill) closes nothing: the kernel closes its end
// of the viewer's input, and the viewer leaves by itself. The stand-in host here is a small
// Python program that starts the real viewer, waits for its first question and ends.
TEST (NoticePageViewer, EndsByItselfOnceItsHostIsGone)
{
    // Orphans come to this process instead of init, so that their end can be seen and reaped.
    ASSERT_EQ (prctl (PR_SET_CHILD_SUBREAPER, 1), 0);
    const auto before = ProcessInspection::childProcesses();

    juce::XEmbedComponent pageArea (true);
    const juce::String standInHost = "import os, subprocess, sys\n"
                                     "viewer = subprocess.Popen(sys.argv[1:], stdin=subprocess.PIPE, stdout=subprocess.PIPE)\n"
                                     "print(viewer.pid, flush=True)\n"
                                     "viewer.stdout.readline()\n"
                                     "os._exit(0)\n";
    juce::ChildProcess host;
    ASSERT_TRUE (host.start (juce::StringArray { "python3", "-c", standInHost, NoticePageView::viewerProgram().getFullPathName(),
                                                 juce::String (pageArea.getHostWindowID()), "http://127.0.0.1:1/notice.html" }));
    ASSERT_TRUE (host.waitForProcessToFinish (60000)) << "the viewer never asked for its page";
    const auto viewer = host.readAllProcessOutput().trim().getIntValue();
    ASSERT_GT (viewer, 0);

    // The viewer, and whatever it started, end and are reaped here.
    EXPECT_TRUE (Eventually::holdsWhilePumping ([&before]
    {
        for (const auto child : ProcessInspection::childProcesses())
            if (before.count (child) == 0)
                waitpid (child, nullptr, WNOHANG);
        return ProcessInspection::childProcesses() == before;
    })) << "the viewer of a host that has gone is still running";
    EXPECT_NE (kill (viewer, 0), 0);

    prctl (PR_SET_CHILD_SUBREAPER, 0);
}

// A viewer whose window keeps changing size until the moment it leaves. The framework answers
// each change of an embedded window's size later, from the message loop, through a pointer to
// the page's embedding: that embedding must still be there then, although the viewer's end,
// heard in the same turn of the loop, has already taken the page's window away.
TEST_F (WebDialog, AViewerLeavingAsItsWindowChangesSizeLeavesTheHostWhole)
{
    NoticePageView::replaceProgramForTesting (juce::File (TANDREL_STAND_IN_EMBEDDED_WINDOW));
    for (int round = 0; round < 5; ++round)
    {
        clickBanner();
        ASSERT_NE (page(), nullptr);
        EXPECT_TRUE (Eventually::holdsWhilePumping ([] { return page() != nullptr && page()->viewerProcess() == 0; }))
            << "the viewer's end was not noticed, round " << round;
        Eventually::drainMessages();
        ASSERT_NE (openDialog(), nullptr);
        EXPECT_LE (closeWithOk(), TimeBounds::noticeDialogCloseMs);
    }
    NoticePageView::replaceProgramForTesting ({});
}
