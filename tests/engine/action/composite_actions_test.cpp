/*
 * Checks how combined actions pass time along: sequences, spawns, repeats and eased or nested
 * mixes of them are driven by hand in steps of one frame. Most tests wrap a CallFunc around a log,
 * start the action on a fresh node, step it, and then compare the frame numbers on which the calls
 * ran with duration × 60. The log's frame counter is shared by the stepping methods and the
 * callbacks, so a call is dated correctly only if the log itself does the stepping. Position and
 * scale are read where the split of time between members matters.
 */
#include "engine/action/composite_actions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/action/ease_actions.hpp"
#include "engine/action/instant_actions.hpp"
#include "engine/action/transform_actions.hpp"
#include "tests/engine/action/action_test_support.hpp"

namespace engine::test {
namespace {

// Records on which frame each named call ran. Frames count from 1 (the first step).
class CallLog {
public:
    // The callback keeps a pointer to this log and reads m_frame when it runs, not when it is
    // made. The log must therefore outlive the last step of the action and must not be moved.
    RefPtr<CallFunc> call(std::string name)
    {
        return CallFunc::create([this, name] { m_calls.push_back({name, m_frame}); });
    }
    // Steps the action (already started) until done or maxFrames, keeping the frame number.
    int run(Action& action, Node* target, int maxFrames = 1000)
    {
        // Starting again here lets the same action be run twice. The frame count restarts at 1,
        // but calls already recorded stay in the log.
        action.startWithTarget(target);
        for (m_frame = 1; m_frame <= maxFrames; ++m_frame) {
            action.step(kFrame);
            if (action.isDone()) {
                return m_frame;
            }
        }
        // 0 can't be mistaken for a finishing frame, since frames count from 1; it means the
        // action was still running after maxFrames steps.
        return 0;
    }
    // Goes on from the current frame number. After a bare startWithTarget on a new log the counter
    // is 0, so the first step here is frame 1.
    void stepMore(Action& action, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            // The counter moves before the step, because callbacks read it during the step.
            ++m_frame;
            action.step(kFrame);
        }
    }
    // Gives one entry per call, so a name that ran three times in frame 1 yields {1, 1, 1}.
    std::vector<int> framesOf(const std::string& name) const
    {
        std::vector<int> frames;
        for (const auto& c : m_calls) {
            if (c.name == name) {
                frames.push_back(c.frame);
            }
        }
        return frames;
    }
    std::vector<std::string> order() const
    {
        std::vector<std::string> names;
        for (const auto& c : m_calls) {
            names.push_back(c.name);
        }
        return names;
    }

private:
    struct Call {
        std::string name;
        int frame;
    };
    std::vector<Call> m_calls;
    // 0 until the first step.
    int m_frame = 0;
};

TEST(CompositeActions, Durations)
{
    auto call = [] { return CallFunc::create([] {}); };
    // Instant calls add nothing to a duration. In the nested row the spawn lasts max(0.1, 0.2) =
    // 0.2 s, and three rounds make 0.6 s.
    const struct {
        const char* name;
        RefPtr<FiniteTimeAction> action;
        float duration;
    } cases[] = {
        {"sequence sums",
         Sequence::create(DelayTime::create(0.5f), call(), DelayTime::create(0.25f)), 0.75f},
        {"spawn takes the longest",
         Spawn::create(DelayTime::create(0.5f), DelayTime::create(1.25f), call()), 1.25f},
        {"repeat multiplies", Repeat::create(DelayTime::create(0.1f), 5), 0.5f},
        {"nested",
         Repeat::create(Spawn::create(Sequence::create(DelayTime::create(0.1f), call()),
                                      DelayTime::create(0.2f)),
                        3),
         0.6f},
        {"empty sequence", Sequence::create(), 0.0f},
        {"from a list", Sequence::create(FiniteTimeActions{DelayTime::create(1.0f), call()}), 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.action->getDuration(), c.duration, 1e-6f) << c.name;
    }
}

TEST(CompositeActions, DelayThenCallRunsOnTheFrameTheDelayEnds)
{
    // The frame is the delay × 60 rounded up: 0.51 s is 30.6 frames, so the call waits for frame
    // 31, while 0.5 s is exactly 30. A zero delay still needs the first step.
    const struct {
        float delay;
        int frame;
    } cases[] = {{0.5f, 30}, {1.0f / 60.0f, 1}, {0.0f, 1},   {0.1f, 6},  {0.3f, 18},
                 {0.7f, 42}, {1.0f, 60},        {2.2f, 132}, {0.51f, 31}};
    for (auto c : cases) {
        CallLog log;
        auto node = Node::create();
        auto seq = Sequence::create(DelayTime::create(c.delay), log.call("call"));
        EXPECT_EQ(log.run(*seq, node), c.frame) << c.delay;
        EXPECT_EQ(log.framesOf("call"), std::vector<int>{c.frame}) << c.delay;
    }
}

TEST(CompositeActions, FrameTimesRoundedEitherWayEndOnTheSameFrame)
{
    // 1/60 in float is a little more than 1/60; a clock may as well give a little less.
    const float frameTimes[] = {kFrame, std::nextafter(kFrame, 0.0f),
                                std::nextafter(std::nextafter(kFrame, 0.0f), 0.0f)};
    for (float dt : frameTimes) {
        auto node = Node::create();
        int calls = 0;
        auto seq = Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; }),
                                    MoveBy::create(1.0f, {60, 0}));
        seq->startWithTarget(node);
        int frame = 0;
        while (calls == 0 && frame < 100) {
            ++frame;
            seq->step(dt);
        }
        EXPECT_EQ(frame, 30) << dt;
        // The whole sequence lasts 1.5 s, or 90 frames. With 30 already stepped, 59 more reach
        // frame 89, one short of the end.
        for (int i = 0; i < 59; ++i) {
            seq->step(dt);
        }
        EXPECT_FALSE(seq->isDone()) << dt;
        seq->step(dt);
        EXPECT_TRUE(seq->isDone()) << dt;
        EXPECT_EQ(node->getPosition().x, 60.0f) << dt;
    }
}

