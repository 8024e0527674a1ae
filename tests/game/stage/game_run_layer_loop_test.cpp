// The run layer's life and per-frame step, over real physics frames with its real runners:
// creation, the listeners it takes over, the presentation and the start zoom, pause and
// resume, the buttons, the slowdown, time-up and the first stage's tutorial.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/action/action.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/physics/physics_body.hpp"
#include "engine/render/sprite.hpp"
#include "game/platform/analytics.hpp"
#include "game/run/game_manager.hpp"
#include "game/run/physics_category.hpp"
#include "game/save/ud_manager.hpp"
#include "game/talk/character_word.hpp"
#include "tests/game/stage/run_loop_test_support.hpp"
#include "tests/support/recording_host.hpp"

namespace {

using run_loop_test::kFrame;
using run_loop_test::RecordingObserver;
using run_loop_test::RunLoopTest;
using Status = GameManager::Status;

using RunLoop = RunLoopTest;

// The manager is one shared instance, so a status, time or flag set through it here is what the
// layer under test reads as well. Nothing is kept between calls: each use asks for the instance
// again.
GameManager& run()
{
    return *GameManager::getInstance();
}

// The buttons and the resume reach the layer as custom events found by name, over the director's
// own dispatcher. The callers check the layer right after this returns, with no frame between, so
// they rely on listeners being called during the dispatch.
void dispatch(const char* name)
{
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name);
}

// A runner's place in the run is the position of its sprite, not of the PlayerBase node, so the
// tests both read x and move the runners through the sprite.
float xOf(const PlayerBase& runner)
{
    return runner.getPlayerSprite()->getPositionX();
}

// Checks what is already true when makeRun() returns, before gameStart() and without a frame asked
// for here.
TEST_F(RunLoop, CreationPreparesTheRunAndOpensTheCurtain)
{
    // The recorder has to be in place before makeRun(), since both analytics calls are sent while
    // the layer is being created. The last parameter of sendEvent is an int, which is why its
    // fourth argument is read with asInt() below.
    auto calls = test_support::recordHostCalls(
        Analytics::kHelperClassPath,
        {{"sendScreen", "(Ljava/lang/String;)V"},
         {"sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V"}});
    auto layer = makeRun();
    ASSERT_TRUE(layer);
    EXPECT_EQ(run().getStatus(), Status::Prepare);
    EXPECT_FLOAT_EQ(layer->getScale(), 0.35f);
    EXPECT_EQ(countHudEvents(GameRunLayer::kCurtainHideEvent), 1);

    // An ASSERT, because the lines below index both calls and must not run when fewer were
    // recorded.
    ASSERT_EQ(calls->size(), 2u);
    EXPECT_EQ((*calls)[0].method, "sendScreen");
    EXPECT_EQ((*calls)[0].args[0].asString(), "GameRunLayer");
    EXPECT_EQ((*calls)[1].method, "sendEvent");
    EXPECT_EQ((*calls)[1].args[0].asString(), "ステージプレイ情報");
    EXPECT_EQ((*calls)[1].args[1].asString(), "ステージ1-3");
    EXPECT_EQ((*calls)[1].args[2].asString(), "プレイ回数");
    EXPECT_EQ((*calls)[1].args[3].asInt(), 5);  // five power-ups at level 1

    // The runners at the map's starts, the player above the girl runner.
    Player* player = layer->getPlayer();
    GirlPlayer* girl = layer->getGirlPlayer();
    EXPECT_EQ(player->getPlayerSprite()->getPosition(), engine::Vec2(320, 170));
    EXPECT_EQ(girl->getPlayerSprite()->getPosition(), engine::Vec2(640, 170));
    EXPECT_EQ(player->getParent(), layer.get());
    EXPECT_EQ(player->getLocalZOrder(), 10);
    EXPECT_EQ(girl->getLocalZOrder(), 9);
    EXPECT_EQ(player->getPlayerSprite()->getPlayPackName(), "run");
    EXPECT_EQ(girl->getPlayer(), player);

    // The first updateMap: the start zoom's wide windows show the whole small map, with
    // bodies, but the small girls only within a screen and a half ahead of the player.
    ASSERT_TRUE(layer->getStartZoom());
    // Counts the objects whose sprite hangs in the layer. As the count must equal the number of
    // all objects, the body check inside the loop ends up covering every object of the map too.
    int shown = 0;
    for (const auto& object : layer->getObjects()) {
        if (object->getObjectSprite()->getParent() == layer.get()) {
            EXPECT_TRUE(object->getPhysicsBody());
            ++shown;
        }
    }
    EXPECT_EQ(shown, static_cast<int>(layer->getObjects().size()));
}

