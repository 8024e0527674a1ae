// The runner's moves over frames: dash, jumps and their texts, landing, jump pads, the clash and
// its recovery, dash items, pause and resume, turning, the dash text pictures, the animations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/action/composite_actions.hpp"
#include "engine/action/instant_actions.hpp"
#include "engine/anim/animation_player.hpp"
#include "game/chara/player_base.hpp"
#include "game/run/game_manager.hpp"
#include "tests/game/chara/player_base_test_support.hpp"

namespace {

using runner_test::kRunScale;
using runner_test::RunnerTest;

// Each row changes one condition of the first, which is the only row that allows the dash. A
// refused start must leave both the dash flag and the arrival rate as they were.
TEST_F(RunnerTest, DashNeedsTheRunStaminaAndNoStopOrTiredness)
{
    const struct {
        const char* why;
        GameManager::Status run;
        float stamina;
        bool stop, tired, available;
    } cases[] = {
        {"running", GameManager::Status::Running, 4.0f, false, false, true},
        {"targeting", GameManager::Status::Targeting, 4.0f, false, false, false},
        {"paused", GameManager::Status::Pause, 4.0f, false, false, false},
        {"no stamina", GameManager::Status::Running, 0.0f, false, false, false},
        {"stopped", GameManager::Status::Running, 4.0f, true, false, false},
        {"tired", GameManager::Status::Running, 4.0f, false, true, false},
    };
    for (const auto& c : cases) {
        auto runner = addRunner();
        // The manager is shared by all the rows, so each row sets the run status again before
        // asking for the dash.
        GameManager::getInstance()->setStatus(c.run);
        runner->setStamina(c.stamina);
        runner->setStop(c.stop);
        runner->setTired(c.tired);
        EXPECT_EQ(runner->isDashAvailable(), c.available) << c.why;
        runner->startDash(false);
        EXPECT_EQ(runner->getDash(), c.available) << c.why;
        // A dash raises the arrival rate from 1.0 to the top rate, 2.0 in the test setup.
        EXPECT_FLOAT_EQ(runner->getArrivalAccelSpeedRate(), c.available ? 2.0f : 1.0f) << c.why;
        runner->removeFromParent();
    }
}

TEST_F(RunnerTest, DashBoostAndEnd)
{
    auto runner = addRunner();
    runner->startDash(false);
    // Without the instant flag only the arrival rate jumps to 2.0. The current rate moves toward
    // it frame by frame, and no frame has run yet.
    EXPECT_FLOAT_EQ(runner->getCurrentAccelSpeedRate(), 1.0f);
    EXPECT_EQ(packOf(*runner), "dash");
    runner->endDash();
    EXPECT_FALSE(runner->getDash());
    EXPECT_FLOAT_EQ(runner->getArrivalAccelSpeedRate(), 1.0f);
    EXPECT_EQ(packOf(*runner), "run");

    runner->setStatus(PlayerBase::StatusJump);
    runner->startDash(true);  // instant top speed
    EXPECT_FLOAT_EQ(runner->getCurrentAccelSpeedRate(), 2.0f);
    // A second start changes nothing.
    runner->setCurrentAccelSpeedRate(1.5f);
    // 1.5 is neither the normal nor the top rate, so it shows whether the second start writes
    // anything. An instant start that was not ignored would put 2.0 here.
    runner->startDash(true);
    EXPECT_FLOAT_EQ(runner->getCurrentAccelSpeedRate(), 1.5f);
    // A stopped runner keeps the arrival rate that stopped it; the end always runs.
    runner->setStop(true);
    runner->setArrivalAccelSpeedRate(0.3f);
    runner->endDash();
    // 0.3 must survive. Without the stop, the same call gave 1.0 further up.
    EXPECT_FLOAT_EQ(runner->getArrivalAccelSpeedRate(), 0.3f);
    EXPECT_FALSE(runner->getDash());
    EXPECT_EQ(runner->getStatus(), PlayerBase::StatusRun);
}

// A maximum of 2 takes two of three presses and refuses the third, 0 refuses them all, and -1 sets
// no limit, so all six count. No frame runs between the presses, so nothing but the budget can end
// the series.
TEST_F(RunnerTest, JumpBudgetBeforeLanding)
{
    const struct {
        int maxCount, presses, jumps;
    } cases[] = {{1, 3, 1}, {2, 3, 2}, {-1, 6, 6}, {0, 2, 0}};
    for (const auto& c : cases) {
        auto runner = addRunner();
        runner->setJumpMaxCount(c.maxCount);
        for (int i = 0; i < c.presses; ++i) {
            runner->jumpStart();
        }
        EXPECT_EQ(runner->getJumpCount(), c.jumps) << c.maxCount;
        if (c.jumps > 0) {
            EXPECT_EQ(runner->getStatus(), PlayerBase::StatusJump);
        }
        // Landing gives the budget back; with no limit the count keeps growing.
        runner->landing();
        // With a maximum of 2 the count goes from 2 to 0, while with -1 it stays at 6 after the
        // landing.
        EXPECT_EQ(runner->getJumpCount(), c.maxCount == -1 ? c.jumps : 0) << c.maxCount;
        runner->removeFromParent();
    }
}

TEST_F(RunnerTest, NoJumpInAClashOrOutsideTheRun)
{
    auto runner = addRunner();
    // The run itself is still on here, so only the runner's own status can refuse the jump.
    for (PlayerBase::Status status : {PlayerBase::StatusClash, PlayerBase::StatusFall}) {
        runner->setStatus(status);
        runner->jumpStart();
        EXPECT_EQ(runner->getJumpCount(), 0);
    }
    runner->setStatus(PlayerBase::StatusRun);
    // Now the runner's status allows a jump and the manager's does not, which tests the other half
    // of the condition.
    GameManager::getInstance()->setStatus(GameManager::Status::Starting);
    runner->jumpStart();
    EXPECT_EQ(runner->getJumpCount(), 0);
}

// The scale starts at 2.0 and grows by 0.5 with each jump made before a landing. The animation
// changes once, from the first jump to the second, and then stays the same.
TEST_F(RunnerTest, EachJumpBeforeLandingShowsABiggerText)
{
    auto runner = addRunner();
    runner->setJumpMaxCount(-1);
    const struct {
        float scale;
        const char* pack;
    } jumps[] = {{2.0f, "jump"}, {2.5f, "jump_2"}, {3.0f, "jump_2"}};
    for (const auto& j : jumps) {
        runner->jumpStart();
        EXPECT_EQ(packOf(*runner), j.pack);
        // The next jump comes only 0.2 s after this one, while the text is still up, so each new
        // text has to replace the one before it.
        frames(12);  // 0.2 s
        engine::Node* text = runner->getChildByName(PlayerBase::kJumpAnimTag);
        ASSERT_NE(text, nullptr);
        EXPECT_FLOAT_EQ(text->getScale(), j.scale);
        EXPECT_EQ(text->getLocalZOrder(), 10);
    }
    // One text at a time; it is gone 1.4 s after its jump.
    int texts = 0;
    for (const auto& child : runner->getChildren()) {
        texts += child->getName() == PlayerBase::kJumpAnimTag ? 1 : 0;
    }
    EXPECT_EQ(texts, 1);
    // 1.4 s is 84 frames, and 12 of them passed in the loop after the last jump. Running 71 more
    // stops one frame before the text goes.
    frames(84 - 12 - 1);
    EXPECT_NE(runner->getChildByName(PlayerBase::kJumpAnimTag), nullptr);
    frames(1);
    EXPECT_EQ(runner->getChildByName(PlayerBase::kJumpAnimTag), nullptr);
}

// The rows follow one rule. If the rise plus the scaled power passes the cap, the speed becomes
// the cap, otherwise it becomes the scaled power. The cap is 255, or 300 with the jump bound set.
// For example, 40 + 205.275 stays under 255 and gives 205.275, while 60 + 205.275 is over it and
// gives 255. With the bound, 60 gives 205.275 again and 100 gives 300.
TEST_F(RunnerTest, AJumpIsCappedNotAddedToTheRise)
{
    auto runner = addRunner();
    const float power = 255 * kRunScale;  // 205.275
    const struct {
        float rising;
        bool bound;
        float after;
    } cases[] = {
        {0, false, power}, {40, false, power}, {60, false, 255},    {100, false, 255},
        {60, true, power}, {100, true, 300},   {-30, false, power},
    };
    for (const auto& c : cases) {
        // The sideways speed of 12 is there to show that a jump writes the vertical speed alone.
        bodyOf(*runner).setVelocity({12, c.rising});
        runner->setJumpBound(c.bound);
        runner->jump(255);
        EXPECT_NEAR(bodyOf(*runner).getVelocity().y, c.after, 1e-3) << c.rising << " " << c.bound;
        EXPECT_FLOAT_EQ(bodyOf(*runner).getVelocity().x, 12.0f);
    }
    // In a clash the jump is ignored and the rise of 10 stays.
    runner->setStatus(PlayerBase::StatusClash);
    bodyOf(*runner).setVelocity({0, 10});
    runner->jump(255);
    EXPECT_FLOAT_EQ(bodyOf(*runner).getVelocity().y, 10.0f);
}

// A fall loses up to 80 of its speed but never turns into a rise: -80.7 becomes -0.7, and -50
// stops at 0 instead of reaching 30. A runner that rises or rests is left alone.
TEST_F(RunnerTest, EveryJumpStartsFromRest)
{
    auto runner = addRunner();
    const struct {
        float vy, after;
    } cases[] = {{-80.7f, -0.7f}, {-50.0f, 0.0f}, {30.0f, 30.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        bodyOf(*runner).setVelocity({5, c.vy});
        runner->resetJumpImpulse();
        EXPECT_NEAR(bodyOf(*runner).getVelocity().y, c.after, 1e-4) << c.vy;
    }
}

// The jump count is cleared in every row. The status, the fall speed and the animation change only
// when the runner was in a jump; the other rows keep -20 and the "stand" animation they were
// created with.
TEST_F(RunnerTest, LandingEndsAJumpOnly)
{
    const struct {
        PlayerBase::Status status;
        bool dash;
        PlayerBase::Status after;
        float vy;
        const char* pack;
    } cases[] = {
        {PlayerBase::StatusJump, false, PlayerBase::StatusRun, 0, "run"},
        {PlayerBase::StatusJump, true, PlayerBase::StatusRun, 0, "dash"},
        {PlayerBase::StatusRecovering, false, PlayerBase::StatusRecovering, -20, "stand"},
        {PlayerBase::StatusFlying, false, PlayerBase::StatusFlying, -20, "stand"},
    };
    for (const auto& c : cases) {
        auto runner = addRunner();
        runner->setStatus(c.status);
        // This sets the flag alone, without the animation that startDash would begin, so the
        // "dash" animation in the second row has to come from the landing.
        runner->setDash(c.dash);
        runner->setJumpCount(1);
        bodyOf(*runner).setVelocity({40, -20});
        runner->landing();
        EXPECT_EQ(runner->getStatus(), c.after);
        EXPECT_EQ(runner->getJumpCount(), 0);
        EXPECT_FLOAT_EQ(bodyOf(*runner).getVelocity().y, c.vy);
        EXPECT_FLOAT_EQ(bodyOf(*runner).getVelocity().x, 40.0f);
        EXPECT_EQ(packOf(*runner), c.pack);
        runner->removeFromParent();
    }
}

// The pad sets the upward speed to 300 whatever the fall was, so -120 is replaced and not added
// to. The runner's status stays at running although the jump animation plays.
TEST_F(RunnerTest, AJumpPadThrowsUpAndLiftsTheCapForAQuarterSecond)
{
    auto runner = addRunner();
    runner->setStatus(PlayerBase::StatusRun);
    bodyOf(*runner).setVelocity({30, -120});
    runner->actionJump();
    EXPECT_FLOAT_EQ(bodyOf(*runner).getVelocity().y, 300.0f);
    EXPECT_FLOAT_EQ(bodyOf(*runner).getVelocity().x, 30.0f);
    EXPECT_TRUE(runner->getJumpBound());
    EXPECT_EQ(runner->getStatus(), PlayerBase::StatusRun);
    EXPECT_EQ(packOf(*runner), "jump");
    // A quarter of a second is 15 frames, so the bound must still hold after 14 and be gone after
    // one more.
    frames(14);
    EXPECT_TRUE(runner->getJumpBound());
    frames(1);  // 0.25 s
    EXPECT_FALSE(runner->getJumpBound());
}

// Frame by frame after a clash: stunned for 0.1 s, then four blinks of 0.2 s with the enemies,
// dash characters and damage floors out of the contact test, then back to normal.
TEST_F(RunnerTest, ClashAndItsRecoveryByFrame)
{
    auto runner = addRunner();
    // With no acceleration the frame step cannot raise the speed rate from 0, so the 1.0 seen at
    // frame 6 must be set by the recovery itself.
    runner->setAcceleration(0.0f);
    // The body is created disabled, and this frame of the run enables it before the clash.
    frames(1);
    runner->clash(nullptr);
    EXPECT_EQ(runner->getStatus(), PlayerBase::StatusClash);
    EXPECT_EQ(runner->getCurrentAccelSpeedRate(), 0.0f);
    EXPECT_EQ(bodyOf(*runner).getVelocity(), engine::Vec2(0, 0));
    EXPECT_EQ(packOf(*runner), "damage");

    struct Seen {
        PlayerBase::Status status;
        uint32_t mask;
        uint8_t opacity;
    };
    std::vector<Seen> seen;
    // The states are recorded first and compared afterwards. 6 frames of stun and 48 of blinking
    // end at frame 54, which leaves a few normal frames to show that nothing blinks on.
    for (int frame = 1; frame <= 60; ++frame) {
        frames(1);
        seen.push_back({runner->getStatus(), bodyOf(*runner).getContactTestBitmask(),
                        runner->getPlayerSprite()->getOpacity()});
        if (frame == 3) {
            EXPECT_FALSE(runner->isJumpEnable());
            EXPECT_EQ(bodyOf(*runner).getVelocity().x, 0.0f);  // no x drive while stunned
        }
        if (frame == 6) {
            EXPECT_EQ(runner->getCurrentAccelSpeedRate(), 1.0f);
            EXPECT_EQ(packOf(*runner), "run");
        }
    }
    for (int frame = 1; frame <= 60; ++frame) {
        const Seen& s = seen[static_cast<size_t>(frame - 1)];
        const PlayerBase::Status status = frame < 6    ? PlayerBase::StatusClash
                                          : frame < 54 ? PlayerBase::StatusRecovering
                                                       : PlayerBase::StatusRun;
        // The recovery mask is the normal one without three bits: 0x7EF less 0x448 is 0x3A7. The
        // full mask has to be back in the same frame as the running status.
        const uint32_t mask = frame >= 6 && frame < 54 ? 0x3A7u : 0x7EFu;
        // Dimmed from 0.2 s for 0.1 s in every 0.2 s.
        const bool dim = frame >= 12 && frame < 54 && ((frame - 12) / 6) % 2 == 0;
        EXPECT_EQ(s.status, status) << "frame " << frame;
        EXPECT_EQ(s.mask, mask) << "frame " << frame;
        EXPECT_EQ(s.opacity, dim ? 120 : 255) << "frame " << frame;
    }
}

// A pause does not keep the part of the stun already served. After the resume the whole stun and
// the whole recovery run again from the start.
TEST_F(RunnerTest, AClashPausedMidwayRecoversAfresh)
{
    auto runner = addRunner();
    frames(1);
    runner->clash(nullptr);
    // Half of the 6 stun frames pass before the pause.
    frames(3);
    GameManager::getInstance()->setStatus(GameManager::Status::Pause);
    runner->pausePlayer();
    EXPECT_TRUE(runner->getStop());
    EXPECT_FALSE(bodyOf(*runner).isEnabled());
    EXPECT_TRUE(runner->getPlayerSprite()->isAnimationPaused());
    // 20 frames are far more than the 3 left of the stun, so a clock that ran on during the pause
    // would show up as a changed status.
    frames(20);
    EXPECT_EQ(runner->getStatus(), PlayerBase::StatusClash);

    GameManager::getInstance()->setStatus(GameManager::Status::Running);
    runner->resumePlayer();
    EXPECT_FALSE(runner->getStop());
    EXPECT_FALSE(runner->getPlayerSprite()->isAnimationPaused());
    // Carrying on from the pause would end the stun after 3 frames. It is still there after 5 and
    // ends with the sixth.
    frames(5);
    EXPECT_EQ(runner->getStatus(), PlayerBase::StatusClash);
    frames(1);
    EXPECT_EQ(runner->getStatus(), PlayerBase::StatusRecovering);
    // The 48 recovery frames are counted from the change of status, so 47 keep it and the next one
    // ends it.
    frames(47);
    EXPECT_EQ(runner->getStatus(), PlayerBase::StatusRecovering);
    frames(1);
    EXPECT_EQ(runner->getStatus(), PlayerBase::StatusRun);
    EXPECT_TRUE(bodyOf(*runner).isEnabled());  // the run's step enabled it again
}

TEST_F(RunnerTest, PauseStopsAndResumePicksTheAnimationByStatus)
{
    const struct {
        PlayerBase::Status status;
        const char* pack;
    } cases[] = {
        {PlayerBase::StatusRun, "run"},
        {PlayerBase::StatusJump, "jump"},
        {PlayerBase::StatusFlying, "run"},
    };
    for (const auto& c : cases) {
        auto runner = addRunner();
        // The row before left the run paused, and a dash cannot start unless the run is on.
        GameManager::getInstance()->setStatus(GameManager::Status::Running);
        runner->startDash(false);
        runner->setStatus(c.status);
        // Zero differs from the 1.0 expected after the resume, so the pair of calls has to put the
        // rate back.
        runner->setArrivalAccelSpeedRate(0.0f);
        GameManager::getInstance()->setStatus(GameManager::Status::Pause);
        runner->pausePlayer();
        EXPECT_TRUE(runner->getStop());
        EXPECT_FALSE(runner->getDash());
        EXPECT_FALSE(bodyOf(*runner).isEnabled());
        runner->resumePlayer();
        EXPECT_FALSE(runner->getStop());
        EXPECT_FLOAT_EQ(runner->getArrivalAccelSpeedRate(), 1.0f);
        // A flying runner comes back with the run animation, although its dash was ended by the
        // pause and its status was set by hand.
        EXPECT_EQ(packOf(*runner), c.pack) << c.status;
        // Resuming a runner that is not stopped does nothing.
        runner->setArrivalAccelSpeedRate(0.5f);
        // A resume that did its work twice would write 1.0 over the 0.5.
        runner->resumePlayer();
        EXPECT_FLOAT_EQ(runner->getArrivalAccelSpeedRate(), 0.5f);
        runner->removeFromParent();
    }
}

TEST_F(RunnerTest, AStoppedRunnerIsNotPausedAgainDuringTheRun)
{
    auto runner = addRunner();
    // This frame enables the body, which starts out disabled. Without it the check after the first
    // pause could not tell whether the pause had left the body alone.
    frames(1);
    runner->startDash(false);
    runner->setStop(true);  // the run loop's slowdown
    // The stop flag is already set and the run is on, so the call returns early and neither ends
    // the dash nor disables the body.
    runner->pausePlayer();
    EXPECT_TRUE(runner->getDash());
    EXPECT_TRUE(bodyOf(*runner).isEnabled());
    // The run's pause pauses it all the same.
    GameManager::getInstance()->setStatus(GameManager::Status::Pause);
    runner->pausePlayer();
    EXPECT_FALSE(runner->getDash());
    EXPECT_FALSE(bodyOf(*runner).isEnabled());
}

TEST_F(RunnerTest, ASecondDashItemRestartsTheFirstsTime)
{
    auto runner = addRunner();
    runner->setStatus(PlayerBase::StatusJump);
    runner->actionFlying();
    EXPECT_EQ(runner->getStatus(), PlayerBase::StatusFlying);
    EXPECT_FLOAT_EQ(runner->getCurrentAccelSpeedRate(), 3.0f);  // max(2 + 0.25, 3)
    // The item raises the normal deceleration of 0.03 by half.
    EXPECT_FLOAT_EQ(runner->getDeceleration(), 0.045f);
    EXPECT_EQ(packOf(*runner), "dash");
    frames(1);
    // Back toward the arrival rate at the raised deceleration.
    EXPECT_FLOAT_EQ(runner->getCurrentAccelSpeedRate(), 3.0f - 0.045f);
    // 12 of the 24 frames of the first item are used up when the second one comes.
    frames(11);
    runner->actionFlying();
    // Raising the raised value by half again would give 0.0675.
    EXPECT_FLOAT_EQ(runner->getDeceleration(), 0.045f);  // not compounded
    EXPECT_EQ(runner->getStatus(), PlayerBase::StatusFlying);
    // The first item's own end falls within these 23 frames. It must have been cancelled, or the
    // flying would stop 12 frames too early.
    frames(23);
    EXPECT_EQ(runner->getStatus(), PlayerBase::StatusFlying);
    frames(1);  // 0.4 s after the second item
    // The second item remembered the flying status, which ends as running.
    EXPECT_EQ(runner->getStatus(), PlayerBase::StatusRun);
    EXPECT_FLOAT_EQ(runner->getDeceleration(), 0.03f);
    EXPECT_EQ(packOf(*runner), "run");

    // One item alone gives back the status it found; a top rate above 2.75 gets 0.25 more.
    runner->setStatus(PlayerBase::StatusJump);
    runner->setMaxSpeedRate(3.2f);
    runner->actionFlying();
    EXPECT_FLOAT_EQ(runner->getCurrentAccelSpeedRate(), 3.45f);
    // 24 frames are the 0.4 s of a single item.
    frames(24);
    EXPECT_EQ(runner->getStatus(), PlayerBase::StatusJump);
}

TEST_F(RunnerTest, TurningMirrorsInPlaceAndNegatesTheSpeed)
{
    auto runner = addRunner();
    runner->startAnimationRun();
    engine::AnimationPlayer* sprite = runner->getPlayerSprite();
    // The box is taken before the turn and compared after it. A negative x scale flips the picture
    // about its anchor, here the left edge, so the turn has to shift the sprite as well or the
    // runner would jump sideways by its own width.
    const engine::Rect box = sprite->getBoundingBox();

    runner->changeRunningX(DirectionRight);  // already facing right: nothing
    EXPECT_EQ(packOf(*runner), "run");
    EXPECT_GT(sprite->getScaleX(), 0.0f);

    runner->changeRunningX(DirectionLeft);
    EXPECT_EQ(runner->getDirection(), DirectionLeft);
    // The turn borrows the "damage" animation, so that name does not mean that the runner was hit.
    EXPECT_EQ(packOf(*runner), "damage");
    EXPECT_FLOAT_EQ(sprite->getScaleX(), -0.85f);
    EXPECT_FLOAT_EQ(sprite->getBoundingBox().getMinX(), box.getMinX());
    EXPECT_FLOAT_EQ(sprite->getBoundingBox().getMaxX(), box.getMaxX());
    EXPECT_LT(runner->getSpeedPower(), 0.0f);

    runner->setStatus(PlayerBase::StatusClash);
    runner->changeRunningX(DirectionRight);  // no turn while stunned
    EXPECT_EQ(runner->getDirection(), DirectionLeft);
    runner->setStatus(PlayerBase::StatusRun);
    runner->changeRunningX(DirectionRight);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 0.85f);
    // The shift is made without touching the anchor, which is still at the corner after two turns.
    EXPECT_EQ(sprite->getAnchorPoint(), engine::Vec2(0, 0));
}

// A turn takes 12 frames, as long as the fixture's "damage" animation. Its end clears the stop
// flag even though the flag was set before the turn began, and then starts the run animation.
TEST_F(RunnerTest, ATurnEndsByResumingAStoppedRunner)
{
    auto runner = addRunner();
    runner->setStop(true);
    runner->changeRunningX(DirectionLeft);
    frames(11);
    EXPECT_TRUE(runner->getStop());
    frames(1);  // the 0.2 s turn has ended
    EXPECT_FALSE(runner->getStop());
    EXPECT_EQ(packOf(*runner), "run");
}

// A runner whose dash text pictures count what happens to them.
class DashTextRunner : public PlayerBase {
public:
    int started = 0;
    int stopsRun = 0;

