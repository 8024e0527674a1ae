/*
 * Checks the text of a run log down to its last byte. Made-up states and events go straight to the
 * static formatters, a real runner goes through the capture step, and the longest test lets one
 * open log watch two run layers in turn and then reads its file back. That test plays the part of
 * the run itself: it calls the log's frame and event methods, sends button presses through the
 * dispatcher, and changes the shared GameManager before the frame that should show the change.
 */
#include "game/stage/run_log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "game/chara/player_base.hpp"
#include "game/run/game_manager.hpp"
#include "tests/game/stage/run_layer_test_support.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/text_files.hpp"

namespace {

using run_layer_test::RecordingRunLayer;
using run_layer_test::RunLayerTest;

engine::EventDispatcher* events()
{
    return engine::Director::getInstance()->getEventDispatcher();
}

// Builds the line expected for a press. The name stands without the game_run_layer_ prefix of its
// event, so game_run_layer_jump_start after frame 2 is button(2, "jump_start"); runner, category
// and place stay empty or zero.
std::string button(int frame, const std::string& name)
{
    return R"({"frame":)" + std::to_string(frame) +
           R"(,"event":"button","runner":"","category":0,"x":0.000,"y":0.000,"detail":")" + name +
           "\"}";
}

// The stamina of 5.12346 shows the rounding to four decimals, 5.1235. tired is set to the opposite
// of dash, so a formatter that mixed up the two flags would fail.
RunLog::RunnerState runner(float x, float vx, int status, bool dash)
{
    RunLog::RunnerState r;
    r.x = x;
    r.y = 170.0f;
    r.vx = vx;
    r.vy = -0.0001f;  // rounds to zero, written without its sign
    r.status = status;
    r.stamina = 5.12346f;
    r.currentAccelSpeedRate = 1.0f;
    r.arrivalAccelSpeedRate = 2.2f;
    r.dash = dash;
    r.tired = !dash;
    r.jumpCount = 2;
    return r;
}

// Every number has its fixed decimals, so the same run writes the same bytes.
TEST(RunLogLines, AFrameShowsTheRunAndBothRunners)
{
    // Places and speeds have three decimals, the other fractions four, so 12.3456789 seconds is
    // written as 12.3457. An absent runner becomes null. The frame number is passed beside the
    // state, which is why both lines say 7.
    const struct {
        RunLog::FrameState state;
        const char* line;
    } cases[] = {
        {{30.0f, GameManager::Status::Targeting, std::nullopt, std::nullopt, 0, 0.0},
         R"({"frame":7,"time":30.0000,"status":"Targeting","player":null,"girl":null,)"
         R"("small_girls":0,"score":0.0000})"},
        {{12.3456789f, GameManager::Status::Running, runner(1024.5f, 412.25f, 1, true),
          runner(-3.0f, 0.0f, 5, false), 3, 37.5},
         R"({"frame":7,"time":12.3457,"status":"Running",)"
         R"("player":{"x":1024.500,"y":170.000,"vx":412.250,"vy":0.000,"status":"Jump",)"
         R"("stamina":5.1235,"rate":1.0000,"arrival_rate":2.2000,"dash":true,"tired":false,)"
         R"("jumps":2},)"
         R"("girl":{"x":-3.000,"y":170.000,"vx":0.000,"vy":0.000,"status":"Recovering",)"
         R"("stamina":5.1235,"rate":1.0000,"arrival_rate":2.2000,"dash":false,"tired":true,)"
         R"("jumps":2},"small_girls":3,"score":37.5000})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunLog::formatFrame(7, c.state), c.line);
    }
}

TEST(RunLogLines, NamesEveryStatus)
{
    const struct {
        GameManager::Status status;
        const char* name;
    } runs[] = {
        {GameManager::Status::Prepare, "Prepare"},   {GameManager::Status::Targeting, "Targeting"},
        {GameManager::Status::Starting, "Starting"}, {GameManager::Status::Running, "Running"},
        {GameManager::Status::Pause, "Pause"},       {GameManager::Status::GirlsLost, "GirlsLost"},
        {GameManager::Status::TimeUp, "TimeUp"},     {GameManager::Status::Clear, "Clear"},
    };
    for (const auto& c : runs) {
        EXPECT_STREQ(GameManager::statusName(c.status), c.name);
    }
    // The place in this array is the status number, so reordering the statuses breaks the check.
    // Number 6, one past the last name, must give "?".
    const char* runners[] = {"Run", "Jump", "Fall", "Clash", "Flying", "Recovering"};
    for (int status = 0; status < 6; ++status) {
        EXPECT_STREQ(RunLog::runnerStatusName(status), runners[status]);
    }
    EXPECT_STREQ(RunLog::runnerStatusName(6), "?");
}

TEST(RunLogLines, AnEventKeepsItsTextsAsJsonStrings)
{
    RunEvent girl{"girl", "player", 4, 1024.0f, 192.25f, "12"};
    EXPECT_EQ(RunLog::formatEvent(3, girl),
              R"({"frame":3,"event":"girl","runner":"player","category":4,"x":1024.000,)"
              R"("y":192.250,"detail":"12"})");
    RunEvent odd{"result", "", 0, 0.0f, 0.0f, "say \"hi\"\\\n\t"};
    EXPECT_EQ(RunLog::formatEvent(0, odd),
              R"({"frame":0,"event":"result","runner":"","category":0,"x":0.000,"y":0.000,)"
              R"("detail":"say \"hi\"\\\n\u0009"})");
}