// The talk of the run's sub-stage (fixtures/run/stage1_3_talking.json, two lines) replaces
// the last run's, with the play count saved when the layer was made.
TEST_F(RunLoop, CreationLoadsTheSubStagesTalk)
{
    // The shared talk is first given one stale message and a raised talking flag, so that a load
    // which did nothing would show: one word instead of two, and the flag still true.
    CharacterWord* talk = CharacterWord::getInstance();
    ASSERT_TRUE(talk->parseJson(R"({"messages": [{"message": "old", "terms": []}]})"));
    talk->setTalking(true);
    // Saved before makeRun(), because the talk takes over the count as it stands when the layer is
    // made; set afterwards, the 2 would not be seen below.
    UDManager::getInstance()->setStagePlayCount(1, 3, 2);
    auto layer = makeRun();
    ASSERT_TRUE(layer);
    ASSERT_EQ(talk->getWords().size(), 2u);
    EXPECT_EQ(talk->getWords()[0]->message, "追いつける？");
    EXPECT_EQ(talk->getStagePlayCount(), 2);
    EXPECT_FALSE(talk->getTalking());
}

// Each new layer takes the button listeners over from the one before it, and a layer that goes
// away takes down only its own. Both orders of leaving are played through: the newer layer first,
// then the older one first.
TEST_F(RunLoop, TheNewestLayerAnswersTheButtonsAndAGoneOneIsForgotten)
{
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    // The dispatcher is shared and may hold other listeners, so the counts are compared with this
    // baseline and not with zero.
    const size_t before = events->getListenerCount();
    auto first = makeRun();
    EXPECT_EQ(events->getListenerCount(), before + 4);
    auto second = makeRun();
    // Two layers are alive now, yet the count is still four above the baseline and not eight.
    EXPECT_EQ(events->getListenerCount(), before + 4) << "the first layer's were replaced";

    dispatch(GameRunLayer::kDashStartEvent);
    EXPECT_FALSE(first->getDashHeld());
    EXPECT_TRUE(second->getDashHeld());

    // The second layer goes: its listeners with it; the first one's stay gone.
    second->removeFromParent();
    // Leaving the parent and clearing this pointer does not yet free the layer: its running camera
    // action still holds it, so the listener count is only right after the next frame.
    second = nullptr;
    frames(1);  // the action manager lets go of the layer's camera
    // Back at the baseline, not four above it: the first layer, though still alive, does not get
    // its listeners back, so the two events below change nothing in it.
    EXPECT_EQ(events->getListenerCount(), before);
    dispatch(GameRunLayer::kDashStartEvent);
    dispatch(GameRunLayer::kJumpStartEvent);
    EXPECT_FALSE(first->getDashHeld());
    EXPECT_EQ(first->getJumpCount(), 0);

    // Going first, the older layer leaves the newer one's listeners alone.
    auto third = makeRun();
    // The older layer leaves while the newer one holds the listeners. If its clean-up removed
    // listeners it no longer owns, the jump below would reach nobody and the count would stay 0.
    first->removeFromParent();
    first = nullptr;
    frames(1);
    dispatch(GameRunLayer::kJumpStartEvent);
    EXPECT_EQ(third->getJumpCount(), 1);
}

