/*
 * Drives the HUD layer from outside, by events, touches, keys and the state of the run, and checks
 * what it shows and which events it sends back. A test makes the layer with makeHud(), which also
 * draws one frame, then sets the run or dispatches an event and draws further frames so that
 * actions and timelines move. The run's state lives in the GameManager singleton, so the order of
 * setRun() and makeHud() decides whether the layer's first frame already sees it. EventCounter
 * objects listen on the shared dispatcher for what the buttons and tutorial pages send.
 */
#include "game/hud/game_status_layer.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/layout/timeline.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image_view.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_atlas_widget.hpp"
#include "game/app/custom_dialog.hpp"
#include "game/app/traget_dialog.hpp"
#include "game/data/app_info.hpp"
#include "game/run/game_manager.hpp"
#include "tests/game/hud/hud_test_support.hpp"

namespace {

using hud_test::EventCounter;
using Status = GameManager::Status;

// Adds nothing to HudTest: each test starts from fresh services, a 1136 x 640 window and a run on
// stage 1-1.
class GameStatusLayerTest : public hud_test::HudTest {};

TEST_F(GameStatusLayerTest, FindsEveryNamedPieceAndHidesTheFacesAndBubbles)
{
    GameStatusLayer* layer = makeHud();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getJumpButton(), nullptr);
    ASSERT_NE(layer->getDashButton(), nullptr);
    ASSERT_NE(layer->getSpeedText(), nullptr);
    ASSERT_NE(layer->getGirlsCountText(), nullptr);
    ASSERT_NE(layer->getTimerText(), nullptr);
    ASSERT_NE(layer->getPlayerMessage(), nullptr);
    ASSERT_NE(layer->getRivalMessage(), nullptr);
    ASSERT_NE(layer->getHeartIcon(), nullptr);
    ASSERT_NE(layer->getCountDownTimeline(), nullptr);
    ASSERT_NE(layer->getWarningTimeline(), nullptr);
    ASSERT_NE(layer->getStatusTimeline(), nullptr);
    // The element type is spelled out so that the pointers the getters return all convert to one
    // common node pointer.
    for (const engine::Node* hidden : std::initializer_list<const engine::Node*>{
             layer->getJumpImage(), layer->getDashImage(), layer->getPlayerBubble(),
             layer->getRivalBubble(), layer->getCenterBubble(), layer->getCountDownLayer(),
             layer->getWarningLayer()}) {
        ASSERT_NE(hidden, nullptr);
        EXPECT_FALSE(hidden->isVisible()) << hidden->getName();
    }
    EXPECT_EQ(layer->getChildByName(GameStatusLayer::kCountDownLayout)->getLocalZOrder(), 3);
    EXPECT_EQ(layer->getChildByName(GameStatusLayer::kWarningLayout)->getLocalZOrder(), 2);
    // -1 means that no tutorial page is up; the pages themselves count from 0.
    EXPECT_EQ(layer->getTutorialStep(), -1);
    EXPECT_EQ(layer->getHeartsInFlight(), 0);
}

TEST_F(GameStatusLayerTest, CornerPiecesReachTheEdgesOfAWideWindow)
{
    // 2560 x 1080 shows 1517 points: the layout's edges lie 190.5 points inside the window's.
    setWindow(2560, 1080);
    GameStatusLayer* layer = makeHud();
    // The window's left edge in world coordinates, which is negative when the window is wider than
    // the 1136-point layout. Measuring from it, not from 0, gives the margins the player sees.
    const float left = GameStatusLayer::screenPoint(0, 0).x;
    const float right = left + GameStatusLayer::windowSize().width;
    const engine::Vec2 heart = centreOf(layer->getHeartIcon());
    const engine::Vec2 speed = centreOf(layer->getSpeedText());
    EXPECT_NEAR(heart.x - left, 56.0f, 0.5f);
    EXPECT_LT(right - speed.x, 130.0f);
    EXPECT_GT(right - speed.x, 0.0f);
    // The count sits beside the heart, level with it.
    const engine::Vec2 count = layer->getGirlsCountText()->getPosition();
    // The offset is two thirds of the heart's width: a heart 60 points wide would put the count 40
    // points to its right.
    EXPECT_FLOAT_EQ(count.x, layer->getHeartIcon()->getPositionX() +
                                 layer->getHeartIcon()->getContentSize().width / 1.5f);
    EXPECT_FLOAT_EQ(count.y, layer->getHeartIcon()->getPositionY());
}

