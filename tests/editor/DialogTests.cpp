// The About panel and the update dialog, driven as a user drives them: the real windows,
// their texts, their buttons and keys.

#include "platform/DefaultBrowser.h"
#include "EditorFixture.h"
#include "ScopedEnvironment.h"

#include <cstdlib>

namespace
{
// What a user could read off the window. The pointer is not owned and is null when no alert is
// shown; the window is deleted once it closes, so a copy of this must not be used to reach it
// after that.
struct ShownWindow
{
    // textBlock holds what the window's text editors contain. The update dialog has none and gives
    // an empty string, while the About panel shows its whole text there.
    juce::String title, textBlock;
    juce::StringArray buttons;
    juce::AlertWindow* window = nullptr;
};

// The alert window on the screen, found as a user sees it: the one visible on the desktop.
ShownWindow shownAlertWindow()
{
    ShownWindow shown;
    auto& desktop = juce::Desktop::getInstance();
    // Searches the desktop's top-level windows instead of asking the editor, so that tests can
    // compare the result with shownDialog() and a stray second window shows up as a failure.
    for (int index = 0; index < desktop.getNumComponents(); ++index)
        if (auto* window = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (index)); window != nullptr && window->isVisible())
        {
            EXPECT_EQ (shown.window, nullptr) << "two alert windows at once";
            shown.window = window;
        }
    // With no window the texts stay empty too, so a title check fails cleanly instead of crashing.
    if (shown.window == nullptr)
        return shown;

    shown.title = shown.window->getName();
    for (auto* child : shown.window->getChildren())
    {
        if (auto* text = dynamic_cast<juce::TextEditor*> (child))
            shown.textBlock += text->getText();
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            shown.buttons.add (button->getButtonText());
    }
    return shown;
}