// Follows the status from Prepare through Targeting and Starting to Running. The test itself sets
// Starting, in the HUD's place; the step to Running is left to the layer.
TEST_F(RunLoop, ThePresentationHoldsTheRunnersAndTheStartZoomsIn)
{
    auto layer = makeRun();
    UDManager* saved = UDManager::getInstance();
    layer->gameStart();
    EXPECT_EQ(run().getStatus(), Status::Targeting);
    EXPECT_EQ(saved->getPlayCount(), 1);
    EXPECT_EQ(saved->getStagePlayCount(1, 3), 1);
    EXPECT_EQ(saved->getStagePlayCount(1, 2), 0);
    EXPECT_FLOAT_EQ(layer->getPlayer()->getStamina(), 0.7f * layer->getPlayer()->getMaxStamina());

    const engine::Vec2 start = layer->getPlayer()->getPlayerSprite()->getPosition();
    // While targeting, each frame sends one show event, which gives 30 of them, and the clock
    // stays at its full 30 seconds.
    frames(30);
    EXPECT_EQ(countHudEvents(GameRunLayer::kTargetShowEvent), 30);
    EXPECT_EQ(layer->getPlayer()->getPlayerSprite()->getPosition(), start) << "held in place";
    EXPECT_FLOAT_EQ(layer->getGirlPlayer()->getPlayerSprite()->getPositionY(), 170);
    EXPECT_FLOAT_EQ(run().getTime(), 30.0f);

    // The HUD closes the presentation: 1.5 s of zoom, 0.4 s of wait, then the run.
    run().setStatus(Status::Starting);
    // Half of the 1.5 s zoom, which lasts 90 frames, so the scale must lie strictly between its
    // two ends. The next 45 frames finish it.
    frames(45);
    EXPECT_GT(layer->getScale(), 0.35f);
    EXPECT_LT(layer->getScale(), 0.805f);
    EXPECT_EQ(layer->getPlayer()->getPlayerSprite()->getPosition(), start);
    frames(45);
    EXPECT_FLOAT_EQ(layer->getScale(), 0.805f);
    EXPECT_EQ(run().getStatus(), Status::Starting);
    // The manager's target scale keeps the zoom's first value through the wait and changes to
    // 0.805 only together with the Running status.
    EXPECT_FLOAT_EQ(run().getTragetScale(), 0.35f);
    int waited = 0;
    // Counts the frames of the wait: 0.4 s at 60 frames a second is 24. The limit of 60 turns a
    // run that never starts into a failed expectation instead of an endless loop.
    while (run().getStatus() == Status::Starting && waited < 60) {
        frames(1);
        ++waited;
    }
    EXPECT_EQ(waited, 24) << "0.4 s after the zoom";
    // The event is sent in each frame of Starting, both in the 90 of the zoom and in the 24 of the
    // wait, 114 in all.
    EXPECT_EQ(countHudEvents(GameRunLayer::kStartGameAnimationEvent), 90 + 24);
    EXPECT_EQ(run().getStatus(), Status::Running);
    EXPECT_FLOAT_EQ(run().getTragetScale(), 0.805f);
    EXPECT_EQ(layer->getStartZoom(), nullptr);

    frames(30);
    EXPECT_GT(xOf(*layer->getPlayer()), start.x + 100) << "running";
    EXPECT_LT(run().getTime(), 30.0f);
}

// Pausing must stop four things together: the runners, the objects' bodies, the clock and the
// per-frame step. Resuming must bring them back from where they stood.
TEST_F(RunLoop, PauseFreezesTheRunAndResumeGoesOn)
{
    auto layer = makeRun();
    startRunning(*layer);
    RecordingObserver observer;
    // Attached only after startRunning(), so the observer's count starts at zero with the ten
    // frames below.
    layer->setRunObserver(&observer);
    frames(10);
    EXPECT_EQ(observer.frames, 10);

    // The player sends this event in his frames too, so the pause's own one shows only as a
    // difference of one from the count taken just before it.
    const int centerHides = countHudEvents(Player::kCenterHideEvent);  // the player's, a frame
    layer->gamePause();
    EXPECT_EQ(run().getStatus(), Status::Pause);
    EXPECT_EQ(countHudEvents(Player::kCenterHideEvent), centerHides + 1);
    EXPECT_TRUE(layer->getPlayer()->getStop());
    EXPECT_TRUE(layer->getGirlPlayer()->getStop());
    // An object may have no body, so those without one are passed over here and in the loop after
    // the resume.
    for (const auto& object : layer->getObjects()) {
        if (const engine::PhysicsBody* body = object->getPhysicsBody()) {
            EXPECT_FALSE(body->isEnabled());
        }
    }
    const float time = run().getTime();
    const float x = xOf(*layer->getPlayer());
    frames(30);
    EXPECT_EQ(observer.frames, 10) << "no per-frame step while paused";
    EXPECT_FLOAT_EQ(run().getTime(), time);
    EXPECT_FLOAT_EQ(xOf(*layer->getPlayer()), x);

    // The resume comes in as an event, while the pause above was a direct call. Status and bodies
    // are checked before a frame runs, so the listener must do the whole work itself.
    dispatch(GameRunLayer::kGameResumeEvent);
    EXPECT_EQ(run().getStatus(), Status::Running);
    EXPECT_FALSE(layer->getPlayer()->getStop());
    for (const auto& object : layer->getObjects()) {
        if (const engine::PhysicsBody* body = object->getPhysicsBody()) {
            EXPECT_TRUE(body->isEnabled());
        }
    }
    frames(10);
    // Ten frames before the pause and ten after it; the 30 paused ones add nothing.
    EXPECT_EQ(observer.frames, 20);
    EXPECT_LT(run().getTime(), time);
    EXPECT_GT(xOf(*layer->getPlayer()), x);
    // The observer is declared after the layer and so is destroyed before it. Clearing the pointer
    // keeps the layer from holding the address of a dead local; the other tests with an observer
    // do the same.
    layer->setRunObserver(nullptr);
}