TEST_F(GameStatusLayerTest, TimerTurnsRedAtTenSecondsAndShowsWholeSecondsRoundedUp)
{
    GameStatusLayer* layer = makeHud();
    // The seconds are rounded up, so 10.2 reads 11 and 0.4 still reads 1; only a clock at exactly
    // 0 reads 0. The red limit includes 10.0 itself.
    const struct {
        float left;
        const char* text;
        bool red;
    } cases[] = {
        {30.0f, "30", false}, {10.2f, "11", false}, {10.0f, "10", true},
        {9.99f, "10", true},  {0.4f, "1", true},    {0.0f, "0", true},
    };
    for (const auto& c : cases) {
        // A paused run keeps the countdown out of this test, since the last cases lie below 3.3 s,
        // where a running one would start it.
        setRun(Status::Pause, c.left);
        frame();
        EXPECT_EQ(layer->getTimerText()->getString(), c.text) << c.left;
        const engine::Color4B expected =
            c.red ? GameStatusLayer::kTimerRed : GameStatusLayer::kTimerBlue;
        EXPECT_EQ(layer->getTimerText()->getTextColor(), expected) << c.left;
    }
}

TEST_F(GameStatusLayerTest, CountersShowTheHeartPointsAndTheSpeedWithItsUnits)
{
    GameStatusLayer* layer = makeHud();
    GameManager* run = GameManager::getInstance();
    run->addSmallGirlScore(1234567.0);
    run->setSpeedMater(187.0f);
    frame();
    // 1234567 points are shown in ten-thousands, 123.4567 rounded to one decimal. The speed below
    // is a tenth of 187 with the fraction cut off, 18 and not 19. The characters after the digits
    // belong to the expected strings.
    EXPECT_EQ(layer->getGirlsCountText()->getString(), "123.5:");
    EXPECT_EQ(layer->getSpeedText()->getString(), "18:;");
}

TEST_F(GameStatusLayerTest, CountDownStartsAtThreePointThreeSecondsLeft)
{
    // The first two rows stand on either side of the limit, which includes 3.3 itself. The last
    // two have little enough time left but the wrong status.
    const struct {
        Status status;
        float left;
        bool shown;
    } cases[] = {
        {Status::Running, 3.4f, false},
        {Status::Running, 3.3f, true},
        {Status::Running, 1.0f, true},
        // Only a run in progress counts down.
        {Status::Pause, 3.0f, false},
        {Status::Starting, 3.0f, false},
    };
    for (const auto& c : cases) {
        setRun(c.status, c.left);
        // Each case gets a new layer, made after setRun() so that its first frame decides about
        // the countdown. A layer kept from the case before could still have its countdown up.
        GameStatusLayer* layer = makeHud();
        EXPECT_EQ(layer->getCountDownLayer()->isVisible(), c.shown) << c.left;
        if (c.shown) {
            // The frame that shows the countdown does not advance it yet.
            EXPECT_EQ(layer->getCountDownTimeline()->getCurrentFrame(), 0);
        }
        // Takes the old layer out of the scene so that it gets no more frames beside the next one;
        // the fixture's own reference goes when makeHud() stores the new layer.
        scene()->removeChild(layer);
    }
}

TEST_F(GameStatusLayerTest, CountDownAdvancesWithTheRunClockAndFreezesInAPause)
{
    GameStatusLayer* layer = makeHud();
    // Set after makeHud(), so the next frame is the one that starts the countdown, at timeline
    // frame 0.
    setRun(Status::Running, 3.3f);
    frame();
    engine::Timeline* timeline = layer->getCountDownTimeline();
    // The timeline does not play on its own; the layer steps it, which is what lets it follow the
    // run clock and stop with it.
    EXPECT_FALSE(timeline->isPlaying());
    // One second of frames moves it by the run clock's increment, a little under 60 frames.
    frame(60);
    // The increment in seconds times 60 gives timeline frames per drawn frame, less than one. The
    // fractions have to add up across frames: an increment of 0.016 s, for example, would give
    // 0.96 a frame and 57.6, so frame 57, after 60 of them. Cutting off each step by itself would
    // leave the timeline at 0.
    const int expected = int(60 * AppInfo::getIncrementDt(1.0f / 60.0f) * 60.0f);
    EXPECT_EQ(timeline->getCurrentFrame(), expected);
    EXPECT_LT(expected, 60);

    GameManager::getInstance()->setStatus(Status::Pause);
    // Two seconds of drawn frames in a pause: the picture stays up and the timeline does not move.
    frame(120);
    EXPECT_EQ(timeline->getCurrentFrame(), expected);
    EXPECT_TRUE(layer->getCountDownLayer()->isVisible());

    GameManager::getInstance()->setStatus(Status::Running);
    frame(10);
    // It goes on from where the pause left it and does not start over.
    EXPECT_GT(timeline->getCurrentFrame(), expected);

    // Every ending hides it.
    layer->stageTimeUpFailer();
    EXPECT_FALSE(layer->getCountDownLayer()->isVisible());
}

