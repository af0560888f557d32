// The face and its dialogs as a screen reader finds them: roles, names, values and actions,
// in the display language.

#include "AccessibleTree.h"
#include "platform/DefaultBrowser.h"
#include "EditorFixture.h"
#include "ParameterRecorder.h"
#include "ScopedEnvironment.h"
#include "ScopedProcessLocale.h"

#include <limits>

namespace
{
using Role = juce::AccessibilityRole;

// Needed for the Japanese and Chinese literals: a juce::String made straight from a char pointer
// does not read it as UTF-8.
juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

// The words expected on the face in one display language. They are UTF-8 bytes, so they go through
// utf8() before they are compared with a title or a value.
struct FaceWords
{
    // The value given to the LANGUAGE environment variable, not a name shown on the face.
    const char* languageVariable;
    const char* gain;
    const char* enable;
    const char* about;
    const char* update;
    const char* leftLevel;
    const char* rightLevel;
    const char* silent;
    const char* bandOfStep7; // what a column with seven lamps lit reads
};

// The German row expects the English words: a language without a translation of its own must fall
// back to them rather than leave parts unnamed.
const FaceWords faceWordTable[] = {
    { "ja_JP", "ゲイン", "有効", "Tandrelについて", "新しいバージョンのTandrelがリリースされています", "左レベル", "右レベル", "無音", "-9 ～ -6 dB" },
    { "zh_CN", "增益", "启用", "关于Tandrel", "新Tandrel发布", "左声道电平", "右声道电平", "无声", "-9 至 -6 dB" },
    { "en_GB", "Gain", "Enable", "About Tandrel", "New Tandrel is released", "Left level", "Right level", "silent", "-9 to -6 dB" },
    { "de_DE", "Gain", "Enable", "About Tandrel", "New Tandrel is released", "Left level", "Right level", "silent", "-9 to -6 dB" },
};

// The one node of a role and title, or a failure naming what is there instead.
const AccessibleNode* findNode (const std::vector<AccessibleNode>& nodes, Role role, const juce::String& title)
{
    // The result points into the caller's vector, so it is good only while that vector lives
    // unchanged. The first match wins and a second one goes unnoticed here, which is why the first
    // test also counts the nodes.
    for (const auto& node : nodes)
        if (node.role == role && node.title == title)
            return &node;
    juce::StringArray present;
    for (const auto& node : nodes)
        present.add (juce::String ((int) node.role) + ":" + node.title);
    // Marks the test as failed but lets it run on, so callers must handle the null, with an if
    // that skips the checks or an ASSERT that stops the test.
    ADD_FAILURE() << "no node of role " << (int) role << " named \"" << title << "\"; there are " << present.joinIntoString (", ");
    return nullptr;
}

class Accessibility : public EditorWithUpdateFixture
{
protected:
    void SetUp() override
    {
        EditorWithUpdateFixture::SetUp();
        // Swallows the addresses, so that a press on a button or on the banner does not start a
        // real browser on the machine running the tests.
        DefaultBrowser::replaceLauncherForTesting ([] (const juce::URL&) {});
    }

    void TearDown() override
    {
        EditorWithUpdateFixture::TearDown();
        // Put back only after the base fixture has torn down, so the stub still covers whatever
        // that does.
        DefaultBrowser::replaceLauncherForTesting ({});
        settle();
    }

    // The editor opened again, as a host opens it, in the display language the test has set.
    void reopen()
    {
        closeEditor();
        openEditor();
    }

    // The face after a tick: what the controls and meters show is taken in.
    std::vector<AccessibleNode> faceNodes()
    {
        // The order matters: the tick takes in the processor's state, and the nodes are read after
        // it has settled. A test that must not advance the face has to call accessibleNodesIn
        // itself.
        inspector->tick();
        settle();
        return accessibleNodesIn (*editor);
    }

    const AccessibleNode* fader() { return findNode (nodes = faceNodes(), Role::slider, "Gain"); }

    // Whether the banner's link tells a screen reader it is not there. Its size alone does not:
    // a platform's bridge may list a part that has none.
    bool bannerLinkIsIgnored()
    {
        // A missing handler is reported as a failure and then counts as not ignored.
        auto* link = inspector->bannerButton().getAccessibilityHandler();
        EXPECT_NE (link, nullptr);
        return link != nullptr && link->isIgnored();
    }

