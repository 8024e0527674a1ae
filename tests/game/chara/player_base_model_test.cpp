// The runner's movement model in numbers: names by character, drain, recovery, gauge, levels,
// the x speed, and the per-frame step's stamina rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/animation_player.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/loading_bar.hpp"
#include "game/chara/player_base.hpp"
#include "game/data/app_info.hpp"
#include "game/run/game_manager.hpp"
#include "tests/game/chara/player_base_test_support.hpp"

namespace {

using runner_test::RunnerTest;

TEST(RunnerNames, AnimationDataAndPartsByCharacter)
{
    // The rows sit on both sides of the range edges, such as 999, 1000 and 1001, or 3999, 4000 and
    // 4001, and a negative id falls back to the normal player. The last two columns differ for
    // some girls: 3005 is created in the slot chara_3004_part, but a later texture change goes to
    // chara_3000_part.
    const struct {
        int charaId;
        const char* data;
        const char* creationPart;
        const char* changedPart;
    } cases[] = {
        {1, "chara_anime_normal_player", "chara_0001_part", "chara_0001_part"},
        {100, "chara_anime_stick_player", "chara_0001_part", "chara_0001_part"},
        {301, "chara_anime_stick_player", "chara_0001_part", "chara_0001_part"},
        {999, "chara_anime_normal_player", "chara_0001_part", "chara_0001_part"},
        {1000, "chara_anime_normal_rival", "chara_0001_part", "chara_0001_part"},
        {1001, "chara_anime_normal_other", "chara_0001_part", "chara_0001_part"},
        {2000, "chara_anime_normal_other", "chara_0001_part", "chara_0001_part"},
        {2001, "chara_anime_normal_girl", "chara_0001_part", "chara_0001_part"},
        {3000, "chara_anime_normal_girl", "chara_3000_part", "chara_3000_part"},
        {3005, "girl_anime_pose_1", "chara_3004_part", "chara_3000_part"},
        {3006, "girl_anime_pose_2", "chara_3032_part", "chara_3000_part"},
        {3007, "girl_anime_pose_6", "chara_3007_part", "chara_3000_part"},
        {3019, "girl_anime_pose_7", "chara_3019_part", "chara_3000_part"},
        {3025, "girl_anime_pose_3", "chara_3024_part", "chara_3000_part"},
        {3036, "girl_anime_pose_3", "chara_3000_part", "chara_3000_part"},
        {3027, "girl_anime_pose_4", "chara_3026_part", "chara_3000_part"},
        {3030, "girl_anime_pose_5", "chara_3000_part", "chara_3000_part"},
        {3045, "girl_anime_pose_5", "chara_3000_part", "chara_3000_part"},
        {3037, "girl_anime_pose_matuko", "chara_3000_part", "chara_3000_part"},
        {3046, "chara_anime_normal_girl", "chara_3007_part", "chara_3000_part"},
        {3047, "chara_anime_normal_girl", "chara_3019_part", "chara_3000_part"},
        {3999, "chara_anime_normal_girl", "chara_3000_part", "chara_3000_part"},
        {4000, "chara_anime_normal_girl", "chara_0001_part", "chara_0001_part"},
        {4001, "chara_anime_normal_other", "chara_0001_part", "chara_0001_part"},
        {-3, "chara_anime_normal_player", "chara_0001_part", "chara_0001_part"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlayerBase::ssbpFileNameFor(c.charaId), c.data) << c.charaId;
        EXPECT_EQ(PlayerBase::creationPartNameFor(c.charaId), c.creationPart) << c.charaId;
        EXPECT_EQ(PlayerBase::changedPartNameFor(c.charaId), c.changedPart) << c.charaId;
    }
    // The number is padded with zeros to four digits, so 3 becomes 0003.
    EXPECT_EQ(PlayerBase::pngFileNameFor(3), "chara_0003_part.png");
    EXPECT_EQ(PlayerBase::pngFileNameFor(3024), "chara_3024_part.png");
}

TEST_F(RunnerTest, StaminaDrainRisesWithTheCurrentRate)
{
    auto runner = addRunner();
    // The drain goes up in steps, not smoothly: 1.5 still costs 0.65 a second and 1.6 already
    // costs 0.85. A rate of 0 or below does not get the lowest drain but 1.0.
    const struct {
        float rate, drain;
    } cases[] = {
        {0.5f, 0.3f},  {1.0f, 0.3f},  {1.1f, 0.5f},   {1.25f, 0.5f}, {1.4f, 0.65f},
        {1.5f, 0.65f}, {1.6f, 0.85f}, {1.75f, 0.85f}, {2.0f, 1.0f},  {2.2f, 1.3f},
        {2.5f, 1.3f},  {3.0f, 1.7f},  {3.5f, 2.0f},   {4.0f, 2.0f},  {4.5f, 2.5f},
        {5.0f, 2.5f},  {6.0f, 3.0f},  {0.0f, 1.0f},   {-1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        runner->setCurrentAccelSpeedRate(c.rate);
        EXPECT_FLOAT_EQ(runner->staminaDecelation(), c.drain) << c.rate;
    }
}

TEST_F(RunnerTest, LowStaminaRefillsFastest)
{
    auto runner = addRunner();
    // The rate depends on how full the runner is, not on the bare stamina figure. With the maximum
    // of 10 used here, 2.0 is 20 % and still gives 1.3, while 3.0 is 30 % and gives 1.1.
    const struct {
        float stamina, rate;
    } cases[] = {
        {0.0f, 1.3f}, {2.0f, 1.3f}, {3.0f, 1.1f}, {5.0f, 1.1f},
        {6.0f, 0.8f}, {8.0f, 0.8f}, {9.0f, 0.6f}, {10.0f, 0.6f},
    };
    for (const auto& c : cases) {
        runner->setStamina(c.stamina);
        // Setting the stamina leaves the stored rate alone, so it is worked out again before it is
        // read.
        runner->calcStaminaRate();
        EXPECT_FLOAT_EQ(runner->getStaminaRecoveryRate(), c.rate) << c.stamina << " of 10";
    }
}

TEST_F(RunnerTest, GaugePercentTwoStaminaUnitsABar)
{
    auto runner = addRunner();
    // A bar's percent is (stamina - 2 * (bar - 1)) / 2 * 100, cut to a whole number and capped at
    // 100. For stamina 1.5, bar 2 gives (1.5 - 2) / 2, so -25; for 0.25, bar 1 gives 12.5, cut to
    // 12. The value may go below 0 here, and 20 units still show bar 7 at 100.
    const struct {
        float stamina;
        int bar, percent;
    } cases[] = {
        {0.0f, 1, 0},   {1.5f, 1, 75},   {1.5f, 2, -25},  {2.0f, 1, 100},
        {2.0f, 2, 0},   {3.0f, 2, 50},   {3.0f, 3, -50},  {0.25f, 1, 12},
        {13.5f, 7, 75}, {14.0f, 7, 100}, {20.0f, 7, 100},
    };
    for (const auto& c : cases) {
        runner->setStamina(c.stamina);
        EXPECT_EQ(runner->getProgressPercent(c.bar), c.percent) << c.stamina << " bar " << c.bar;
    }
    // The bars draw those percents, empty below 0, and sit above the figure (also outside the
    // run, where nothing moves it).
    GameManager::getInstance()->setStatus(GameManager::Status::Prepare);
    runner->setMaxStamina(14.0f);
    runner->setStamina(3.0f);
    // The bars take their percents in the frame step, so one frame has to pass. Outside the run
    // there is no recovery, so stamina is still 3.0: bar 1 is full, bar 2 is at half and the -50
    // of bar 3 is drawn as 0.
    frames(1);
    EXPECT_EQ(runner->getStaminaBar(1)->getPercent(), 100.0f);
    EXPECT_NEAR(runner->getStaminaBar(2)->getPercent(), 50.0f, 1.0f);
    EXPECT_EQ(runner->getStaminaBar(3)->getPercent(), 0.0f);
    const engine::Vec2 sprite = runner->getPlayerSprite()->getPosition();
    // The casts give the bars and the sprites one common type, which the list needs.
    for (engine::Node* part : {static_cast<engine::Node*>(runner->getStaminaBar(1)),
                               static_cast<engine::Node*>(runner->getStaminaBar(7)),
                               static_cast<engine::Node*>(runner->getStaminaBack()),
                               static_cast<engine::Node*>(runner->getStaminaFrame())}) {
        // Each of these pieces keeps the same distance from the figure, 20 to the right and 180
        // up, so moving the sprite is enough to move the gauge.
        EXPECT_FLOAT_EQ(part->getPositionX(), sprite.x + 20);
        EXPECT_FLOAT_EQ(part->getPositionY(), sprite.y + 180);
    }
}

TEST_F(RunnerTest, LevelTablesTakeTheLastEntryOutsideThem)
{
    auto runner = addRunner();
    const AppInfo* info = AppInfo::getInstance();
    // Levels count from 1 and table entries from 0, so level 50 reads entry 49. Anything outside 1
    // to 100 reads entry 99; level 0 and negative levels therefore get the last entry, not the
    // first.
    const struct {
        int level;
        size_t entry;
    } cases[] = {{1, 0}, {2, 1}, {50, 49}, {100, 99}, {101, 99}, {0, 99}, {-4, 99}};
    for (const auto& c : cases) {
        runner->calcDashSpeed(c.level);
        runner->calcStamina(c.level);
        runner->calcStaminaRecovery(c.level);
        // Exact comparison is right here, since the values are taken from the tables without
        // arithmetic.
        EXPECT_EQ(runner->getAcceleration(), info->getAccelerationTable()[c.entry]) << c.level;
        EXPECT_EQ(runner->getDeceleration(), info->getDecelerationTable()[c.entry]) << c.level;
        EXPECT_EQ(runner->getMaxSpeedRate(), info->getMaxSpeedRateTable()[c.entry]) << c.level;
        EXPECT_EQ(runner->getMaxStamina(), info->getMaxStaminaTable()[c.entry]) << c.level;
        EXPECT_EQ(runner->getIncreaseStamina(), info->getStaminaRecoveryTable()[c.entry])
            << c.level;
    }
    // The loop compares the runner with the same tables it reads from, so it would not notice a
    // changed table. These figures pin the first entry itself.
    runner->calcDashSpeed(1);
    runner->calcStamina(1);
    runner->calcStaminaRecovery(1);
    EXPECT_FLOAT_EQ(runner->getAcceleration(), 0.0044f);
    EXPECT_FLOAT_EQ(runner->getDeceleration(), 0.035f);
    EXPECT_FLOAT_EQ(runner->getMaxSpeedRate(), 1.99f);
    EXPECT_FLOAT_EQ(runner->getMaxStamina(), 2.0f);
    EXPECT_FLOAT_EQ(runner->getIncreaseStamina(), 0.007f);
}

TEST_F(RunnerTest, SpeedPowerChasesTheArrivalRate)
{
    auto runner = addRunner();
    // The speed is 150 times the new rate when running and 145 times when jumping, negative to the
    // left, and then scaled by the run's zoom. In the third row 1.99 + 0.03 would be 2.02, so the
    // rate stops at 2.0 and the speed is 300. In the fifth, 1.02 - 0.03 would be 0.99, so it stops
    // at 1.0.
    const struct {
        float current, arrival;
        bool dash;
        PlayerBase::Status status;
        Direction direction;
        float nextRate, speed;
    } cases[] = {
        // Up 0.01 a frame, three steps while dashing, never past the arrival rate.
        {1.0f, 2.0f, false, PlayerBase::StatusRun, DirectionRight, 1.01f, 150 * 1.01f},
        {1.0f, 2.0f, true, PlayerBase::StatusRun, DirectionRight, 1.03f, 150 * 1.03f},
        {1.99f, 2.0f, true, PlayerBase::StatusRun, DirectionRight, 2.0f, 300},
        // Down 0.03 a frame, never below it.
        {2.0f, 1.0f, true, PlayerBase::StatusRun, DirectionRight, 1.97f, 150 * 1.97f},
        {1.02f, 1.0f, false, PlayerBase::StatusRun, DirectionRight, 1.0f, 150},
        {1.0f, 1.0f, false, PlayerBase::StatusJump, DirectionRight, 1.0f, 145},
        {1.0f, 1.0f, false, PlayerBase::StatusRun, DirectionLeft, 1.0f, -150},
    };
    for (const auto& c : cases) {
        runner->setCurrentAccelSpeedRate(c.current);
        runner->setArrivalAccelSpeedRate(c.arrival);
        runner->setDash(c.dash);
        runner->setStatus(c.status);
        runner->setDirection(c.direction);
        // This getter also moves the current rate one step towards the arrival rate, and the speed
        // it returns already uses the new rate. It is called once and its result kept, because a
        // second call would take another step.
        const float speed = runner->getSpeedPower();
        EXPECT_FLOAT_EQ(runner->getCurrentAccelSpeedRate(), c.nextRate) << c.current;
        EXPECT_NEAR(speed, c.speed * runner_test::kRunScale, 1e-3) << c.current;
    }
}

TEST_F(RunnerTest, TheStepDrivesTheBodyAtTheSpeedPower)
{
    auto runner = addRunner();
    // The rate starts at 1.0 and no dash is on, so one frame lifts it to 1.01 and the body gets
    // 151.5 times the zoom.
    runner->setArrivalAccelSpeedRate(2.0f);
    frames(1);
    EXPECT_TRUE(bodyOf(*runner).isEnabled());
    EXPECT_NEAR(bodyOf(*runner).getVelocity().x, 150 * 1.01f * runner_test::kRunScale, 1e-3);
    // Not in a clash: the x speed stays what the clash left.
    runner->setStatus(PlayerBase::StatusClash);
    // The velocity is cleared first, so a 0 after the frame shows that the step did not write the
    // x speed.
    bodyOf(*runner).setVelocity({0, 0});
    frames(1);
    EXPECT_EQ(bodyOf(*runner).getVelocity().x, 0.0f);
}

// Dashing with 1.0 stamina at rate 2.2 (1.3 a second) tires the runner after 0.77 s.
TEST_F(RunnerTest, StaminaRunsOutWhileDashing)
{
    auto runner = addRunner();
    runner->setMaxSpeedRate(2.2f);
    // Current and maximum rate are set alike so that the dash has nothing left to speed up to, and
    // the drain stays at 1.3 throughout.
    runner->setCurrentAccelSpeedRate(2.2f);
    runner->setStamina(1.0f);
    runner->startDash(false);
    ASSERT_TRUE(runner->getDash());
    int frame = 0;
    // The limit of 120 frames ends the loop, and lets the checks below fail, if the runner never
    // tires.
    while (!runner->getTired() && frame < 120) {
        frames(1);
        ++frame;
    }
    EXPECT_EQ(frame, 47);  // 0.78 s: the first frame whose drain empties it
    // 47 frames at 1.3 / 60 would take about 1.018, more than the 1.0 there was; stamina stops at
    // exactly 0 instead of going negative.
    EXPECT_EQ(runner->getStamina(), 0.0f);
    // A tired runner heads for a rate below the normal 1.0, so it slows down gradually instead of
    // dropping at once.
    EXPECT_FLOAT_EQ(runner->getArrivalAccelSpeedRate(), 0.75f);
    EXPECT_NE(runner->getChildByName(PlayerBase::kTiredAnimTag), nullptr);
    EXPECT_EQ(packOf(*runner), "tired");
    EXPECT_FALSE(runner->isDashAvailable());

    // Still held: stamina stays 0, the runner stays tired.
    frames(10);
    EXPECT_EQ(runner->getStamina(), 0.0f);
    EXPECT_TRUE(runner->getTired());

    // Released: the first recovery frame lifts stamina above 0 with the picture still up; the
    // next one takes it away and DASH is accepted again.
    runner->setIncreaseStamina(0.01f);
    runner->endDash();
    frames(1);
    // At 0 % the recovery rate is 1.3, so the frame adds 0.01 * 1.3.
    EXPECT_FLOAT_EQ(runner->getStamina(), 0.013f);
    EXPECT_TRUE(runner->getTired());
    EXPECT_NE(runner->getChildByName(PlayerBase::kTiredAnimTag), nullptr);
    // Stamina above 0 is not enough for a new dash: the request is refused as long as the runner
    // counts as tired.
    runner->startDash(false);
    EXPECT_FALSE(runner->getDash());
    frames(1);
    EXPECT_FALSE(runner->getTired());
    EXPECT_EQ(runner->getChildByName(PlayerBase::kTiredAnimTag), nullptr);
    // Leaving the tired state also puts back the normal arrival rate and the run animation, with
    // no further call from the test.
    EXPECT_FLOAT_EQ(runner->getArrivalAccelSpeedRate(), 1.0f);
    EXPECT_EQ(packOf(*runner), "run");
    runner->startDash(false);
    EXPECT_TRUE(runner->getDash());
}

TEST_F(RunnerTest, RecoveryIsPerFrameAndCappedAtTheMaximum)
{
    auto runner = addRunner();
    runner->setIncreaseStamina(0.02f);
    // Each frame adds the increase times the recovery rate, with no frame time in it, unlike the
    // drain, which is per second. The first row is 1.0 + 0.02 * 1.3 = 1.026; the last would be
    // 9.995 + 0.012 = 10.007 and is cut to 10. The step works out the rate itself, so the test
    // need not call calcStaminaRate.
    const struct {
        float stamina, after;
    } cases[] = {
        {1.0f, 1.026f},   // 10 %: x 1.3
        {4.0f, 4.022f},   // 40 %: x 1.1
        {7.0f, 7.016f},   // 70 %: x 0.8
        {9.0f, 9.012f},   // 90 %: x 0.6
        {9.995f, 10.0f},  // never past the maximum
    };
    for (const auto& c : cases) {
        runner->setStamina(c.stamina);
        frames(1);
        EXPECT_FLOAT_EQ(runner->getStamina(), c.after) << c.stamina;
    }
}

TEST_F(RunnerTest, NoDrainWhileFlying)
{
    auto runner = addRunner();
    // The dash is started first, so that only the flying status can keep the drain away. Flying
    // even recovers: 4.0 of 10 is 40 %, so the frame adds 0.01 * 1.1.
    runner->startDash(false);
    runner->setStatus(PlayerBase::StatusFlying);
    runner->setIncreaseStamina(0.01f);
    frames(1);
    EXPECT_FLOAT_EQ(runner->getStamina(), 4.011f);
}

TEST_F(RunnerTest, NothingMovesOutsideTheRun)
{
    auto runner = addRunner();
    GameManager::getInstance()->setStatus(GameManager::Status::Targeting);
    runner->setIncreaseStamina(0.01f);
    // Were recovery running, five frames would lift stamina to about 4.055, enough for the exact
    // check below to fail.
    frames(5);
    EXPECT_EQ(runner->getStamina(), 4.0f);
    EXPECT_FALSE(bodyOf(*runner).isEnabled());
    EXPECT_EQ(runner->getCurrentAccelSpeedRate(), 1.0f);
    // The gauge follows the figure all the same.
    EXPECT_EQ(runner->getStaminaBar(2)->getPercent(), 100.0f);
}

TEST_F(RunnerTest, ADisplayCopyNeverMovesNorUpdatesItsGauge)
{
    auto copy = addRunner(/*withBody=*/false);
    copy->setIncreaseStamina(0.05f);
    // On a copy without a body, starting a dash sets the flag and nothing more: no drain, no
    // change of rate and no dash node follow. The increase set above would show if recovery ran.
    copy->startDash(false);
    frames(30);
    EXPECT_EQ(copy->getPlayerSprite()->getPosition(), engine::Vec2(300, 400));
    EXPECT_TRUE(copy->getDash());
    EXPECT_EQ(copy->getStamina(), 4.0f);
    EXPECT_EQ(copy->getCurrentAccelSpeedRate(), 1.0f);
    // With stamina 4.0 an updated bar would read 100 and sit above the figure; 0 and the origin
    // show that it was never touched.
    EXPECT_EQ(copy->getStaminaBar(1)->getPercent(), 0.0f);
    EXPECT_EQ(copy->getStaminaBar(1)->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(copy->getDashCharNode(), nullptr);
}

TEST(RunnerCreation, WithoutTheGaugeShownAndWithoutData)
{
    // This test has no fixture, so it starts from a new Director and leaves a new one to the tests
    // after it.
    engine::ServiceRegistry::resetForTests<engine::Director>();
    auto copy = PlayerBase::createPlayer(1, 4242, false);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getMode(), 1);
    EXPECT_EQ(copy->getCharaId(), 4242);
    engine::AnimationPlayer* sprite = copy->getPlayerSprite();
    // Even without data there is a sprite with its fixed scale and size, so callers can place it
    // without a check.
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->getScale(), 0.85f);
    EXPECT_EQ(sprite->getContentSize().width, 110.0f);
    EXPECT_EQ(sprite->getContentSize().height, 180.0f);
    EXPECT_EQ(sprite->getAnchorPoint(), engine::Vec2(0, 0));
    // Hiding the gauge clears the visible flag of bar 1, the back and the frame, while bar 2 keeps
    // its own.
    EXPECT_FALSE(copy->getStaminaBar(1)->isVisible());
    EXPECT_TRUE(copy->getStaminaBar(2)->isVisible());
    EXPECT_FALSE(copy->getStaminaBack()->isVisible());
    EXPECT_FALSE(copy->getStaminaFrame()->isVisible());
    // Bars are numbered 1 to 7, and a number outside that gives null rather than the nearest bar.
    EXPECT_EQ(copy->getStaminaBar(0), nullptr);
    EXPECT_EQ(copy->getStaminaBar(8), nullptr);
    EXPECT_EQ(copy->getJumpMaxCount(), 1);
    // -1 stands for not blinking; other values are run times.
    EXPECT_EQ(copy->getLowStaminaBlinkTime(), -1.0f);
    // The runner is let go before the reset, so that it does not outlive the Director it was
    // created with.
    copy = nullptr;
    engine::ServiceRegistry::resetForTests<engine::Director>();
}

TEST_F(RunnerTest, FallingOffAnEdgeIsAJumpAndTheFloorCatchesAFall)
{
    auto runner = addRunner();
    runner->startAnimationRun();
    // No jump is asked for here: the downward speed alone turns the run into a jump, animation
    // included.
    bodyOf(*runner).setVelocity({0, -51});
    frames(1);
    EXPECT_EQ(runner->getStatus(), PlayerBase::StatusJump);
    EXPECT_EQ(packOf(*runner), "jump");

    // The figure is put below the floor with no speed, so the lift back to y 200 comes from the
    // step and not from its movement.
    runner->getPlayerSprite()->setPosition(300, 140);
    bodyOf(*runner).setVelocity({0, 0});
    frames(1);
    EXPECT_FLOAT_EQ(runner->getPlayerSprite()->getPositionY(), 200.0f);
}

TEST_F(RunnerTest, LowStaminaBlinksTheFrameOnRunTime)
{
    auto runner = addRunner();
    GameManager* run = GameManager::getInstance();
    runner->setStamina(1.0f);  // 10 % of 10: blinking
    frames(1);
    // The first frame with low stamina only notes the run time, 30.0 here, and leaves the colour
    // alone; the next change is measured from that note.
    EXPECT_EQ(runner->getLowStaminaBlinkTime(), 30.0f);
    run->takeTime(0.1f);  // not more than 0.15 s yet
    frames(1);
    EXPECT_EQ(runner->getStaminaFrame()->getColor(), engine::Color3B::white());
    // Now 0.2 s have passed since the noted time, more than 0.15, so the frame turns yellow and
    // the note moves to the present run time. The next 0.2 s then turn it white again.
    run->takeTime(0.1f);
    frames(1);
    EXPECT_EQ(runner->getStaminaFrame()->getColor(), (engine::Color3B{255, 255, 0}));
    EXPECT_FLOAT_EQ(runner->getLowStaminaBlinkTime(), run->getTime());
    run->takeTime(0.2f);
    frames(1);
    EXPECT_EQ(runner->getStaminaFrame()->getColor(), engine::Color3B::white());
    // Empty stamina blinks as well, but with red in place of yellow.
    runner->setStamina(0.0f);
    run->takeTime(0.2f);
    frames(1);
    EXPECT_EQ(runner->getStaminaFrame()->getColor(), (engine::Color3B{255, 0, 0}));
    // Above 15 % again: white, not blinking.
    runner->setStamina(1.6f);
    frames(1);
    EXPECT_EQ(runner->getStaminaFrame()->getColor(), engine::Color3B::white());
    EXPECT_EQ(runner->getLowStaminaBlinkTime(), -1.0f);
}

}  // namespace