    // The action never ends by itself, so the pictures stay until the stop action takes them away,
    // and the counter shows how often they were begun.
    engine::RefPtr<engine::Action> getDashCharAnimation(engine::Node* /*node*/) override
    {
        ++started;
        return engine::RepeatForever::create(engine::DelayTime::create(0.1f));
    }
    // After a second the action removes the holder and clears the runner's pointer to it. Both
    // steps are needed: with the pointer left in place, the next dash would not know that it has
    // to make a new holder. The action runs on the runner, so it is dropped together with the
    // object it captures.
    engine::RefPtr<engine::Action> getDashStopCharAnimation(engine::Node* node) override
    {
        return engine::Sequence::create(engine::DelayTime::create(1.0f),
                                        engine::CallFunc::create([this, node] {
                                            ++stopsRun;
                                            removeChild(node);
                                            setDashCharNode(nullptr);
                                        }));
    }
};

TEST_F(RunnerTest, DashTextPicturesComeAndGoWithTheDash)
{
    // addRunner builds a plain PlayerBase, so this runner is made by hand with the same arguments
    // and then given the same setup.
    auto runner = engine::makeRef<DashTextRunner>(
        [](DashTextRunner& r) { return r.initWithMode(0, 1, true); });
    ASSERT_TRUE(runner);
    setUpRunner(*runner, true);
    runner->startDash(false);
    frames(1);
    engine::Node* holder = runner->getDashCharNode();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(runner->getChildByName(PlayerBase::kCharAnimTag), holder);
    EXPECT_EQ(holder->getLocalZOrder(), 5);
    EXPECT_EQ(runner->started, 1);
    // Further frames of the same dash must not start the pictures again.
    frames(5);
    EXPECT_EQ(runner->started, 1);

    // Released: one stop runs (tag 106); dashing again within its second cancels it.
    runner->endDash();
    frames(30);
    // A single action after 30 frames shows that the stop is begun once and not anew in each frame
    // after the release.
    EXPECT_EQ(runner->getNumberOfRunningActions(), 1u);
    EXPECT_NE(runner->getActionByTag(PlayerBase::kDashStopActionTag), nullptr);
    runner->startDash(false);
    frames(1);
    EXPECT_EQ(runner->getActionByTag(PlayerBase::kDashStopActionTag), nullptr);
    // The stop had about half a second left, so 60 frames would have finished it had it not been
    // cancelled. The old holder is kept and reused.
    frames(60);
    EXPECT_EQ(runner->getDashCharNode(), holder);
    EXPECT_EQ(runner->stopsRun, 0);

    // Released for good: gone a second later, and the next dash makes a new holder.
    runner->endDash();
    // The second does not count from the release itself: after 60 frames the holder is still
    // there, and frame 61 takes it away.
    frames(60);
    EXPECT_NE(runner->getDashCharNode(), nullptr);
    frames(1);
    EXPECT_EQ(runner->stopsRun, 1);
    EXPECT_EQ(runner->getDashCharNode(), nullptr);
    EXPECT_EQ(runner->getChildByName(PlayerBase::kCharAnimTag), nullptr);
    runner->startDash(false);
    frames(1);
    EXPECT_EQ(runner->started, 2);
    // No pictures while tired.
    runner->setTired(true);
    // The dash was not ended here, yet tiredness starts the same stop action as a release does.
    frames(1);
    EXPECT_NE(runner->getActionByTag(PlayerBase::kDashStopActionTag), nullptr);
}

TEST_F(RunnerTest, AnimationStartersKeepARunningLoop)
{
    auto runner = addRunner();
    engine::AnimationPlayer* sprite = runner->getPlayerSprite();
    EXPECT_EQ(sprite->getPlayName(), "stand/anime_1");  // the creation's
    runner->startAnimationRun();
    frames(3);
    // A loop started again would go back to its first frame, so an unchanged frame number proves
    // that the second call left it alone.
    const double frame = sprite->getFrame();
    EXPECT_GT(frame, 0.0);
    runner->startAnimationRun();  // already running: the loop goes on
    EXPECT_EQ(sprite->getFrame(), frame);
    runner->setTired(true);
    // The same starter plays the "tired" loop once the runner is tired, while the dash starter
    // below still plays "dash".
    runner->startAnimationRun();
    EXPECT_EQ(sprite->getPlayName(), "tired/anime_1");
    runner->startAnimationDash();
    frames(3);
    const double dashFrame = sprite->getFrame();
    runner->startAnimationDash();
    EXPECT_EQ(sprite->getFrame(), dashFrame);

    const struct {
        void (PlayerBase::*start)();
        const char* name;
    } cases[] = {
        {&PlayerBase::startAnimationStand, "stand/anime_1"},
        {&PlayerBase::startAnimationGameover, "stand/anime_1"},
        {&PlayerBase::startAnimationFall, "fall/anime_1"},
        {&PlayerBase::startAnimationJump, "jump/anime_1"},
    };
    for (const auto& c : cases) {
        (runner.get()->*c.start)();
        EXPECT_EQ(sprite->getPlayName(), c.name);
    }
    // A landing plays once and then calls back (3 frames at 30 a second: 0.1 s).
    int landed = 0;
    // 0.1 s is 6 game frames, so the callback must not come in the first 5 and must come in the
    // sixth.
    runner->startAnimationLanding([&landed] { ++landed; });
    EXPECT_EQ(sprite->getPlayName(), "landing/anime_1");
    frames(5);
    EXPECT_EQ(landed, 0);
    frames(1);
    EXPECT_EQ(landed, 1);
    // A later start drops a callback that has not come yet.
    runner->startAnimationLanding([&landed] { ++landed; });
    runner->startAnimationClash();
    // 30 frames are well past the end of the landing, so a callback that was still waiting would
    // have raised the count to 2.
    frames(30);
    EXPECT_EQ(landed, 1);
}

}  // namespace
