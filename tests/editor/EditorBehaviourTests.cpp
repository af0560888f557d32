// How the window and its controls behave with the host and the user.

#include "EditorFixture.h"
#include "gui/LookAndFeels.h"
#include "ParameterRecorder.h"

namespace
{
// Lets a test call a component's mouse handlers directly, with no window system involved. The
// press position equals the event position and the last argument says nothing was dragged, so the
// event reads as a click in place.
juce::MouseEvent mouseEventOn (juce::Component& component, juce::ModifierKeys modifiers, int clicks)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), centre, modifiers, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, now, centre, now, clicks, false };
}

using EditorBehaviour = EditorFixture;
} // namespace

TEST_F (EditorBehaviour, OpensAtItsFixedSizeWithControlsWhereThePicturesSayAndNotResizable)
{
    // These bounds hold while no banner strip is shown; a strip adds its height to each y, as the
    // banner test below checks.
    EXPECT_EQ (editor->getWidth(), 256);
    EXPECT_EQ (editor->getHeight(), 408);
    EXPECT_FALSE (editor->isResizable());
    EXPECT_EQ (inspector->enableButton().getBounds(), juce::Rectangle<int> (12, 12, 44, 44));
    EXPECT_EQ (inspector->logoButton().getBounds(), juce::Rectangle<int> (85, 12, 165, 47));
    EXPECT_EQ (inspector->gainSlider().getBounds(), juce::Rectangle<int> (166, 62, 55, 275));
    EXPECT_EQ (inspector->notificationButton().getBounds(), juce::Rectangle<int> (226, 6, 24, 24));
    // Without a notice the banner button exists but takes up no room.
    EXPECT_TRUE (inspector->bannerButton().getBounds().isEmpty());
    EXPECT_EQ (inspector->enableButton().getName(), "Enable");
    EXPECT_EQ (inspector->gainSlider().getName(), "Gain");
}

TEST_F (EditorBehaviour, HostAutomationReachesTheControlsWithinATickWithoutAnEcho)
{
    // The recorder is attached before the test's own two writes, so it must hold exactly those
    // two; a third change later could only be an echo from the editor.
    ParameterRecorder ear (processor);
    processor.dbEnable->setValueNotifyingHost (0.0f);
    processor.dbMain->setValueNotifyingHost (0.8f);
    ASSERT_EQ ((int) ear.changes.size(), 2);

    inspector->tick();

    EXPECT_FALSE (inspector->enableButton().getToggleState());
    // Compared with the parameter's own value and not with 0.8, since the parameter rounds what it
    // is given: the fader test below writes 0.7321 and reads 0.732.
    EXPECT_NEAR (inspector->gainSlider().getValue(), (double) processor.dbMain->get(), 1.0e-6);
    // Lets posted updates run first, so an echo sent asynchronously is counted too.
    settle();
    EXPECT_EQ ((int) ear.changes.size(), 2) << "the editor sent a change back";
    EXPECT_EQ (ear.gestureStarts, 0);
}

TEST_F (EditorBehaviour, SwitchClickIsOneGestureWithOneChange)
{
    ParameterRecorder ear (processor);

    // triggerClick() only posts the click; nothing has changed until settle() dispatches it.
    inspector->enableButton().triggerClick();
    settle();

    EXPECT_EQ (processor.enableValue(), 0.0f);
    EXPECT_EQ (ear.gestureStarts, 1);
    EXPECT_EQ ((int) ear.changes.size(), 1);
    EXPECT_EQ (ear.gestureEnds, 1);

    // The second click switches back on. The recorder's counts run on from the first click, so one
    // more gesture and one more change make two of each.
    inspector->enableButton().triggerClick();
    settle();
    EXPECT_EQ (processor.enableValue(), 1.0f);
    EXPECT_EQ (ear.gestureStarts, 2);
    EXPECT_EQ ((int) ear.changes.size(), 2);
}

TEST_F (EditorBehaviour, FaderWritesTheParameterInsideAGesture)
{
    ParameterRecorder ear (processor);
    auto& fader = inspector->gainSlider();

    // The press opens the gesture and the release closes it, with setValue() standing for the drag
    // between them. The synchronous notification makes the parameter change before the release.
    fader.mouseDown (mouseEventOn (fader, {}, 1));
    fader.setValue (0.7321, juce::sendNotificationSync);
    fader.mouseUp (mouseEventOn (fader, {}, 1));

    EXPECT_FLOAT_EQ (processor.dbMain->get(), 0.732f);
    EXPECT_EQ (ear.gestureStarts, 1);
    EXPECT_EQ (ear.gestureEnds, 1);
    // Only a lower bound, because a change made by the press or the release itself would be
    // counted as well.
    EXPECT_GE ((int) ear.changes.size(), 1);
}