TEST(CompositeActions, InstantActionsRunOnTheFrameTheSequenceReachesThem)
{
    CallLog log;
    auto node = Node::create();
    auto seq = Sequence::create(log.call("first"), DelayTime::create(0.5f), log.call("a"),
                                log.call("b"), DelayTime::create(0.25f), log.call("c"));
    // 0.5 s + 0.25 s is 45 frames. Calls that stand next to each other share a frame, so only
    // order() can tell whether "a" ran before "b".
    EXPECT_EQ(log.run(*seq, node), 45);
    EXPECT_EQ(log.order(), (std::vector<std::string>{"first", "a", "b", "c"}));
    EXPECT_EQ(log.framesOf("first"), std::vector<int>{1});
    EXPECT_EQ(log.framesOf("a"), std::vector<int>{30});
    EXPECT_EQ(log.framesOf("b"), std::vector<int>{30});
    EXPECT_EQ(log.framesOf("c"), std::vector<int>{45});
}

TEST(CompositeActions, TimeLeftOverGoesToTheNextActionOnTheSameFrame)
{
    auto node = Node::create();
    // The first move ends half way through frame 2; the rest of frame 2 moves up.
    const float oneAndAHalfFrames = 1.5f / 60.0f;
    auto seq = Sequence::create(MoveBy::create(oneAndAHalfFrames, {10, 0}),
                                MoveBy::create(oneAndAHalfFrames, {0, 10}));
    seq->startWithTarget(node);
    stepFrames(*seq, 2);
    EXPECT_NEAR(node->getPosition().x, 10.0f, 1e-4f);
    // Two frames minus the first move's 1.5 leave half a frame for the second move, which is a
    // third of its own 1.5 frames: 10 / 3 upwards. Dropping the remainder would leave y at 0 here
    // and finish the sequence a frame late.
    EXPECT_NEAR(node->getPosition().y, 10.0f / 3.0f, 1e-3f);
    seq->step(kFrame);
    EXPECT_TRUE(seq->isDone());
    EXPECT_NEAR(node->getPosition().y, 10.0f, 1e-4f);
}

TEST(CompositeActions, SequenceOfSequencesKeepsFrameTiming)
{
    CallLog log;
    auto node = Node::create();
    auto seq = Sequence::create(Sequence::create(DelayTime::create(0.25f), log.call("a")),
                                Sequence::create(DelayTime::create(0.25f), log.call("b")),
                                Sequence::create(log.call("c")));
    // The third inner sequence has no duration, so it has to start and finish inside frame 30,
    // right after "b".
    EXPECT_EQ(log.run(*seq, node), 30);
    EXPECT_EQ(log.framesOf("a"), std::vector<int>{15});
    EXPECT_EQ(log.framesOf("b"), std::vector<int>{30});
    EXPECT_EQ(log.framesOf("c"), std::vector<int>{30});
}