// The layer keeps the button's state and the player keeps the dash itself; the test sets them
// apart to show which one drives the other.
TEST_F(RunLoop, DashIsHeldAndEveryJumpPressCounts)
{
    auto layer = makeRun();
    startRunning(*layer);
    frames(30);  // on the ground
    Player* player = layer->getPlayer();

    dispatch(GameRunLayer::kDashStartEvent);
    EXPECT_TRUE(layer->getDashHeld());
    EXPECT_TRUE(player->getDash());
    EXPECT_FLOAT_EQ(player->getArrivalAccelSpeedRate(), player->getMaxSpeedRate());
    // While DASH is held the layer asks for a dash every frame: one that stopped starts again.
    player->endDash();
    frames(1);
    EXPECT_TRUE(player->getDash()) << "held: dashing again the next frame";
    dispatch(GameRunLayer::kDashEndEvent);
    EXPECT_FALSE(layer->getDashHeld());
    EXPECT_FALSE(player->getDash());
    // One more frame after the release shows that the layer's step no longer asks for a dash.
    frames(1);
    EXPECT_FALSE(player->getDash());

    // Jumps: the first is taken, the next presses in the air are refused (one jump a landing
    // at level 1) but counted all the same.
    for (int press = 0; press < 3; ++press) {
        dispatch(GameRunLayer::kJumpStartEvent);
        frames(2);
    }
    // The layer counts presses and the manager counts jumps taken, so three presses two frames
    // apart give 3 and 1.
    EXPECT_EQ(layer->getJumpCount(), 3);
    EXPECT_EQ(run().getJumpTotalCount(), 1);
    EXPECT_EQ(player->getStatus(), PlayerBase::StatusJump);
}