TEST_F (EditorBehaviour, DoubleClickAndAltClickReturnTheFaderToZeroDecibels)
{
    auto& fader = inspector->gainSlider();

    // The fader is first moved away from the middle, and the tick carries that to the slider, so
    // that the return to 0.5 is a real change.
    processor.dbMain->setValueNotifyingHost (0.9f);
    inspector->tick();
    fader.mouseDoubleClick (mouseEventOn (fader, {}, 2));
    EXPECT_FLOAT_EQ (processor.dbMain->get(), 0.5f);

    processor.dbMain->setValueNotifyingHost (0.1f);
    inspector->tick();
    // A single click with Alt held; both the press and the release carry the same modifiers, and
    // the release ends what the press began.
    const auto alt = mouseEventOn (fader, juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier), 1);
    fader.mouseDown (alt);
    fader.mouseUp (alt);
    EXPECT_FLOAT_EQ (processor.dbMain->get(), 0.5f);

    inspector->tick();
    const auto face = snapshot();
    EXPECT_EQ (face.getPixelAt (166 + 24, 62 + 95 + 35), juce::Colours::black) << "the cap sits at 0 dB";
}

TEST_F (EditorBehaviour, BannerStripGoesFromAbsentToArrivedToShownAndBack)
{
    EXPECT_FALSE (inspector->bannerVisible());
    EXPECT_EQ (inspector->bannerStripHeight(), 0);

    // Delivery alone marks the banner as visible but leaves the layout as it was; the next tick
    // does the resizing.
    inspector->deliverNotice (juce::Image (juce::Image::RGB, 300, 30, true));
    EXPECT_TRUE (inspector->bannerVisible()) << "arrived";
    EXPECT_EQ (inspector->bannerStripHeight(), 0);
    EXPECT_EQ (editor->getHeight(), 408);

    // The strip takes the picture's 30 rows: the window grows from 408 to 438, the switch moves
    // from 12 to 42 and the fader from 62 to 92.
    inspector->tick();
    EXPECT_EQ (inspector->bannerStripHeight(), 30) << "shown";
    EXPECT_EQ (editor->getHeight(), 438);
    EXPECT_EQ (inspector->bannerButton().getBounds(), juce::Rectangle<int> (0, 0, 256, 30));
    EXPECT_EQ (inspector->enableButton().getY(), 42);
    EXPECT_EQ (inspector->gainSlider().getY(), 92);

    // The click dismisses the notice at once, yet the window keeps its height until a tick. The
    // dialog it opens has to be closed before the test goes on.
    inspector->bannerButton().triggerClick();
    settle();
    EXPECT_TRUE (processor.notices().noticeDismissed);
    EXPECT_FALSE (inspector->bannerVisible());
    dismissDialog(); // the click opened the notice page
    inspector->tick();
    EXPECT_EQ (editor->getHeight(), 408) << "back";
    EXPECT_TRUE (inspector->bannerButton().getBounds().isEmpty());
}

TEST_F (EditorBehaviour, BannerScrollsOnePixelATickAndWrapsANarrowPicture)
{
    // A 100-pixel picture whose column x has the red value x.
    juce::Image picture (juce::Image::RGB, 100, 10, false);
    // One red value per column lets a single pixel of the strip tell which picture column was
    // drawn there.
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 10; ++y)
            picture.setPixelAt (x, y, juce::Colour ((juce::uint8) x, 200, 0));

    inspector->deliverNotice (picture);
    inspector->tick(); // grows the strip
    for (int tick = 0; tick < 40; ++tick)
        inspector->tick();

    // The last composed strip started 40 pixels into the picture: its tail, then its head,
    // then black.
    const auto& strip = inspector->tickerImage();
    // The first of the forty ticks composes from column 0 and the last from column 39, after which
    // the offset stands at 40. Strip x thus shows column 39 + x up to column 99 at x = 60; the
    // head runs from x = 61 to 160, and black follows from 161.
    const int offset = 39;
    EXPECT_EQ (strip.getPixelAt (0, 15).getRed(), offset);
    EXPECT_EQ (strip.getPixelAt (100 - offset - 1, 15).getRed(), 99);
    EXPECT_EQ (strip.getPixelAt (100 - offset, 15).getRed(), 0);
    EXPECT_EQ (strip.getPixelAt (100 - offset + 99, 15).getRed(), 99);
    EXPECT_EQ (strip.getPixelAt (100 - offset + 100, 15), juce::Colours::black);
    EXPECT_EQ (strip.getPixelAt (255, 15), juce::Colours::black);
    EXPECT_EQ (inspector->bannerScrollOffset(), 40);

    // The strip is painted at the window's top left corner, so face and strip agree at equal
    // coordinates.
    const auto face = snapshot();
    EXPECT_EQ (face.getPixelAt (5, 20), strip.getPixelAt (5, 20));
}