TEST_F(GameStatusLayerTest, ButtonsDispatchTheRunLayersEvents)
{
    GameStatusLayer* layer = makeHud();
    // A counter counts from its construction, so these are made before the first touch.
    EventCounter dashStart(GameStatusLayer::kDashStartEvent);
    EventCounter dashEnd(GameStatusLayer::kDashEndEvent);
    EventCounter jump(GameStatusLayer::kJumpStartEvent);
    EventCounter resume(GameStatusLayer::kGameResumeEvent);

    touchDown(layer->getDashButton());
    // Checked with no frame in between: the event goes out during the touch itself. The press and
    // the release are sent apart here, and not by tap(), to see the state between them.
    EXPECT_EQ(dashStart.count(), 1);
    EXPECT_EQ(dashEnd.count(), 0);
    touchUp(layer->getDashButton());
    EXPECT_EQ(dashEnd.count(), 1);

    // Held and dragged off the button, then let go: the press is cancelled, the dash ends too.
    touchDown(layer->getDashButton());
    auto& events = *engine::Director::getInstance()->getEventDispatcher();
    // The centre of the 1136 x 640 layout, well off the button.
    events.touchesMoved(engine::EventDispatcher::kMouseTouchId, {568, 320});
    events.touchesEnded(engine::EventDispatcher::kMouseTouchId, {568, 320});
    EXPECT_EQ(dashStart.count(), 2);
    // A cancelled press has to send the end event too, or the dash would have a start with no end.
    EXPECT_EQ(dashEnd.count(), 2);

    tap(layer->getJumpButton());
    tap(layer->getJumpButton());
    EXPECT_EQ(jump.count(), 2);
    // With no tutorial page up, the buttons send their own events and no resume.
    EXPECT_EQ(resume.count(), 0);
}

TEST_F(GameStatusLayerTest, KeysPressTheButtonsThroughTheTouchPath)
{
    GameStatusLayer* layer = makeHud();
    auto& events = *engine::Director::getInstance()->getEventDispatcher();
    // A key is bound to an input name, and the layer's buttons answer to these names. The test
    // binds its own keys, so it does not depend on any default ones.
    events.getInputBindings().bind(engine::KeyCode::Space, GameStatusLayer::kJumpInputName);
    events.getInputBindings().bind(engine::KeyCode::RightShift, GameStatusLayer::kDashInputName);
    EventCounter dashStart(GameStatusLayer::kDashStartEvent);
    EventCounter jump(GameStatusLayer::kJumpStartEvent);

    // The first tutorial page ignores DASH, so its key does nothing either; JUMP's key
    // dismisses it and jumps.
    layer->showTutorialPage(0);
    frame();
    events.keyPressed(engine::KeyCode::RightShift);
    events.keyReleased(engine::KeyCode::RightShift);
    // The key goes the way of a touch on DASH, so the page's filter holds it back as it would a
    // finger.
    EXPECT_EQ(dashStart.count(), 0);
    EXPECT_NE(layer->getChildByName(GameStatusLayer::kTutorialName), nullptr);
    events.keyPressed(engine::KeyCode::Space);
    events.keyReleased(engine::KeyCode::Space);
    // One press does both jobs: it takes the page away and still counts as a jump.
    EXPECT_EQ(jump.count(), 1);
    EXPECT_EQ(layer->getChildByName(GameStatusLayer::kTutorialName), nullptr);
    frame();
    events.keyPressed(engine::KeyCode::RightShift);
    // The dash starts on the key's press; the release only comes afterwards.
    EXPECT_EQ(dashStart.count(), 1);
    events.keyReleased(engine::KeyCode::RightShift);
}