// A runner's line reads the movement model's fields; a runner without a body stands still.
TEST_F(RunLayerTest, ARunnersStateIsReadFromTheRunner)
{
    EXPECT_FALSE(RunLog::captureRunner(nullptr));
    engine::RefPtr<PlayerBase> figure = PlayerBase::createPlayer(0, 100, false);
    ASSERT_TRUE(figure);
    figure->setStatus(PlayerBase::StatusClash);
    figure->setStamina(3.5f);
    figure->setCurrentAccelSpeedRate(0.6f);
    figure->setArrivalAccelSpeedRate(0.3f);
    figure->setDash(true);
    figure->setTired(true);
    figure->setJumpCount(1);
    // The figures are set and read back with no arithmetic between, so exact comparison of floats
    // holds.
    const auto state = RunLog::captureRunner(figure.get());
    ASSERT_TRUE(state);
    EXPECT_EQ(state->status, PlayerBase::StatusClash);
    EXPECT_EQ(state->stamina, 3.5f);
    EXPECT_EQ(state->currentAccelSpeedRate, 0.6f);
    EXPECT_EQ(state->arrivalAccelSpeedRate, 0.3f);
    EXPECT_TRUE(state->dash);
    EXPECT_TRUE(state->tired);
    EXPECT_EQ(state->jumpCount, 1);
    EXPECT_EQ(state->vx, 0.0f);
    EXPECT_EQ(state->vy, 0.0f);
}

// Watching a run writes its line; frames count from 1 for each run watched, and an event
// carries the frame before it.
TEST_F(RunLayerTest, TheLogFollowsEachRunItWatches)
{
    test_support::TempDir dir("run-log");
    RunLog log;
    ASSERT_TRUE(log.open(dir / "run.jsonl"));
    // The stage is set before the watch begins, as the run's first line names it: 1-2 and
    // stage_1_2.tmx.
    setStage(1, 2);
    engine::RefPtr<RecordingRunLayer> first = RecordingRunLayer::create();
    ASSERT_TRUE(first);
    log.watch(*first);
    EXPECT_EQ(first->getRunObserver(), &log);
    // Has to follow the creation of the layer, which puts the status back to Prepare.
    GameManager::getInstance()->setStatus(GameManager::Status::Running);
    log.onRunEvent(RunEvent{"contact", "player", 2, 10.0f, 20.0f, ""});
    log.onRunFrame();
    // The run starts with 30 seconds left, so the second frame shows 29.5.
    GameManager::getInstance()->takeTime(0.5f);
    GameManager::getInstance()->addSmallGirlCount(1);
    log.onRunFrame();
    log.onRunEvent(RunEvent{"girl", "player", 4, 30.0f, 40.0f, "7"});
    events()->dispatchCustomEvent("game_run_layer_jump_start");

    engine::RefPtr<RecordingRunLayer> second = RecordingRunLayer::create();
    ASSERT_TRUE(second);
    // The second watch needs no reopening: it adds a new run line to the same file and restarts
    // the frame count, so the next frame is 1 again. Time and girl count are not reset with it and
    // still read 29.5 and 1.
    log.watch(*second);
    log.onRunFrame();
    // Watched again, the log hears each press once.
    events()->dispatchCustomEvent("game_run_layer_dash_start");
    events()->dispatchCustomEvent("game_run_layer_dash_end");
    ASSERT_TRUE(log.close());

    const std::vector<std::string> lines = test_support::readLines(dir / "run.jsonl");
    const std::string running = R"("status":"Running","player":null,"girl":null,)";
    const std::string contact =
        std::string(R"({"frame":0,"event":"contact","runner":"player","category":2,)") +
        R"("x":10.000,"y":20.000,"detail":""})";
    const std::string girl =
        std::string(R"({"frame":2,"event":"girl","runner":"player","category":4,)") +
        R"("x":30.000,"y":40.000,"detail":"7"})";
    // A new layer's creation puts the run back to Prepare.
    const std::string secondRunFrame =
        std::string(R"({"frame":1,"time":29.5000,"status":"Prepare","player":null,)") +
        R"("girl":null,"small_girls":1,"score":0.0000})";
    // The whole list is compared, so order counts and a press heard twice would show up as an
    // extra line.
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  R"({"run":1,"stage":"1-2","map":"stage_1_2.tmx"})",
                  contact,
                  R"({"frame":1,"time":30.0000,)" + running + R"("small_girls":0,"score":0.0000})",
                  R"({"frame":2,"time":29.5000,)" + running + R"("small_girls":1,"score":0.0000})",
                  girl,
                  button(2, "jump_start"),
                  R"({"run":2,"stage":"1-2","map":"stage_1_2.tmx"})",
                  secondRunFrame,
                  button(1, "dash_start"),
                  button(1, "dash_end"),
              }));
}

TEST(RunLogFile, AFileThatCannotBeWrittenIsRefused)
{
    RunLog log;
    EXPECT_FALSE(log.open("/nonexistent-folder/run.jsonl"));
}

}  // namespace