using EditorBehaviourWithUpdate = EditorWithUpdateFixture;

TEST_F (EditorBehaviourWithUpdate, HiddenEditorFollowsTheParametersButNeitherResizesNorShowsTheBadge)
{
    // Once the update check has answered, nothing but the test changes the flag.
    waitForUpdateFlag();
    processor.updateAvailable = false;
    inspector->tick();
    ASSERT_FALSE (inspector->notificationButton().isVisible());

    // Gain, flag and notice all change while the editor is hidden. The tick must pass on the gain
    // at once and hold back the badge and the strip.
    editor->setVisible (false);
    processor.updateAvailable = true;
    processor.dbMain->setValueNotifyingHost (0.25f);
    inspector->deliverNotice (juce::Image (juce::Image::RGB, 300, 30, true));

    inspector->tick();

    EXPECT_EQ (editor->getHeight(), 408);
    EXPECT_FALSE (inspector->notificationButton().isVisible());
    EXPECT_NEAR (inspector->gainSlider().getValue(), (double) processor.dbMain->get(), 1.0e-6);

    // Becoming visible is not enough by itself: the tick after it applies what was held back, 408
    // + 30 = 438.
    editor->setVisible (true);
    inspector->tick();
    EXPECT_EQ (editor->getHeight(), 438);
    EXPECT_TRUE (inspector->notificationButton().isVisible());
}

TEST_F (EditorBehaviour, TheFirstFrameShowsTheParametersBeforeAnyTick)
{
    // The fixture's editor goes first, so that the parameters change while no editor exists and
    // the new one has to read them as it is built.
    closeEditor();
    processor.dbEnable->setValueNotifyingHost (0.0f);
    processor.dbMain->setValueNotifyingHost (0.9f);

    std::unique_ptr<TandrelAudioProcessorEditor> fresh (static_cast<TandrelAudioProcessorEditor*> (processor.createEditor()));
    EditorInspector look (*fresh);
    EXPECT_FALSE (look.enableButton().getToggleState());
    EXPECT_NEAR (look.gainSlider().getValue(), 0.9, 1.0e-6);

    // Taken before the first tick; the tick then must not alter a single pixel.
    const auto firstFrame = fresh->createComponentSnapshot (fresh->getLocalBounds(), true, 1.0f);
    look.tick();
    const auto afterATick = fresh->createComponentSnapshot (fresh->getLocalBounds(), true, 1.0f);
    int differing = 0;
    for (int y = 0; y < afterATick.getHeight(); ++y)
        for (int x = 0; x < afterATick.getWidth(); ++x)
            differing += firstFrame.getPixelAt (x, y) != afterATick.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0) << "the first frame is not the state's";
}

TEST_F (EditorBehaviour, SeveralEditorsOneAfterAnotherForOneProcessor)
{
    // Each round closes the editor left by the round before, or by SetUp() in the first, and gives
    // the gain a new value: 0, 0.1, 0.2, 0.3. The last editor is left to TearDown().
    for (int round = 0; round < 4; ++round)
    {
        closeEditor();
        processor.dbMain->setValueNotifyingHost (0.1f * (float) round);
        openEditor();
        inspector->tick();
        EXPECT_NEAR (inspector->gainSlider().getValue(), (double) processor.dbMain->get(), 1.0e-6);
        EXPECT_EQ (editor->getHeight(), 408);
    }
}

// Needs no editor, since capTopFor() is called statically. Position 137.5 is the middle of the
// travel, (12 + 263) / 2. The tops -2, 95 and 193 are those the painting test expects at gains 1,
// 0.5 and 0.
TEST (FaderCap, TopEdgeFollowsTheThumbPositionTruncatedTowardZero)
{
    // JUCE's layout: thumb radius 12, travel from 263 (value 0) up to 12 (value 1).
    const std::pair<float, int> cases[] = { { 12.0f, -2 }, { 137.5f, 95 }, { 263.0f, 193 }, { 13.0f, -1 } };
    for (const auto& [sliderPos, top] : cases)
        EXPECT_EQ (CustomLookAndFeel::capTopFor (sliderPos, 263.0f, 12, 36), top) << sliderPos;
}