TEST(CompositeActions, SpawnMembersFinishAndHoldWhileTheLongestGoesOn)
{
    auto node = Node::create();
    CallLog log;
    auto spawn = Spawn::create(MoveTo::create(0.25f, {100, 0}), ScaleTo::create(0.5f, 2.0f),
                               log.call("now"));
    spawn->startWithTarget(node);
    // 15 frames complete the 0.25 s move but only half of the 0.5 s scaling, so the spawn must
    // keep running with the move held at its end.
    stepFrames(*spawn, 15);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    EXPECT_FALSE(spawn->isDone());
    stepFrames(*spawn, 5);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    // Frame 20 of the 30 that the scaling takes, from scale 1 to 2.
    EXPECT_NEAR(node->getScale(), 1.0f + 20.0f / 30.0f, 1e-4f);
    stepFrames(*spawn, 9);
    EXPECT_FALSE(spawn->isDone());
    spawn->step(kFrame);
    EXPECT_TRUE(spawn->isDone());
    EXPECT_EQ(node->getScale(), 2.0f);
    // The instant member ran on the first step and must not run again on the 29 steps that follow.
    EXPECT_EQ(log.order().size(), 1u);
}

TEST(CompositeActions, SpawnInSequenceHandsOnWhenItsLongestMemberEnds)
{
    CallLog log;
    auto node = Node::create();
    auto seq =
        Sequence::create(Spawn::create(DelayTime::create(0.1f),
                                       Sequence::create(DelayTime::create(0.2f), log.call("in"))),
                         log.call("after"));
    // The spawn lasts as long as its 0.2 s member, 12 frames, not the 6 of the shorter delay.
    // "after" then runs in the same frame as "in".
    EXPECT_EQ(log.run(*seq, node), 12);
    EXPECT_EQ(log.framesOf("in"), std::vector<int>{12});
    EXPECT_EQ(log.framesOf("after"), std::vector<int>{12});
}

TEST(CompositeActions, RepeatCounts)
{
    // Rounds of 0.025 s end at 1.5, 3, 4.5 and 6 frames, which round up to 2, 3, 5 and 6. If each
    // round began on a fresh frame, they would end on 2, 4, 6 and 8. Zero rounds still take one
    // step to be done, and rounds without length all run within the first step.
    const struct {
        unsigned times;
        float period;
        std::vector<int> calls;
        int doneFrame;
    } cases[] = {
        {5, 0.1f, {6, 12, 18, 24, 30}, 30},
        {1, 0.5f, {30}, 30},
        {3, 0.0f, {1, 1, 1}, 1},
        {0, 0.5f, {}, 1},
        {4, 0.025f, {2, 3, 5, 6}, 6},  // one and a half frames each: the rest carries over
    };
    for (const auto& c : cases) {
        CallLog log;
        auto node = Node::create();
        auto repeat = Repeat::create(
            Sequence::create(DelayTime::create(c.period), log.call("tick")), c.times);
        EXPECT_EQ(log.run(*repeat, node), c.doneFrame) << c.times << " x " << c.period;
        EXPECT_EQ(log.framesOf("tick"), c.calls) << c.times << " x " << c.period;
    }
}

TEST(CompositeActions, ManyShortRepeatsKeepTime)
{
    // The music fade: (call, wait 0.01 s) a hundred times; a call falls due every 0.6 frame.
    CallLog log;
    auto node = Node::create();
    auto fade = Repeat::create(Sequence::create(log.call("step"), DelayTime::create(0.01f)), 100);
    // Started directly and not through run(), so that the log can be looked at part way; stepMore
    // then counts from frame 1.
    fade->startWithTarget(node);
    log.stepMore(*fade, 30);
    // The 51st call falls due exactly at the end of frame 30, so a small rounding loss in the
    // carried time would show up as 50.
    EXPECT_EQ(log.framesOf("step").size(), 51u) << "calls due at 0, 0.01, ..., 0.50 s";
    EXPECT_EQ(log.framesOf("step").front(), 1);
    log.stepMore(*fade, 29);
    EXPECT_FALSE(fade->isDone());
    log.stepMore(*fade, 1);
    EXPECT_TRUE(fade->isDone());
    // The last call is due at 0.99 s. The wait after it ends at 1.00 s, frame 60, where no further
    // round may start.
    EXPECT_EQ(log.framesOf("step").size(), 100u);
}

