#include "engine/core/scheduler.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Runs a scheduler frame by frame and records, per key, the frames on which callbacks fired.
class SchedulerTest : public ::testing::Test {
protected:
    // Frame numbers start at 1 with the first update after scheduling.
    void runFrames(int count, float dt = kFrame)
    {
        for (int i = 0; i < count; ++i) {
            ++frame;
            scheduler.update(dt);
        }
    }
    Scheduler::Callback recorder(const std::string& name)
    {
        return [this, name](float) { fired[name].push_back(frame); };
    }

    Scheduler scheduler;
    int frame = 0;
    std::map<std::string, std::vector<int>> fired;
    int targetA = 0;  // any address works as a target
    int targetB = 0;
};

TEST_F(SchedulerTest, FiresOnTheExactFrame)
{
    // 1/50 s as a float is a little under the true value, 1/60 s a little over: summed frame
    // times must still reach an interval on the frame it is due.
    constexpr float kFrame50 = 1.0f / 50.0f;
    const struct {
        const char* name;
        float dt;
        float interval;
        unsigned int repeat;
        float delay;
        std::vector<int> frames;  // within the first 100 frames
    } cases[] = {
        {"every frame, three more times", kFrame, 0.0f, 3, 0.0f, {1, 2, 3, 4}},
        {"every half second", kFrame, 0.5f, Scheduler::kRepeatForever, 0.0f, {30, 60, 90}},
        {"every tenth of a second, twice more", kFrame, 0.1f, 2, 0.0f, {6, 12, 18}},
        {"once after one second", kFrame, 0.0f, 0, 1.0f, {60}},
        {"once after a quarter second", kFrame, 0.0f, 0, 0.25f, {15}},
        {"after a second, then every half second once more", kFrame, 0.5f, 1, 1.0f, {60, 90}},
        {"after 0.2 s, then every frame twice more", kFrame, 0.0f, 2, 0.2f, {12, 13, 14}},
        {"interval 0.4 s for ever",
         kFrame,
         0.4f,
         Scheduler::kRepeatForever,
         0.0f,
         {24, 48, 72, 96}},
        {"50 fps, every tenth of a second", kFrame50, 0.1f, 3, 0.0f, {5, 10, 15, 20}},
        {"50 fps, once after 0.7 s", kFrame50, 0.0f, 0, 0.7f, {35}},
        {"50 fps, every 0.3 s after 0.7 s", kFrame50, 0.3f, 2, 0.7f, {35, 50, 65}},
    };
    for (const auto& c : cases) {
        Scheduler s;
        std::vector<int> frames;
        int f = 0;
        s.schedule([&](float) { frames.push_back(f); }, &targetA, c.interval, c.repeat, c.delay,
                   false, "k");
        for (f = 1; f <= 100; ++f) {
            s.update(c.dt);
        }
        EXPECT_EQ(frames, c.frames) << c.name;
    }
}

TEST_F(SchedulerTest, PausingATargetShiftsItsFiringByThePausedTime)
{
    const struct {
        const char* name;
        int pauseAfter;  // frames run before pausing
        int pausedFor;   // frames run while paused
        std::vector<int> frames;
    } cases[] = {
        {"paused 20 frames early on", 10, 20, {50, 80}},
        {"paused right after a call", 30, 15, {30, 75}},
        {"paused one frame before a call", 29, 1, {31, 61, 91}},
        {"never paused", 0, 0, {30, 60, 90}},
    };
    for (const auto& c : cases) {
        Scheduler s;
        std::vector<int> frames;
        int f = 0;
        s.schedule([&](float) { frames.push_back(f); }, &targetA, 0.5f, false, "k");
        auto step = [&] {
            ++f;
            s.update(kFrame);
        };
        while (f < c.pauseAfter) {
            step();
        }
        s.pauseTarget(&targetA);
        for (int i = 0; i < c.pausedFor; ++i) {
            step();
        }
        s.resumeTarget(&targetA);
        while (f < 100) {
            step();
        }
        EXPECT_EQ(frames, c.frames) << c.name;
    }
}