TEST_F(GameStatusLayerTest, TutorialPicturesGoOnlyWithTheButtonTheyAskFor)
{
    // Page 0 waits for JUMP and page 1 for DASH, and each is tried with the wrong button first and
    // then with the right one.
    const struct {
        int page;
        bool pressDash;  // else JUMP
        bool dismissed;
    } cases[] = {
        {0, true, false},
        {0, false, true},
        {1, false, false},
        {1, true, true},
    };
    for (const auto& c : cases) {
        GameStatusLayer* layer = makeHud();
        // Declared inside the loop, so each case counts from 0 and the listeners go at the end of
        // the round.
        EventCounter resume(GameStatusLayer::kGameResumeEvent);
        EventCounter dashStart(GameStatusLayer::kDashStartEvent);
        EventCounter jump(GameStatusLayer::kJumpStartEvent);
        // The page number travels as the event's value.
        dispatch(GameStatusLayer::kTutorialShowEvent, c.page);
        frame();
        EXPECT_EQ(layer->getTutorialStep(), c.page);
        ASSERT_NE(layer->getChildByName(GameStatusLayer::kTutorialBgName), nullptr);
        EXPECT_EQ(layer->getChildByName(GameStatusLayer::kTutorialBgName)->getLocalZOrder(), 3);

        tap(c.pressDash ? layer->getDashButton() : layer->getJumpButton());
        const std::string what = "page " + std::to_string(c.page);
        EXPECT_EQ(layer->getChildByName(GameStatusLayer::kTutorialName) == nullptr, c.dismissed)
            << what;
        EXPECT_EQ(layer->getChildByName(GameStatusLayer::kTutorialBgName) == nullptr, c.dismissed)
            << what;
        // The right button resumes the run and sends its own event, once each. The wrong one sends
        // neither and leaves the page and its step as they were.
        EXPECT_EQ(resume.count(), c.dismissed ? 1 : 0) << what;
        EXPECT_EQ(layer->getTutorialStep(), c.dismissed ? -1 : c.page) << what;
        EXPECT_EQ(dashStart.count(), c.dismissed && c.pressDash ? 1 : 0) << what;
        EXPECT_EQ(jump.count(), c.dismissed && !c.pressDash ? 1 : 0) << what;

        // The other button, once the page has gone, only does its own job.
        if (c.dismissed) {
            tap(c.pressDash ? layer->getJumpButton() : layer->getDashButton());
            // Still 1: the resume belongs to the dismissal and is not sent again by a later tap.
            EXPECT_EQ(resume.count(), 1) << what;
        }
        scene()->removeChild(layer);
    }
}

TEST_F(GameStatusLayerTest, TutorialDialogPagesCloseWithTheirButtonAndResume)
{
    // These pages come as a dialog with an OK button, not as a picture that waits for JUMP or
    // DASH.
    for (int page : {2, 3, 4}) {
        GameStatusLayer* layer = makeHud();
        EventCounter resume(GameStatusLayer::kGameResumeEvent);
        EventCounter jump(GameStatusLayer::kJumpStartEvent);
        dispatch(GameStatusLayer::kTutorialShowEvent, page);
        frame();
        // The cast gives null both for a missing child and for one of another type, so one check
        // covers both.
        auto* dialog = dynamic_cast<CustomDialog*>(layer->getChildByName(CustomDialog::kChildName));
        ASSERT_NE(dialog, nullptr) << page;
        EXPECT_EQ(dialog->getOkText(), "わかった");
        const engine::Node* dim = layer->getChildByName(GameStatusLayer::kTutorialBgName);
        ASSERT_NE(dim, nullptr);
        EXPECT_EQ(dim->getOpacity(), GameStatusLayer::kDimOpacity);
        // A dialog's dim spans the whole window, where the picture pages dim only half of it.
        EXPECT_FLOAT_EQ(dim->getContentSize().width, GameStatusLayer::windowSize().width);

        // The box swallows touches: the buttons below hear nothing.
        tap(layer->getJumpButton());
        EXPECT_EQ(jump.count(), 0) << page;
        EXPECT_EQ(resume.count(), 0) << page;

        // The OK button takes away the box and the dim together and sends one resume.
        tap(dialog->getOkButton());
        EXPECT_EQ(layer->getChildByName(CustomDialog::kChildName), nullptr) << page;
        EXPECT_EQ(layer->getChildByName(GameStatusLayer::kTutorialBgName), nullptr) << page;
        EXPECT_EQ(resume.count(), 1) << page;
        scene()->removeChild(layer);
    }
}