    // Holds the latest list so that a pointer from findNode (nodes = faceNodes(), ...) outlives
    // the statement. The next such assignment leaves earlier pointers dangling.
    std::vector<AccessibleNode> nodes;
};
} // namespace

TEST_F (Accessibility, EveryPartOfTheFaceHasARoleANameAndItsValueInTheDisplayLanguage)
{
    // The badge is one of the parts expected below, so the update has to be known before the face
    // is read.
    waitForUpdateFlag();

    for (const auto& words : faceWordTable)
    {
        SCOPED_TRACE (words.languageVariable);
        // Set before the editor is reopened, since the language has to be in place when the face
        // is built, and held until the end of this pass.
        const auto displayLanguage = scopedLocale ("LANGUAGE", words.languageVariable);
        reopen();
        // Without a notice the banner's link would be missing from the face, and the count of
        // nodes below would be one short.
        inspector->deliverNotice (juce::Image (juce::Image::RGB, 300, 30, true));
        const auto face = faceNodes();

        EXPECT_EQ (editor->getAccessibilityHandler()->getTitle(), "Tandrel");
        EXPECT_TRUE (editor->getAccessibilityHandler()->getDescription().isNotEmpty());

        // findNode has already reported a missing part, so the if merely keeps the checks from
        // following a null pointer, and the other parts are still tested.
        if (const auto* fader = findNode (face, Role::slider, utf8 (words.gain)))
        {
            EXPECT_EQ (fader->value, "0.0 dB");
            EXPECT_FALSE (fader->readOnly);
        }
        if (const auto* toggle = findNode (face, Role::toggleButton, utf8 (words.enable)))
        {
            EXPECT_TRUE (toggle->checked);
            EXPECT_TRUE (toggle->canToggle);
        }
        if (const auto* logo = findNode (face, Role::button, utf8 (words.about)))
        {
            EXPECT_TRUE (logo->canPress);
        }
        if (const auto* badge = findNode (face, Role::button, utf8 (words.update)))
        {
            EXPECT_TRUE (badge->canPress);
        }
        for (const auto* meterTitle : { words.leftLevel, words.rightLevel })
            if (const auto* meter = findNode (face, Role::progressBar, utf8 (meterTitle)))
            {
                // Holds because both levels are at 0, which the end of each pass restores.
                EXPECT_EQ (meter->value, utf8 (words.silent));
                EXPECT_TRUE (meter->readOnly);
            }
        if (const auto* banner = findNode (face, Role::hyperlink, "Notice"))
        {
            EXPECT_TRUE (banner->canPress);
        }
        // The seven are the fader, the switch, the logo, the badge, two meters and the banner's
        // link. This catches what the searches by name cannot: an extra node or a doubled one.
        EXPECT_EQ ((int) face.size(), 7) << "a node a user cannot act on, or one twice";

        // The levels are counted in lamps, not decibels: seven lit lamps read as the band from -9
        // to -6 dB.
        processor.meterLeft = 7.0;
        processor.meterRight = 7.0;
        const auto lit = faceNodes();
        for (const auto* meterTitle : { words.leftLevel, words.rightLevel })
            if (const auto* meter = findNode (lit, Role::progressBar, utf8 (meterTitle)))
            {
                EXPECT_EQ (meter->value, utf8 (words.bandOfStep7));
            }
        // Back to silence, or the next language would find its meters lit where it expects the
        // word for silent.
        processor.meterLeft = 0.0;
        processor.meterRight = 0.0;
    }
}