// Plays one slowdown from its warning to its end. The run layer's step raises the lost flag,
// lowers the player's speed in timed steps and takes it all back once the girl runner has gone by,
// after which the catch ends the run.
TEST_F(RunLoop, TooFarAheadThePlayerIsSlowedUntilTheGirlPassesHim)
{
    auto layer = makeRun();
    startRunning(*layer);
    Player* player = layer->getPlayer();
    GirlPlayer* girl = layer->getGirlPlayer();
    // A slow girl runner, dashing or not, 151 points behind him.
    girl->setBaseSpeedRate(0.5f);
    girl->setMaxSpeedRate(0.5f);
    girl->setArrivalAccelSpeedRate(0.5f);
    girl->setCurrentAccelSpeedRate(0.5f);
    player->getPlayerSprite()->setPositionX(1000);
    girl->getPlayerSprite()->setPositionX(849);
    // The player as the step that ends the slowdown leaves him.
    struct {
        bool seen = false;
        bool stop = true;
        float current = 0;
        float arrival = 0;
        std::string pack;
    } afterEnd;
    RecordingObserver observer;
    // The values are copied inside the frame, because the physics of that same frame lets the two
    // meet and pauses the run. Read after frames(1), they could already be those of the catch.
    observer.atFrameEnd = [&] {
        // The lost flag is also false before the slowdown begins, so the single hide event is what
        // marks its end. The seen flag keeps later frames from overwriting the first copy.
        if (!afterEnd.seen && !run().getGirlPlayerLost() &&
            countHudEvents(GameRunLayer::kWarningHideEvent) == 1) {
            afterEnd = {true, player->getStop(), player->getCurrentAccelSpeedRate(),
                        player->getArrivalAccelSpeedRate(),
                        player->getPlayerSprite()->getPlayPackName()};
        }
    };
    layer->setRunObserver(&observer);

    frames(1);
    EXPECT_TRUE(run().getGirlPlayerLost());
    // While he is too far ahead the player's body tests contacts with a mask of its own; the full
    // mask must be back after the end.
    EXPECT_EQ(bodyOf(*player).getContactTestBitmask(), physics_mask::kPlayerAheadContactTest);
    EXPECT_EQ(countHudEvents(GameRunLayer::kWarningShowEvent), 1);

    // The slowdown's steps, 0.1 s apart: stopped at 0.6, then 0.3, then 0 and standing.
    float stoppedAt = -1;
    float rate03At = -1;
    float standingAt = -1;
    float lastSpeed = bodyOf(*player).getVelocity().x;
    // Starts at 1 as the frame that began the slowdown has already run, so t is the time since
    // that frame. The limit of 120 frames, 2 s, ends the loop if she never passes.
    int frame = 1;
    for (; frame < 120 && run().getGirlPlayerLost(); ++frame) {
        frames(1);
        const float t = static_cast<float>(frame) * kFrame;
        if (stoppedAt < 0 && player->getStop()) {
            stoppedAt = t;
            EXPECT_FLOAT_EQ(player->getArrivalAccelSpeedRate(), 0.6f);
        }
        if (rate03At < 0 && player->getArrivalAccelSpeedRate() == 0.3f) {
            rate03At = t;
        }
        if (standingAt < 0 && player->getArrivalAccelSpeedRate() == 0.0f) {
            standingAt = t;
            EXPECT_EQ(player->getPlayerSprite()->getPlayPackName(), "stand");
        }
        const float speed = bodyOf(*player).getVelocity().x;
        // Only from the stop on must the speed never rise from one frame to the next; the 1e-3
        // leaves room for rounding.
        if (stoppedAt >= 0) {
            EXPECT_LE(speed, lastSpeed + 1e-3f) << "slowing at " << t << " s";
        }
        lastSpeed = speed;
    }
    // The steps can be seen only at frame ends, so each may appear up to a frame and a half, 0.025
    // s, away from its time.
    EXPECT_NEAR(stoppedAt, 0.1f, 1.5f * kFrame);
    EXPECT_NEAR(rate03At, 0.2f, 1.5f * kFrame);
    EXPECT_NEAR(standingAt, 0.3f, 1.5f * kFrame);
    EXPECT_FLOAT_EQ(lastSpeed, 0.0f) << "at a standstill before she passes";
    EXPECT_EQ(countHudEvents(GameRunLayer::kWarningShowEvent), 1) << "warned once";

    // She passed him: in that frame's step he runs again at his base rate and meets everything
    // again; she is still on him, so the frame's physics has them meet, and that is a catch.
    EXPECT_FALSE(run().getGirlPlayerLost());
    EXPECT_LT(xOf(*player), xOf(*girl) + 10);
    ASSERT_TRUE(afterEnd.seen);
    EXPECT_FALSE(afterEnd.stop);
    EXPECT_FLOAT_EQ(afterEnd.current, player->getBaseSpeedRate());
    EXPECT_FLOAT_EQ(afterEnd.arrival, player->getBaseSpeedRate());
    EXPECT_EQ(afterEnd.pack, "run");
    EXPECT_EQ(bodyOf(*player).getContactTestBitmask(), physics_mask::kPlayerContactTest);
    EXPECT_EQ(countHudEvents(GameRunLayer::kWarningHideEvent), 1);
    EXPECT_EQ(run().getStatus(), Status::Pause);
    // The catch pauses the run first and clears it later: 42 frames, or 0.7 s, are enough for the
    // change from Pause to Clear.
    frames(42);
    EXPECT_EQ(run().getStatus(), Status::Clear);
    layer->setRunObserver(nullptr);
}