TEST_F(GameStatusLayerTest, TutorialDimsTheHalfAwayFromTheButtonItAsksFor)
{
    GameStatusLayer* layer = makeHud();
    const float w = GameStatusLayer::windowSize().width;
    // Both pictures are placed at the middle of the window, and the anchor picks the side. With a
    // width of 1136, page 0 dims 0 to 568 and its picture ends at 568; page 1 dims 568 to 1136 and
    // its picture begins at 568.
    const struct {
        int page;
        float dimLeft;
        engine::Vec2 pictureAnchor;
    } cases[] = {{0, 0.0f, {1.0f, 0.5f}}, {1, w / 2, {0.0f, 0.5f}}};
    for (const auto& c : cases) {
        // Page 1 is asked for while page 0 is still up, so the lookups by name pass only if the
        // new dim and picture have taken the old ones' place.
        layer->showTutorialPage(c.page);
        const engine::Node* dim = layer->getChildByName(GameStatusLayer::kTutorialBgName);
        const engine::Node* picture = layer->getChildByName(GameStatusLayer::kTutorialName);
        ASSERT_NE(dim, nullptr);
        ASSERT_NE(picture, nullptr);
        EXPECT_FLOAT_EQ(dim->getBoundingBox().getMinX(), c.dimLeft);
        EXPECT_FLOAT_EQ(dim->getContentSize().width, w / 2);
        EXPECT_EQ(picture->getAnchorPoint(), c.pictureAnchor);
        EXPECT_FLOAT_EQ(picture->getPositionX(), w / 2);
        // A picture without an image would have no width.
        EXPECT_GT(picture->getContentSize().width, 0.0f);
    }
}

TEST_F(GameStatusLayerTest, AtMostFiveHeartsFlyAtOnce)
{
    const struct {
        int girls;
        int flying;
    } cases[] = {{1, 1}, {5, 5}, {6, 5}, {12, 5}};
    // Five is the limit: the sixth girl adds no heart, and of twelve girls seven go without.
    for (const auto& c : cases) {
        GameStatusLayer* layer = makeHud();
        const size_t before = layer->getChildrenCount();
        for (int i = 0; i < c.girls; ++i) {
            // The event carries no girl here; the heart then starts from a fixed place, which the
            // next test checks.
            dispatch(GameStatusLayer::kSmallGirlGetEvent, static_cast<void*>(nullptr));
        }
        EXPECT_EQ(layer->getHeartsInFlight(), c.flying) << c.girls;
        // The layer's own count has to agree with the nodes really added to it.
        EXPECT_EQ(layer->getChildrenCount() - before, size_t(c.flying)) << c.girls;
        // They arrive at the heart icon in 0.3 s, fade in 0.05 s and go.
        seconds(0.4f);
        // 0.4 s is 24 frames, and a heart needs 0.35 s, 21 frames. Nothing is left by then, so the
        // girls over the limit were dropped and not queued for later.
        EXPECT_EQ(layer->getHeartsInFlight(), 0) << c.girls;
        EXPECT_EQ(layer->getChildrenCount(), before) << c.girls;
        scene()->removeChild(layer);
    }
}

TEST_F(GameStatusLayerTest, AHeartFliesToTheHeartIcon)
{
    GameStatusLayer* layer = makeHud();
    const size_t before = layer->getChildrenCount();
    layer->flyHeartFrom(nullptr);
    // The newest child is the last one, as long as no frame has been drawn since it was added.
    const engine::Node* heart = layer->getChildren().back().get();
    ASSERT_EQ(layer->getChildrenCount(), before + 1);
    // Without a girl the heart starts 250 points in from the window's left edge.
    EXPECT_FLOAT_EQ(heart->getPositionX(), GameStatusLayer::screenPoint(250, 0).x);
    // 18 frames, the end of the flight but before the 0.05 s fade is over. The layer takes the
    // heart away after the fade, so this plain pointer must not be used after a longer wait.
    seconds(0.3f);
    const engine::Vec2 icon = centreOf(layer->getHeartIcon());
    EXPECT_NEAR(heart->getPositionX(), icon.x, 0.5f);
    EXPECT_NEAR(heart->getPositionY(), icon.y, 0.5f);
}

