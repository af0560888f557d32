#pragma once

// An editor whose notice banner is clicked, as a user does, and the notice dialog it opens.

#include "platform/DefaultBrowser.h"
#include "EditorFixture.h"
#include "Eventually.h"
#include "NoticeDialogParts.h"
#include "ProcessInspection.h"
#include "TimeBounds.h"

#include <chrono>

#include <juce_gui_extra/juce_gui_extra.h>

using NoticeDialogParts::browserIn;
using NoticeDialogParts::okButtonIn;
using NoticeDialogParts::openDialog;

class WebDialog : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        DefaultBrowser::replaceLauncherForTesting ([this] (const juce::URL& url) { launched.add (url.toString (true)); });
    }

    void TearDown() override
    {
        if (auto* dialog = openDialog())
            dialog->closeButtonPressed();
        pumpUntilClosed();
        EditorFixture::TearDown();
        DefaultBrowser::replaceLauncherForTesting ({});
    }

    // The banner arrives, shows, and is clicked, as a user does; the click is delivered on the
    // next turn of the message loop.
    void clickBannerWithoutWaiting (int width = 600, int height = 400, const juce::String& pageURL = "http://127.0.0.1:1/notice.html")
    {
        inspector->deliverNotice (juce::Image (juce::Image::RGB, 300, 30, true), width, height, pageURL);
        inspector->tick();
        inspector->bannerButton().triggerClick();
    }

    // Opens the dialog by a click on the banner, and waits until it is open. Only for dialogs
    // that stay open: one that closes by itself may come and go between two looks.
    void clickBanner (int width = 600, int height = 400, const juce::String& pageURL = "http://127.0.0.1:1/notice.html")
    {
        clickBannerWithoutWaiting (width, height, pageURL);
        EXPECT_TRUE (Eventually::holdsWhilePumping ([] { return openDialog() != nullptr; })) << "no dialog after the click";
        Eventually::drainMessages();
    }

    // A fresh editor whose banner has not been clicked yet, clicked.
    void clickBannerOfANewEditor (int width = 600, int height = 400)
    {
        processor.notices().noticeDismissed = false;
        closeEditor();
        openEditor();
        clickBanner (width, height);
    }

    // Dismissal is asynchronous, and the page process may take a while to end.
    static void pumpUntilClosed()
    {
        Eventually::holdsWhilePumping ([] { return openDialog() == nullptr; });
    }

    // The page area of the open dialog.
    static NoticePageView* page()
    {
        auto* dialog = openDialog();
        return dialog != nullptr ? browserIn (*dialog) : nullptr;
    }

    // Waits until the page area has shown what its viewer loaded.
    static bool pageHasLoaded()
    {
        return Eventually::holdsWhilePumping ([] { return page() != nullptr && (bool) page()->getProperties()["pageLoaded"]; });
    }

    static bool isChildProcess (pid_t process) { return process != 0 && ProcessInspection::childProcesses().count (process) > 0; }

    // Closes the dialog with its OK button: the milliseconds until the dialog has been deleted,
    // its viewer ended with it. A viewer killed at the end of its time may still be ending
    // then; it must be gone soon after.
    static double closeWithOk()
    {
        const auto viewer = page() != nullptr ? page()->viewerProcess() : 0;
        juce::Component::SafePointer<juce::DialogWindow> dialog (openDialog());
        const auto start = std::chrono::steady_clock::now();
        okButtonIn (*dialog)->triggerClick();
        const bool deleted = Eventually::holdsWhilePumping ([&dialog] { return dialog == nullptr; });
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE (deleted) << "the dialog is still there";
        EXPECT_TRUE (Eventually::holdsWhilePumping ([viewer] { return ! isChildProcess (viewer); })) << "its viewer is still there";
        return elapsed.count();
    }

    juce::StringArray launched;
};