TEST_F (Accessibility, WhatIsNotShownIsNotThereAndTheMetersReadTheBandTheyLight)
{
    waitForUpdateFlag();
    const auto displayLanguage = scopedLocale ("LANGUAGE", "en_US");
    reopen();
    // Cleared after the wait and the reopening, so the flag's arrival cannot bring the badge back
    // during the checks.
    processor.updateAvailable = false;
    auto face = faceNodes();
    EXPECT_TRUE (withRole (face, Role::hyperlink).empty()) << "a banner before any notice";
    EXPECT_TRUE (bannerLinkIsIgnored()) << "a banner before any notice";
    // The one button left is the logo; the switch has a role of its own and does not count here.
    EXPECT_EQ (withRole (face, Role::button).size(), 1u) << "the badge without an update";

    const struct
    {
        // The steps cover both ends of the scale and both sides of 0 dB: 0 is silent but 1 already
        // reads "below -48 dB", 9 ends at 0 dB and 10 starts there. In all rows but the last the
        // two sides differ, so meters with their channels swapped would fail.
        double leftStep, rightStep;
        const char *left, *right;
    } bands[] = {
        { 0.0, 1.0, "silent", "below -48 dB" },
        { 2.0, 9.0, "-48 to -36 dB", "-3 to 0 dB" },
        { 10.0, 14.0, "0 to 3 dB", "12 to 18 dB" },
        { 15.0, 15.0, "18 dB and above", "18 dB and above" },
    };
    for (const auto& band : bands)
    {
        processor.meterLeft = band.leftStep;
        processor.meterRight = band.rightStep;
        face = faceNodes();
        if (const auto* left = findNode (face, Role::progressBar, "Left level"))
        {
            EXPECT_EQ (left->value, band.left) << band.leftStep;
        }
        if (const auto* right = findNode (face, Role::progressBar, "Right level"))
        {
            EXPECT_EQ (right->value, band.right) << band.rightStep;
        }
    }

    // The banner comes with its notice, and goes as soon as it is clicked, while its strip is
    // still laid out: only the test ticks from here, so the strip stays until its next tick.
    editor->stopTimer();
    // Delivered with the timer stopped, so it shows at the tick that faceNodes makes on the next
    // line.
    inspector->deliverNotice (juce::Image (juce::Image::RGB, 300, 30, true));
    // Kept in the member list because the link's handler is used again a few lines on.
    const auto* link = findNode (nodes = faceNodes(), Role::hyperlink, "Notice");
    ASSERT_NE (link, nullptr);
    EXPECT_FALSE (bannerLinkIsIgnored());
    link->handler->getActions().invoke (juce::AccessibilityActionType::press);
    settle();
    // Makes sure the strip still takes up room. If it had folded already, the next checks could
    // pass because of its missing size and would prove nothing about the click.
    ASSERT_FALSE (inspector->bannerButton().getBounds().isEmpty());
    EXPECT_TRUE (bannerLinkIsIgnored()) << "a clicked banner";
    // Reads the tree without faceNodes, whose tick would fold the strip away and end the very
    // state under test.
    EXPECT_TRUE (withRole (accessibleNodesIn (*editor), Role::hyperlink).empty()) << "a clicked banner";
    dismissDialog(); // the click opened the notice page
    // Here the tick inside faceNodes is wanted: it folds the strip, and the link must stay hidden
    // afterwards.
    EXPECT_TRUE (withRole (faceNodes(), Role::hyperlink).empty()) << "a clicked banner, its strip folded away";
    EXPECT_TRUE (bannerLinkIsIgnored()) << "a clicked banner, its strip folded away";
}