// The framework keeps an alert window's message to itself: a window shows the expected
// title, message and icon when it looks exactly like one made with them.
bool looksLike (juce::AlertWindow& shown, const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
                const juce::StringArray& buttons)
{
    juce::AlertWindow reference (title, message, icon);
    // The buttons take part in the layout and so in the window's size. Their return values,
    // counted from 1, do not affect the picture.
    for (int i = 0; i < buttons.size(); ++i)
        reference.addButton (buttons[i], i + 1);

    // Different sizes already mean different content. Equal sizes are also what lets the loops
    // below read both images at the same coordinates.
    if (reference.getBounds().withZeroOrigin() != shown.getLocalBounds())
        return false;

    // Above the buttons, whose looks depend on focus and hover.
    int buttonsTop = shown.getHeight();
    for (auto* child : shown.getChildren())
        if (dynamic_cast<juce::TextButton*> (child) != nullptr)
            buttonsTop = juce::jmin (buttonsTop, child->getY());

    // At scale 1 one pixel is one unit of the component, so buttonsTop can serve directly as a row
    // number in the images.
    const auto expected = reference.createComponentSnapshot (reference.getLocalBounds(), true, 1.0f);
    const auto actual = shown.createComponentSnapshot (shown.getLocalBounds(), true, 1.0f);
    for (int y = 0; y < buttonsTop; ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
            if (expected.getPixelAt (x, y) != actual.getPixelAt (x, y))
                return false;
    return true;
}

juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

// The texts expected for one value of LANGUAGE, as UTF-8. A null languageVariable stands for the
// variable being unset, so code that prints it goes through labelOf().
struct LanguageCase
{
    const char* languageVariable; // LANGUAGE, or nothing set
    const char* aboutTitle;
    const char* credits;
    const char* updateTitle;
    const char* updateMessage;
    const char* yes;
    const char* no;
};

const char* const japaneseCredits = "サウンドデザイン : アーロ・ヴェン\nUIデザイン : オリマック\n開発 : QUILLFEN-AUDIO（クイルフェン・オーディオ）\n販売 : （株）ブレンウィック\n";
const char* const chineseCredits = "声音设计 : Arlo Venn\nUI设计 : Orrimack\n发展 : QUILLFEN-AUDIO\n销售 : Brenwick Corp.\n";
const char* const englishCredits = "Sound design : Arlo Venn\nUI Design : Orrimack\nDevelopment : QUILLFEN-AUDIO\nDistribute : Brenwick Corp.\n";

const LanguageCase japaneseCase { "ja_JP", "Tandrelについて", japaneseCredits, "新しいバージョンのTandrelがリリースされています",
                                  "Webサイトから新しいバージョンを入手しますか？ ", "はい", "いいえ" };
const LanguageCase chineseCase { "zh_CN", "关于Tandrel", chineseCredits, "新Tandrel发布", "你想获得新版本吗？", "是的", "没有" };
const LanguageCase englishCase { "en_GB", "About Tandrel", englishCredits, "New Tandrel is released", "Do you want to get the new version ? ",
                                 "Yes, open the webpage", "No, check later" };

// Takes the case by value, so the shared base stays unchanged. It builds the rows for languages
// that borrow another one's texts, such as de_DE with the English ones.
LanguageCase withLanguage (LanguageCase base, const char* languageVariable)
{
    base.languageVariable = languageVariable;
    return base;
}

// Adds the same user actions to either fixture, with or without an update. The using declarations
// are needed because names from a base that depends on a template parameter are not found by plain
// lookup.
template <typename Fixture>
class DialogDriver : public Fixture
{
protected:
    using Fixture::inspector;
    using Fixture::settle;

    void SetUp() override
    {
        Fixture::SetUp();
        // Records each address instead of opening it, query parameters included. The lambda holds
        // this, so it has to be replaced before the test object is gone; TearDown does that.
        DefaultBrowser::replaceLauncherForTesting ([this] (const juce::URL& url) { launched.add (url.toString (true)); });
    }

    void TearDown() override
    {
        Fixture::TearDown();
        DefaultBrowser::replaceLauncherForTesting ({});
        settle();
    }

    void clickLogo()
    {
        // triggerClick() posts the click to the message loop and returns at once, so nothing has
        // happened until settle() has run.
        inspector->logoButton().triggerClick();
        settle();
    }

    // The text must match exactly, including the spaces in "  OK  ". A text that fits no button
    // clicks nothing, and it is the caller's next expectation that notices. A failed ASSERT leaves
    // this helper but not the test.
    void press (const juce::String& buttonText)
    {
        auto shown = shownAlertWindow();
        ASSERT_NE (shown.window, nullptr);
        for (auto* child : shown.window->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == buttonText)
                button->triggerClick();
        settle();
    }

    void pressKey (int keyCode)
    {
        auto shown = shownAlertWindow();
        ASSERT_NE (shown.window, nullptr);
        // AlertWindow does not offer keyPressed() publicly, but Component does. Calling it
        // directly also means that the window need not have the keyboard focus, which a test
        // machine may not grant.
        static_cast<juce::Component*> (shown.window)->keyPressed (juce::KeyPress (keyCode));
        settle();
    }

    juce::StringArray launched;
};

class Dialogs : public DialogDriver<EditorFixture>
{
};

class DialogsWithUpdate : public DialogDriver<EditorWithUpdateFixture>
{
protected:
    void SetUp() override
    {
        // The launcher is already replaced when the wait for the update begins, so the tests start
        // with the badge's condition met and no way to a real browser.
        DialogDriver::SetUp();
        waitForUpdateFlag();
    }
};

const juce::String aboutMessageWith (const char* credits)
{
    return "Version:1.1.1\n\n" + utf8 (credits) + "\nCopyright (C) QUILLFEN-AUDIO. All rights reserved.";
}

// Covers the fallbacks too: zh_TW shares the texts of zh_CN, German and Korean get English, and so
// does an unset variable. "JA_jp" gets English because the language code is compared with its
// case.
const LanguageCase languageCases[] = {
    japaneseCase, chineseCase, withLanguage (chineseCase, "zh_TW"), englishCase, withLanguage (englishCase, "de_DE"),
    withLanguage (englishCase, "ko_KR"), withLanguage (englishCase, "JA_jp"), withLanguage (englishCase, nullptr),
};

juce::String labelOf (const LanguageCase& language) { return language.languageVariable != nullptr ? language.languageVariable : "(none)"; }
} // namespace

TEST_F (Dialogs, AboutTextsFollowTheDisplayLanguage)
{
    for (const auto& language : languageCases)
    {
        // The editor is already open here, so this checks that the dialog takes its language at
        // the click and not when the editor was made.
        const auto displayLanguage = scopedLocale ("LANGUAGE", language.languageVariable);

        clickLogo();
        auto about = shownAlertWindow();
        ASSERT_NE (about.window, nullptr) << labelOf (language);
        EXPECT_EQ (about.title, utf8 (language.aboutTitle)) << labelOf (language);
        EXPECT_EQ (about.textBlock, aboutMessageWith (language.credits)) << labelOf (language);
        EXPECT_EQ (about.buttons, juce::StringArray ("  OK  ")) << labelOf (language);
        // Closes the panel before the next language; one left open would be a second alert window
        // in the next pass.
        press ("  OK  ");
    }
}