TEST(CompositeActions, RepeatForeverKeepsCountingAndNeverEnds)
{
    CallLog log;
    auto node = Node::create();
    auto forever =
        RepeatForever::create(Sequence::create(DelayTime::create(0.25f), log.call("tick")));
    // Frame 61 lies past the fourth tick, and the 0 says the action was still not done.
    EXPECT_EQ(log.run(*forever, node, 61), 0);
    EXPECT_EQ(log.framesOf("tick"), (std::vector<int>{15, 30, 45, 60}));

    // With nothing to wait for it runs once per frame instead of without end.
    CallLog instant;
    auto busy = RepeatForever::create(instant.call("tick"));
    EXPECT_EQ(instant.run(*busy, node, 3), 0);
    EXPECT_EQ(instant.framesOf("tick"), (std::vector<int>{1, 2, 3}));
}

TEST(CompositeActions, NestedSequenceInSpawnInRepeat)
{
    CallLog log;
    auto node = Node::create();
    auto repeat =
        Repeat::create(Spawn::create(Sequence::create(DelayTime::create(0.1f), log.call("mid"),
                                                      MoveBy::create(0.05f, {0, 10})),
                                     MoveBy::create(0.2f, {10, 0})),
                       3);
    // Each round lasts as long as the 0.2 s move, 12 frames, since the inner sequence needs only
    // 0.15 s. "mid" comes 6 frames into each round: 6, 12 + 6 and 24 + 6. Both moves are relative,
    // so three rounds add up to 30 on each axis.
    EXPECT_EQ(log.run(*repeat, node), 36);
    EXPECT_EQ(log.framesOf("mid"), (std::vector<int>{6, 18, 30}));
    EXPECT_NEAR(node->getPosition().x, 30.0f, 1e-3f);
    EXPECT_NEAR(node->getPosition().y, 30.0f, 1e-3f);
}

TEST(CompositeActions, EasedSequenceRunsItsCallAtTheEnd)
{
    CallLog log;
    auto node = Node::create();
    auto eased =
        EaseInOut::create(Sequence::create(MoveBy::create(0.5f, {100, 0}), log.call("end")), 2.0f);
    eased->startWithTarget(node);
    log.stepMore(*eased, 15);
    EXPECT_NEAR(node->getPosition().x, 50.0f, 1e-2f);
    log.stepMore(*eased, 5);
    // At frame 20 of 30, t is 2/3 and the eased value is 1 - 0.5 × (2 - 4/3)² = 7/9. The call must
    // still wait, because the eased time reaches 1 only at the end.
    EXPECT_NEAR(node->getPosition().x, 100.0f * 7.0f / 9.0f, 1e-2f) << "eased, ahead of linear";
    EXPECT_TRUE(log.order().empty());
    log.stepMore(*eased, 10);
    EXPECT_TRUE(eased->isDone());
    EXPECT_EQ(log.framesOf("end"), std::vector<int>{30});
    EXPECT_NEAR(node->getPosition().x, 100.0f, 1e-4f);
}

TEST(CompositeActions, ClonesRunIndependently)
{
    CallLog log;
    auto a = Node::create();
    auto b = Node::create();
    auto original = Sequence::create(MoveBy::create(0.5f, {10, 0}), log.call("done"));
    auto copy = cloneAction(*original);
    // The original is left part way, at frame 20 of 30, while the copy runs to its end on another
    // node. Shared elapsed time or a shared target would show in either position.
    original->startWithTarget(a);
    stepFrames(*original, 20);
    EXPECT_EQ(log.run(*copy, b), 30);
    EXPECT_NEAR(a->getPosition().x, 10.0f * 20.0f / 30.0f, 1e-3f);
    EXPECT_NEAR(b->getPosition().x, 10.0f, 1e-4f);
    EXPECT_FALSE(original->isDone());
}

TEST(CompositeActions, RestartingRunsFromTheBeginning)
{
    CallLog log;
    auto node = Node::create();
    auto seq = Sequence::create(MoveBy::create(0.25f, {10, 0}), log.call("done"));
    EXPECT_EQ(log.run(*seq, node), 15);
    // The second run starts from x = 10, where the first one ended, so the relative move brings
    // the node to 20.
    EXPECT_EQ(log.run(*seq, node), 15);
    EXPECT_EQ(log.order().size(), 2u);
    EXPECT_NEAR(node->getPosition().x, 20.0f, 1e-4f);
}

}  // namespace
}  // namespace engine::test