TEST_F (Accessibility, TheFaderIsReadAndSetAsTheReadOutShowsItInOneGestureInEveryHostLocale)
{
    const auto displayLanguage = scopedLocale ("LANGUAGE", "ja_JP");
    reopen();
    const struct
    {
        // The scale runs from -20 to 20 dB over the parameter's 0 to 1, so the stored value is (dB
        // + 20) / 40: 6.2 dB gives 26.2 / 40 = 0.655 and 3 dB gives 23 / 40 = 0.575. A spoken 40
        // dB is beyond the end and is held at 1.0, read back as 20 dB.
        const char* spoken;
        float parameterValue;
        const char* readBack;
    } settings[] = {
        { "6.2 dB", 0.655f, "6.2 dB" }, { "-20", 0.0f, "-20.0 dB" }, { "+3.0 dB", 0.575f, "3.0 dB" }, { "40 dB", 1.0f, "20.0 dB" },
    };

    // The process's locale may change the decimal sign that C's number functions use. Where that
    // is a comma, "6.2" could be read as 6 or shown as "6,2", so the same texts must work under
    // each of them.
    for (const auto* locale : everyHostLocale)
    {
        SCOPED_TRACE (locale);
        const ScopedProcessLocale hostLocale (locale);

        const auto* gain = findNode (nodes = faceNodes(), Role::slider, utf8 ("ゲイン"));
        ASSERT_NE (gain, nullptr);
        // Fetched once and used for the rest of the pass, so the same interface has to follow the
        // host's changes as well as its own.
        auto* value = gain->handler->getValueInterface();

        // As a host's automation, read at the next tick. A value that is no number is mixed at
        // 0 dB and read so (a fader given it would also keep the message loop busy for ever).
        for (const auto& [stored, read] : { std::pair { std::numeric_limits<float>::quiet_NaN(), "0.0 dB" }, std::pair { 0.38f, "-4.8 dB" } })
        {
            // A stored 0.38 stands for 0.38 * 40 - 20 = -4.8 dB.
            processor.dbMain->setValueNotifyingHost (stored);
            inspector->tick();
            EXPECT_EQ (value->getCurrentValueAsString(), read) << "the host's value within a tick";
        }

        // Made after the automation above, so that it hears only what the value interface does,
        // and made anew for each locale, so that the count starts from 0.
        ParameterRecorder ear (processor);
        int gestures = 0;
        for (const auto& setting : settings)
        {
            value->setValueAsString (setting.spoken);
            ++gestures;
            // Each setting must arrive as one complete gesture, begun and ended once, so that a
            // host can record it as a single move.
            EXPECT_FLOAT_EQ (processor.dbMain->get(), setting.parameterValue) << setting.spoken;
            EXPECT_EQ (ear.gestureStarts, gestures) << setting.spoken;
            EXPECT_EQ (ear.gestureEnds, gestures) << setting.spoken;
            EXPECT_EQ (value->getCurrentValueAsString(), setting.readBack) << setting.spoken;
        }

        // What holds no number leaves the gain as it is.
        const auto changesBefore = ear.changes.size();
        // A unit alone, an empty text and a text whose number does not come first: none may be
        // taken as 0 or as 3.
        for (const auto* noNumber : { "dB", "", "gain 3" })
            value->setValueAsString (noNumber);
        EXPECT_EQ (ear.changes.size(), changesBefore);
        // Still the full 1.0 left by "40 dB", the last setting that held a number.
        EXPECT_FLOAT_EQ (processor.dbMain->get(), 1.0f);

        // The numeric way in takes the parameter's own 0 to 1 scale rather than decibels: 0.25 *
        // 40 - 20 = -10 dB.
        value->setValue (0.25);
        EXPECT_FLOAT_EQ (processor.dbMain->get(), 0.25f);
        EXPECT_EQ (value->getCurrentValueAsString(), "-10.0 dB");
    }
}

TEST_F (Accessibility, TheSwitchTogglesAndPressesAsAClickDoes)
{
    const auto displayLanguage = scopedLocale ("LANGUAGE", "zh_CN");
    reopen();
    ParameterRecorder ear (processor);
    auto face = faceNodes();
    const auto* toggle = findNode (face, Role::toggleButton, utf8 ("启用"));
    ASSERT_NE (toggle, nullptr);

    // One action must produce one gesture with one change in it, as the counts below check; a
    // second change would mean that the switch was set twice.
    toggle->handler->getActions().invoke (juce::AccessibilityActionType::toggle);
    settle();
    EXPECT_EQ (processor.enableValue(), 0.0f);
    EXPECT_EQ (ear.gestureStarts, 1);
    EXPECT_EQ ((int) ear.changes.size(), 1);
    EXPECT_EQ (ear.gestureEnds, 1);
    // The new list replaces the one that toggle points into, so the switch is searched for again
    // from here on and toggle is not used any more.
    face = faceNodes();
    EXPECT_FALSE (findNode (face, Role::toggleButton, utf8 ("启用"))->checked);

    // Press has to do the same as toggle, so it turns the switch back on. The recorder was not
    // reset, hence totals of 2.
    findNode (face, Role::toggleButton, utf8 ("启用"))->handler->getActions().invoke (juce::AccessibilityActionType::press);
    settle();
    EXPECT_EQ (processor.enableValue(), 1.0f);
    EXPECT_EQ (ear.gestureStarts, 2);
    EXPECT_EQ ((int) ear.changes.size(), 2);
    // The list is a temporary that lives to the end of the full expression, long enough to read
    // checked but not to keep the pointer.
    EXPECT_TRUE (findNode (faceNodes(), Role::toggleButton, utf8 ("启用"))->checked);
}