TEST_F (DialogsWithUpdate, UpdateTextsFollowTheDisplayLanguage)
{
    for (const auto& language : languageCases)
    {
        const auto displayLanguage = scopedLocale ("LANGUAGE", language.languageVariable);

        clickLogo();
        auto update = shownAlertWindow();
        ASSERT_NE (update.window, nullptr) << labelOf (language);
        EXPECT_EQ (update.window, editor->shownDialog()) << labelOf (language);
        EXPECT_EQ (update.title, utf8 (language.updateTitle)) << labelOf (language);
        // The update message is painted by the window and not held in a text editor, so its words
        // cannot be read back. That is why looksLike() compares pictures below.
        EXPECT_EQ (update.textBlock, "") << labelOf (language);
        EXPECT_EQ (update.buttons, juce::StringArray (utf8 (language.yes), utf8 (language.no))) << labelOf (language);
        EXPECT_TRUE (looksLike (*update.window, utf8 (language.updateTitle), utf8 (language.updateMessage), juce::MessageBoxIconType::WarningIcon,
                                update.buttons))
            << labelOf (language);

        // Escape answers like "No" and brings up the About panel, so a second Escape is needed to
        // clear the screen for the next language.
        pressKey (juce::KeyPress::escapeKey);
        EXPECT_EQ (shownAlertWindow().title, utf8 (language.aboutTitle)) << labelOf (language);
        pressKey (juce::KeyPress::escapeKey);
    }
}

TEST_F (Dialogs, WithoutAnUpdateTheLogoOpensTheAboutPanelAndOkOrKeysCloseIt)
{
    const auto english = scopedLocale ("LANGUAGE", "en_US");

    clickLogo();
    auto first = shownAlertWindow();
    ASSERT_NE (first.window, nullptr);
    EXPECT_EQ (first.window, editor->shownDialog());
    EXPECT_EQ (first.title, "About Tandrel");

    // A SafePointer turns null when its component is deleted, so it can tell a deleted panel from
    // one that is merely hidden.
    juce::Component::SafePointer<juce::AlertWindow> firstPanel (first.window);
    pressKey (juce::KeyPress::returnKey); // the only button
    EXPECT_EQ (shownAlertWindow().window, nullptr);
    EXPECT_EQ (editor->shownDialog(), nullptr);
    EXPECT_EQ (firstPanel, nullptr) << "a closed panel is deleted";

    clickLogo();
    EXPECT_EQ (shownAlertWindow().title, "About Tandrel") << "no update dialog without an update";
    pressKey (juce::KeyPress::escapeKey);
    EXPECT_EQ (shownAlertWindow().window, nullptr);
    EXPECT_EQ (editor->shownDialog(), nullptr);
}

TEST_F (DialogsWithUpdate, NoAndEscapeLeadToTheAboutPanelOfThatClick)
{
    // 2 presses the "No" button and 0 sends Escape; both have to end in the same About panel.
    for (const int dismissal : { 2, 0 })
    {
        {
            // The inner block ends the Japanese setting right after the click, so English is in
            // force when the dialog is answered. An About panel that read the language late would
            // then show the English title.
            const auto japanese = scopedLocale ("LANGUAGE", "ja_JP");
            clickLogo();
        }
        // The language changes before the answer: the panel keeps the texts of the click.
        const auto english = scopedLocale ("LANGUAGE", "en_US");
        const auto update = shownAlertWindow();
        ASSERT_EQ (update.title, utf8 (japaneseCase.updateTitle));
        juce::Component::SafePointer<juce::AlertWindow> updateWindow (update.window);

        if (dismissal == 2)
            press (utf8 ("いいえ"));
        else
            pressKey (juce::KeyPress::escapeKey);

        const auto about = shownAlertWindow();
        ASSERT_NE (about.window, nullptr) << dismissal;
        EXPECT_EQ (about.window, editor->shownDialog()) << dismissal;
        EXPECT_EQ (about.title, utf8 ("Tandrelについて")) << dismissal;
        EXPECT_EQ (updateWindow, nullptr) << "the update dialog is deleted";
        press ("  OK  ");
    }

    // Neither way of declining may open the web page.
    EXPECT_TRUE (launched.isEmpty());
}