// The pair 101 and 100 pins the limit: the girls are lost only when he is more than 100 points
// ahead, and exactly 100 is still an ordinary time-up. The negative case has the girl runner in
// front.
TEST_F(RunLoop, TimeUpIsGirlsLostOnlyFarAheadOfTheGirl)
{
    const struct {
        float ahead;  // the player's x - the girl runner's, points
        Status result;
        const char* hudEvent;
    } cases[] = {
        {120, Status::GirlsLost, GameRunLayer::kShowRunAwayEvent},
        {101, Status::GirlsLost, GameRunLayer::kShowRunAwayEvent},
        {100, Status::TimeUp, GameRunLayer::kShowTimeupEvent},
        {80, Status::TimeUp, GameRunLayer::kShowTimeupEvent},
        {-80, Status::TimeUp, GameRunLayer::kShowTimeupEvent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ahead);
        // The manager and the recorded HUD events outlive a case, so both are reset here;
        // otherwise the earlier result and its events would count in the next one.
        run().init();
        setStage(1, 3);
        m_hudEvents.clear();
        auto layer = makeRun();
        startRunning(*layer);
        RecordingObserver observer;
        layer->setRunObserver(&observer);
        layer->getGirlPlayer()->getPlayerSprite()->setPositionX(1000);
        layer->getPlayer()->getPlayerSprite()->setPositionX(1000 + c.ahead);
        // Leaves 0.01 s of the 30, less than one frame's 0.0167 s, so the single frame below runs
        // the clock out. The time must then read 0 and not a negative rest.
        run().takeTime(29.99f);
        frames(1);
        EXPECT_EQ(run().getStatus(), c.result);
        EXPECT_FLOAT_EQ(run().getTime(), 0.0f);
        EXPECT_EQ(countHudEvents(GameRunLayer::kWarningHideEvent), 1);
        EXPECT_EQ(countHudEvents(c.hudEvent), 1);
        ASSERT_EQ(observer.of(GameRunLayer::kRunEventResult).size(), 1u);
        EXPECT_EQ(observer.of(GameRunLayer::kRunEventResult)[0].detail,
                  GameManager::statusName(c.result));
        // Decided once: the result paused the run.
        frames(5);
        EXPECT_EQ(observer.of(GameRunLayer::kRunEventResult).size(), 1u);
        layer->setRunObserver(nullptr);
        layer->removeFromParent();
    }
}

// Each step of the tutorial pauses the run and waits for the resume event; the wait for the next
// step is measured from that resume.
TEST_F(RunLoop, TheFirstPlayOfTheFirstStageTeachesInFiveSteps)
{
    setStage(1, 1);
    auto layer = makeRun();
    startRunning(*layer);
    UDManager* saved = UDManager::getInstance();
    // Goes through all recorded events and keeps the value of the latest tutorial one, so it gives
    // -1 as long as no step has been shown.
    const auto lastTutorialStep = [this]() {
        int step = -1;
        for (const auto& [name, value] : hudEvents()) {
            if (name == GameRunLayer::kTutorialShowEvent) {
                step = value;
            }
        }
        return step;
    };

    frames(1);
    EXPECT_EQ(lastTutorialStep(), 0) << "step 0 at once";
    EXPECT_EQ(run().getStatus(), Status::Pause);
    EXPECT_TRUE(saved->getTutorialFlag(0));
    frames(30);
    EXPECT_EQ(countHudEvents(GameRunLayer::kTutorialShowEvent), 1) << "waits for the HUD";

    // Seconds from a resume to the next step: waits[0] leads from step 0 to step 1, waits[3] from
    // step 3 to step 4.
    const float waits[] = {2.0f, 2.5f, 3.0f, 3.0f};
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        dispatch(GameRunLayer::kGameResumeEvent);
        int ran = 0;
        // The limit of 400 frames, about 6.7 s, is well above the longest wait of 3 s, or 180
        // frames, and ends the loop if a step never comes.
        while (lastTutorialStep() != step && ran < 400) {
            frames(1);
            ++ran;
        }
        const float seconds = static_cast<float>(ran) * kFrame;
        // A step may not come early at all, and at most a frame and a half late.
        EXPECT_GE(seconds, waits[step - 1]);
        EXPECT_LE(seconds, waits[step - 1] + 1.5f * kFrame);
        EXPECT_EQ(run().getStatus(), Status::Pause);
        EXPECT_TRUE(saved->getTutorialFlag(step));
    }
    dispatch(GameRunLayer::kGameResumeEvent);
    // Five seconds, longer than any of the waits, so a sixth step would have shown itself.
    frames(300);
    EXPECT_EQ(countHudEvents(GameRunLayer::kTutorialShowEvent), 5);
    EXPECT_EQ(run().getStatus(), Status::Running);

    // The next play of 1-1 has no tutorial.
    layer->removeFromParent();
    // Only the run's state is reset, not the saved tutorial flags, and those keep the steps from
    // being shown again. The HUD events are not cleared either, so the 5 below means that none was
    // added.
    run().init();
    setStage(1, 1);
    auto again = makeRun();
    startRunning(*again);
    frames(400);
    EXPECT_EQ(countHudEvents(GameRunLayer::kTutorialShowEvent), 5);
    EXPECT_EQ(run().getStatus(), Status::Running);
    EXPECT_FLOAT_EQ(again->getTutorialTime(), 0.0f);
}

}  // namespace