TEST_F(GameStatusLayerTest, ShowsAndHidesIgnoreRepeats)
{
    GameStatusLayer* layer = makeHud();
    dispatch(GameStatusLayer::kWarningShowEvent);
    // Moves the timeline away from its first frame, so that a restart by the repeated event would
    // show.
    frame(30);
    const int warningFrame = layer->getWarningTimeline()->getCurrentFrame();
    dispatch(GameStatusLayer::kWarningShowEvent);  // every frame while too far ahead
    EXPECT_EQ(layer->getWarningTimeline()->getCurrentFrame(), warningFrame);
    EXPECT_TRUE(layer->getWarningLayer()->isVisible());
    EXPECT_TRUE(layer->getWarningTimeline()->isLooping());
    dispatch(GameStatusLayer::kWarningHideEvent);
    dispatch(GameStatusLayer::kWarningHideEvent);
    EXPECT_FALSE(layer->getWarningLayer()->isVisible());
    // Hiding also detaches the timeline from its target, and the second hide must cope with that.
    EXPECT_EQ(layer->getWarningTimeline()->getTarget(), nullptr);

    // The centre hint grows from half size, from 0.7 s after it shows, to 1.2 over 3 s.
    engine::Node* hint = layer->getCenterBubble();
    dispatch(GameStatusLayer::kCenterShowEvent);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_FLOAT_EQ(hint->getScale(), 0.5f);
    seconds(0.7f);
    // Comes just as the delay runs out. If it started the hint over, 3 s later the growth would be
    // only 2.3 s old and the scale about 1.04, not 1.2.
    dispatch(GameStatusLayer::kCenterShowEvent);
    EXPECT_FLOAT_EQ(hint->getScale(), 0.5f);
    seconds(3.0f);
    EXPECT_FLOAT_EQ(hint->getScale(), 1.2f);
    dispatch(GameStatusLayer::kCenterHideEvent);
    EXPECT_FALSE(hint->isVisible());
    // Back to half size with its actions stopped, so the next show begins like the first.
    EXPECT_FLOAT_EQ(hint->getScale(), 0.5f);
    EXPECT_EQ(hint->getNumberOfRunningActions(), 0u);
}

TEST_F(GameStatusLayerTest, TargetCardShowsOnceAndItsOkStartsTheRun)
{
    GameStatusLayer* layer = makeHud();
    setRun(Status::Targeting, 30.0f);
    // Forty requests over forty frames must still leave a single card.
    for (int i = 0; i < 40; ++i) {  // the run loop asks every frame
        dispatch(GameStatusLayer::kTargetShowEvent);
        frame();
    }
    // Counted by hand, because a lookup by name would find a card just as well if there were
    // several.
    int cards = 0;
    for (const auto& child : layer->getChildren()) {
        cards += child->getName() == TragetDialog::kChildName ? 1 : 0;
    }
    EXPECT_EQ(cards, 1);
    auto* card = dynamic_cast<TragetDialog*>(layer->getChildByName(TragetDialog::kChildName));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isRunStart());
    // The button faces stay hidden while the card is up; its OK button brings them back.
    EXPECT_FALSE(layer->getDashImage()->isVisible());

    tap(card->getOkButton());
    EXPECT_EQ(layer->getChildByName(TragetDialog::kChildName), nullptr);
    // The card's button moves the run on from Targeting by itself; the test sets no status here.
    EXPECT_EQ(GameManager::getInstance()->getStatus(), Status::Starting);
    EXPECT_TRUE(layer->getDashImage()->isVisible());
    EXPECT_TRUE(layer->getJumpImage()->isVisible());
    // The music's fade-in ended with the card.
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
}

TEST_F(GameStatusLayerTest, StartCallPlaysOnceThroughTheStartAndGoes)
{
    GameStatusLayer* layer = makeHud();
    // The start lasts 1.9 s; the run loop asks for the call every frame of it.
    for (int i = 0; i < 114; ++i) {
        dispatch(GameStatusLayer::kStartGameAnimationEvent);
        // Checked before the frame is drawn, so the first request has to add the call at once and
        // the later ones must not leave a gap.
        ASSERT_NE(layer->getChildByName(GameStatusLayer::kReadyGoLayout), nullptr) << i;
        EXPECT_EQ(layer->getChildByName(GameStatusLayer::kReadyGoLayout)->getLocalZOrder(), 2);
        frame();
    }
    // The requests have stopped, and the call has to leave by itself within these 30 frames.
    seconds(0.5f);
    EXPECT_EQ(layer->getChildByName(GameStatusLayer::kReadyGoLayout), nullptr);
}

}  // namespace