TEST_F (DialogsWithUpdate, YesOpensTheVendorsHomePageAndNothingElse)
{
    const auto english = scopedLocale ("LANGUAGE", "en_US");
    inspector->tick();

    clickLogo();
    press ("Yes, open the webpage");

    // Comparing the whole list also proves that the page was opened once: a second launch or
    // another address would make the lists differ.
    EXPECT_EQ (launched, juce::StringArray (juce::String (vendor.baseUrl()) + "/"));
    EXPECT_EQ (shownAlertWindow().window, nullptr) << "no About panel after Yes";
    EXPECT_EQ (editor->shownDialog(), nullptr);

    // The badge stays, and the next click asks again, from the badge too.
    inspector->tick();
    EXPECT_TRUE (inspector->notificationButton().isVisible());
    // The badge is a second way in and must show the same question as the logo. "Yes" does not
    // count as having updated, so the question is still due.
    inspector->notificationButton().triggerClick();
    settle();
    EXPECT_EQ (shownAlertWindow().window, editor->shownDialog());
    EXPECT_EQ (shownAlertWindow().title, "New Tandrel is released");
    press ("No, check later");
    press ("  OK  ");
}

TEST_F (DialogsWithUpdate, ClosingTheEditorWithADialogOpenLeavesNothingBehind)
{
    // Taken before the dialog opens and with the editor's window included. After closing, the
    // count must be one lower; a dialog left behind would keep it level.
    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
    clickLogo();
    ASSERT_NE (shownAlertWindow().window, nullptr);

    // At once, with no turn of the message loop: a host may unload the library next.
    closeEditor();
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore - 1) << "only the editor's own window went";
    EXPECT_EQ (shownAlertWindow().window, nullptr);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    // Only now may queued messages run, to show that the closed dialog's answer does not launch
    // anything afterwards.
    settle();
    EXPECT_TRUE (launched.isEmpty());
}

// While a dialog is shown, the face takes no click (the switch, the fader, the logo and the
// badge stay as they are) and a click on it brings the dialog to the front; once the
// dialog has closed, the face answers again.
TEST_F (DialogsWithUpdate, WhileADialogIsShownClicksDoNotReachTheFace)
{
    const auto english = scopedLocale ("LANGUAGE", "en_US");
    inspector->tick();
    // A control's local centre has to be converted to the editor's coordinates, since the clicks
    // are made on the face and not on the control itself.
    const auto centreOf = [this] (juce::Component& control) { return editor->getLocalPoint (&control, control.getLocalBounds().getCentre()); };
    const auto logo = centreOf (inspector->logoButton());
    const auto badge = centreOf (inspector->notificationButton());
    const auto switchCentre = centreOf (inspector->enableButton());
    const auto fader = inspector->gainSlider().getBounds().getCentre();

    clickFace (logo);
    ASSERT_EQ (shownAlertWindow().title, "New Tandrel is released") << "a click on the logo opens the update dialog";
    juce::Component::SafePointer<juce::AlertWindow> updateWindow (shownAlertWindow().window);

    // The first round runs with the update dialog open, the second with the About panel that
    // follows "No", so both are shown to block the face.
    for (int answer = 0; answer < 2; ++answer)
    {
        const bool switchBefore = inspector->enableButton().getToggleState();
        const auto gainBefore = processor.dbMain->get();

        clickFace (logo);
        clickFace (badge);
        clickFace (switchCentre);
        // Without a dialog this upward drag of 60 pixels would move the fader; the gain is
        // compared below to show that it did not.
        dragOnFace (fader, fader.translated (0, -60));

        EXPECT_EQ (inspector->enableButton().getToggleState(), switchBefore);
        EXPECT_EQ (processor.isEnabled(), switchBefore);
        EXPECT_EQ (processor.dbMain->get(), gainBefore);
        EXPECT_EQ (shownAlertWindow().window, editor->shownDialog()) << "one dialog, the same";

        if (answer == 0)
        {
            EXPECT_NE (updateWindow, nullptr) << "the update dialog stays";
            press ("No, check later"); // the About panel follows
            ASSERT_EQ (shownAlertWindow().title, "About Tandrel");
        }
        else
            press ("  OK  ");
    }

    ASSERT_EQ (editor->shownDialog(), nullptr);
    // The same click on the same point now has to work. Without this, clicks that missed the
    // switch altogether would also have passed the checks above.
    const bool switchBefore = inspector->enableButton().getToggleState();
    clickFace (switchCentre);
    EXPECT_NE (inspector->enableButton().getToggleState(), switchBefore) << "the face answers again";
    EXPECT_EQ (processor.isEnabled(), ! switchBefore);
}