TEST_F(SchedulerTest, PausingOneTargetLeavesOthersRunning)
{
    scheduler.schedule(recorder("a"), &targetA, 0.0f, false, "tick");
    scheduler.schedule(recorder("b"), &targetB, 0.0f, false, "tick");
    scheduler.pauseTarget(&targetA);
    runFrames(3);
    EXPECT_TRUE(fired["a"].empty());
    EXPECT_EQ(fired["b"], (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(scheduler.isTargetPaused(&targetA));
}

TEST_F(SchedulerTest, ATargetKeepsItsPauseStateForLaterCallbacks)
{
    scheduler.schedule(recorder("first"), &targetA, 0.0f, true, "first");
    // The target already has a state (paused); the flag of a later call does not change it.
    scheduler.schedule(recorder("second"), &targetA, 0.0f, false, "second");
    runFrames(2);
    EXPECT_TRUE(fired["first"].empty());
    EXPECT_TRUE(fired["second"].empty());
    scheduler.resumeTarget(&targetA);
    runFrames(1);
    EXPECT_EQ(fired["first"], std::vector<int>{3});
    EXPECT_EQ(fired["second"], std::vector<int>{3});
}

TEST_F(SchedulerTest, AFrameLongerThanTheIntervalFiresOnceForEachInterval)
{
    std::vector<float> elapsed;
    scheduler.schedule([&](float dt) { elapsed.push_back(dt); }, &targetA, 0.1f, false, "k");
    scheduler.update(0.25f);
    EXPECT_EQ(elapsed.size(), 2u);
    scheduler.update(0.25f);  // 0.5 s in all: calls for 0.3, 0.4 and 0.5
    EXPECT_EQ(elapsed.size(), 5u);
    for (float e : elapsed) {
        EXPECT_FLOAT_EQ(e, 0.1f);
    }
}

TEST_F(SchedulerTest, EveryFrameCallbacksReceiveTheFrameTime)
{
    std::vector<float> elapsed;
    scheduler.schedule([&](float dt) { elapsed.push_back(dt); }, &targetA, 0.0f, false, "k");
    scheduler.update(0.02f);
    scheduler.update(0.05f);
    EXPECT_EQ(elapsed, (std::vector<float>{0.02f, 0.05f}));
}

TEST_F(SchedulerTest, CallbacksAddedDuringAFrameStartWithTheNextFrame)
{
    scheduler.schedule(
        [&](float) {
            fired["outer"].push_back(frame);
            scheduler.schedule(recorder("every frame"), &targetB, 0.0f, false, "inner");
            scheduler.scheduleOnce(recorder("after half a second"), &targetB, 0.5f, false, "once");
        },
        &targetA, 0.0f, 0, 3 * kFrame, false, "outer");
    runFrames(40);
    EXPECT_EQ(fired["outer"], std::vector<int>{3});
    ASSERT_FALSE(fired["every frame"].empty());
    EXPECT_EQ(fired["every frame"].front(), 4);
    EXPECT_EQ(fired["after half a second"], std::vector<int>{33});
}

TEST_F(SchedulerTest, CallbacksAddedAfterBeginFrameWaitForTheNextFrame)
{
    // What actions or queued work schedule early in a frame must not get that frame's time.
    scheduler.beginFrame();
    scheduler.scheduleOnce(recorder("once"), &targetA, 2 * kFrame, false, "once");
    runFrames(3);
    EXPECT_EQ(fired["once"], std::vector<int>{3});
}

TEST_F(SchedulerTest, UnschedulingInsideACallback)
{
    // Every callback runs every frame; on frame 2 "killer" removes itself and "victim", which
    // comes later in the same frame, and "early", which already ran.
    scheduler.schedule(recorder("early"), &targetA, 0.0f, false, "early");
    scheduler.schedule(
        [&](float) {
            fired["killer"].push_back(frame);
            if (frame == 2) {
                scheduler.unschedule("killer", &targetA);
                scheduler.unschedule("victim", &targetB);
                scheduler.unschedule("early", &targetA);
            }
        },
        &targetA, 0.0f, false, "killer");
    scheduler.schedule(recorder("victim"), &targetB, 0.0f, false, "victim");
    runFrames(4);
    EXPECT_EQ(fired["early"], (std::vector<int>{1, 2}));
    EXPECT_EQ(fired["killer"], (std::vector<int>{1, 2}));
    EXPECT_EQ(fired["victim"], std::vector<int>{1});
    EXPECT_FALSE(scheduler.isScheduled("killer", &targetA));
}

TEST_F(SchedulerTest, UnscheduleAllInsideACallbackStopsEverythingAfterIt)
{
    scheduler.schedule(
        [&](float) {
            fired["a"].push_back(frame);
            scheduler.unscheduleAll();
        },
        &targetA, 0.0f, false, "a");
    scheduler.schedule(recorder("b"), &targetB, 0.0f, false, "b");
    runFrames(3);
    EXPECT_EQ(fired["a"], std::vector<int>{1});
    EXPECT_TRUE(fired["b"].empty());
}

TEST_F(SchedulerTest, ALastCallMayScheduleTheSameKeyAgain)
{
    scheduler.scheduleOnce(
        [&](float) {
            fired["chain"].push_back(frame);
            if (fired["chain"].size() < 3) {
                scheduler.scheduleOnce(recorder("unused"), &targetA, 1.0f, false, "chain");
                scheduler.unschedule("chain", &targetA);
                scheduler.scheduleOnce([&](float) { fired["chain"].push_back(frame); }, &targetA,
                                       0.1f, false, "chain");
            }
        },
        &targetA, 0.1f, false, "chain");
    runFrames(20);
    EXPECT_EQ(fired["chain"], (std::vector<int>{6, 12}));
    EXPECT_TRUE(fired["unused"].empty());
}

TEST_F(SchedulerTest, SchedulingAnExistingKeyReplacesItsTiming)
{
    scheduler.schedule(recorder("k"), &targetA, 0.5f, false, "k");
    runFrames(20);
    scheduler.schedule(recorder("k"), &targetA, 0.25f, false, "k");
    runFrames(20);
    EXPECT_EQ(fired["k"], std::vector<int>{35});
}

TEST_F(SchedulerTest, TheSameKeyOnTwoTargetsIsTwoCallbacks)
{
    scheduler.schedule(recorder("a"), &targetA, 0.0f, false, "k");
    scheduler.schedule(recorder("b"), &targetB, 0.0f, false, "k");
    scheduler.unschedule("k", &targetA);
    runFrames(1);
    EXPECT_TRUE(fired["a"].empty());
    EXPECT_EQ(fired["b"], std::vector<int>{1});
}

TEST_F(SchedulerTest, UnscheduleAllForTargetForgetsItsPauseState)
{
    scheduler.pauseTarget(&targetA);
    scheduler.unscheduleAllForTarget(&targetA);
    EXPECT_FALSE(scheduler.isTargetPaused(&targetA));
    scheduler.schedule(recorder("a"), &targetA, 0.0f, false, "a");
    runFrames(1);
    EXPECT_EQ(fired["a"], std::vector<int>{1});
}

}  // namespace
}  // namespace engine