TEST_F (Accessibility, TheLogoAndTheBadgeOpenDialogsThatReadAsDialogs)
{
    waitForUpdateFlag();
    for (const auto* language : { "ja_JP", "en_GB" })
    {
        SCOPED_TRACE (language);
        const auto displayLanguage = scopedLocale ("LANGUAGE", language);
        reopen();
        const bool japanese = juce::String (language).startsWith ("ja");
        const auto updateTitle = utf8 (japanese ? "新しいバージョンのTandrelがリリースされています" : "New Tandrel is released");
        const auto aboutTitle = utf8 (japanese ? "Tandrelについて" : "About Tandrel");
        // The button titles and the question are compared exactly, with the space that ends each
        // question.
        const auto no = utf8 (japanese ? "いいえ" : "No, check later");
        const auto question = utf8 (japanese ? "Webサイトから新しいバージョンを入手しますか？ " : "Do you want to get the new version ? ");

        const auto* badge = findNode (nodes = faceNodes(), Role::button, updateTitle);
        ASSERT_NE (badge, nullptr);
        badge->handler->getActions().invoke (juce::AccessibilityActionType::press);
        settle();

        auto* update = editor->shownDialog();
        ASSERT_NE (update, nullptr);
        // The parts behind an open dialog may still be listed, so none of them may be left without
        // a name.
        for (const auto& node : accessibleNodesIn (*editor))
            EXPECT_TRUE (node.title.isNotEmpty()) << "an unnamed node of role " << (int) node.role << " on the face behind the dialog";
        auto* updateHandler = update->getAccessibilityHandler();
        EXPECT_EQ (updateHandler->getRole(), Role::dialogWindow);
        EXPECT_EQ (updateHandler->getTitle(), updateTitle);
        // Kept in a variable because noButton points into it and is pressed further down.
        const auto updateParts = accessibleNodesIn (*update);
        const auto texts = withRole (updateParts, Role::label);
        ASSERT_EQ (texts.size(), 1u);
        // The label carries title and question together, so the whole message is read as one text.
        EXPECT_EQ (texts[0].title, updateTitle + ". " + question) << "the question, read after the title";
        EXPECT_NE (findNode (updateParts, Role::button, utf8 (japanese ? "はい" : "Yes, open the webpage")), nullptr);
        const auto* noButton = findNode (updateParts, Role::button, no);
        ASSERT_NE (noButton, nullptr);

        // "No" leads on to the About panel, whose text and button read too.
        noButton->handler->getActions().invoke (juce::AccessibilityActionType::press);
        settle();
        // Asked for again because the press on "No" has replaced the update dialog with another.
        auto* about = editor->shownDialog();
        ASSERT_NE (about, nullptr);
        EXPECT_EQ (about->getAccessibilityHandler()->getRole(), Role::dialogWindow);
        EXPECT_EQ (about->getAccessibilityHandler()->getTitle(), aboutTitle);
        const auto aboutParts = accessibleNodesIn (*about);
        const auto aboutTexts = withRole (aboutParts, Role::staticText);
        ASSERT_EQ (aboutTexts.size(), 1u);
        // The About text is read through the text interface, not as a title, so the interface must
        // exist before it is used below.
        ASSERT_NE (aboutTexts[0].handler->getTextInterface(), nullptr);
        const auto* aboutText = aboutTexts[0].handler->getTextInterface();
        // Only the beginning is compared, so the test does not depend on which version it is built
        // for.
        EXPECT_TRUE (aboutText->getText ({ 0, aboutText->getTotalNumCharacters() }).startsWith ("Version:"));
        // The title must match with its two spaces on either side, as findNode compares whole
        // strings.
        const auto* ok = findNode (aboutParts, Role::button, "  OK  ");
        ASSERT_NE (ok, nullptr);
        ok->handler->getActions().invoke (juce::AccessibilityActionType::press);
        settle();
        // Confirms that OK ends the chain and does not lead on to a further dialog.
        EXPECT_EQ (editor->shownDialog(), nullptr);

        // The logo opens the same question while the update stands.
        const auto* logo = findNode (nodes = faceNodes(), Role::button, aboutTitle);
        ASSERT_NE (logo, nullptr);
        logo->handler->getActions().invoke (juce::AccessibilityActionType::press);
        settle();
        ASSERT_NE (editor->shownDialog(), nullptr);
        EXPECT_EQ (editor->shownDialog()->getAccessibilityHandler()->getTitle(), updateTitle);
        // Called twice because the question is followed by the About panel here too; the next
        // language must start with no dialog open.
        dismissDialog();
        dismissDialog();
    }
}
