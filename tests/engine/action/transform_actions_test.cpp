/*
 * Checks actions that change a node's position, scale, rotation, opacity or colour over time. One
 * table gives each action a starting look, the look half way and the look at the end, and two
 * tests walk through it: one wants the exact end on the exact last frame, the other a linear path
 * from the starting state. The remaining tests deal with several changes to one node: actions run
 * one after another, actions run together, and a change made from outside between steps.
 */
#include "engine/action/transform_actions.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "engine/action/appearance_actions.hpp"
#include "engine/action/composite_actions.hpp"
#include "tests/engine/action/action_test_support.hpp"

namespace engine::test {
namespace {

// What a node looks like, for comparing states.
struct Look {
    Vec2 position;
    float scaleX = 1.0f, scaleY = 1.0f, rotation = 0.0f;
    uint8_t opacity = 255;
    Color3B color = Color3B::white();
};

void apply(Node& node, const Look& look)
{
    node.setPosition(look.position);
    node.setScaleX(look.scaleX);
    node.setScaleY(look.scaleY);
    node.setRotation(look.rotation);
    node.setOpacity(look.opacity);
    node.setColor(look.color);
}

// Floats are compared exactly on purpose, as an action must land on its end value. All fields are
// checked, so an action that disturbs a property it does not own fails too.
void expectLook(const Node& node, const Look& look, const char* name)
{
    EXPECT_EQ(node.getPosition(), look.position) << name;
    EXPECT_EQ(node.getScaleX(), look.scaleX) << name;
    EXPECT_EQ(node.getScaleY(), look.scaleY) << name;
    EXPECT_EQ(node.getRotation(), look.rotation) << name;
    EXPECT_EQ(node.getOpacity(), look.opacity) << name;
    EXPECT_EQ(node.getColor(), look.color) << name;
}

struct IntervalCase {
    const char* name;
    std::function<RefPtr<FiniteTimeAction>()> make;
    Look start;
    Look half;  // at half the frames
    Look end;   // exactly, on the last frame
    // Duration × 60. The numbers in the table are even, so half of the frames is a whole number of
    // steps.
    int frames;
};

const IntervalCase kIntervalCases[] = {
    {"MoveTo",
     [] {
         return MoveTo::create(0.5f, {100, 50});
     },
     {},
     {{50, 25}},
     {{100, 50}},
     30},
    {"MoveTo odd end",
     [] {
         return MoveTo::create(0.3f, {0.7f, -13.1f});
     },
     {{0.1f, 0.2f}},
     {{0.4f, -6.45f}},
     {{0.7f, -13.1f}},
     18},
    {"MoveBy",
     [] {
         return MoveBy::create(0.2f, {10, -20});
     },
     {{5, 5}},
     {{10, -5}},
     {{15, -15}},
     12},
    {"ScaleTo uniform",
     [] { return ScaleTo::create(1.0f, 2.0f); },
     {},
     {{}, 1.5f, 1.5f},
     {{}, 2.0f, 2.0f},
     60},
    {"ScaleTo x/y",
     [] { return ScaleTo::create(0.5f, 3.0f, 0.0f); },
     {},
     {{}, 2.0f, 0.5f},
     {{}, 3.0f, 0.0f},
     30},
    {"ScaleBy",
     [] { return ScaleBy::create(0.5f, 2.0f); },
     {{}, 1.5f, 0.5f},
     {{}, 2.25f, 0.75f},
     {{}, 3.0f, 1.0f},
     30},
    {"RotateTo without wrapping",
     [] { return RotateTo::create(2.2f, 1920.0f); },
     {},
     {{}, 1, 1, 960.0f},
     {{}, 1, 1, 1920.0f},
     132},
    {"RotateBy",
     [] { return RotateBy::create(0.1f, -45.0f); },
     {{}, 1, 1, 10.0f},
     {{}, 1, 1, -12.5f},
     {{}, 1, 1, -35.0f},
     6},
    {"FadeTo",
     [] { return FadeTo::create(0.3f, 101); },
     {},
     {{}, 1, 1, 0, 178},
     {{}, 1, 1, 0, 101},
     18},
    {"FadeIn",
     [] { return FadeIn::create(0.5f); },
     {{}, 1, 1, 0, 1},
     {{}, 1, 1, 0, 128},
     {{}, 1, 1, 0, 255},
     30},
    {"FadeOut",
     [] { return FadeOut::create(1.0f / 60.0f * 4); },
     {{}, 1, 1, 0, 254},
     {{}, 1, 1, 0, 127},
     {{}, 1, 1, 0, 0},
     4},
    {"TintTo",
     [] { return TintTo::create(0.5f, 10, 20, 30); },
     {{}, 1, 1, 0, 255, {250, 250, 250}},
     {{}, 1, 1, 0, 255, {130, 135, 140}},
     {{}, 1, 1, 0, 255, {10, 20, 30}},
     30},
};

TEST(IntervalActions, ReachTheirEndExactlyOnTheLastFrame)
{
    for (const auto& c : kIntervalCases) {
        auto node = Node::create();
        apply(*node, c.start);
        auto action = c.make();
        action->startWithTarget(node);
        // One step short of the end, to catch an action that finishes early as well as one that
        // finishes late.
        stepFrames(*action, c.frames - 1);
        EXPECT_FALSE(action->isDone()) << c.name << " finished a frame early";
        action->step(kFrame);
        EXPECT_TRUE(action->isDone()) << c.name;
        expectLook(*node, c.end, c.name);
    }
}

TEST(IntervalActions, InterpolateLinearlyFromTheStateAtTheStart)
{
    for (const auto& c : kIntervalCases) {
        auto node = Node::create();
        // The look is applied before the action starts, because the start is what it interpolates
        // from.
        apply(*node, c.start);
        auto action = c.make();
        action->startWithTarget(node);
        stepFrames(*action, c.frames / 2);
        const Look& h = c.half;
        EXPECT_NEAR(node->getPosition().x, h.position.x, 1e-3f) << c.name;
        EXPECT_NEAR(node->getPosition().y, h.position.y, 1e-3f) << c.name;
        EXPECT_NEAR(node->getScaleX(), h.scaleX, 1e-4f) << c.name;
        EXPECT_NEAR(node->getScaleY(), h.scaleY, 1e-4f) << c.name;
        EXPECT_NEAR(node->getRotation(), h.rotation, 1e-2f) << c.name;
        // Opacity and colour are whole numbers, so they are compared exactly, unlike the floats
        // above.
        EXPECT_EQ(node->getOpacity(), h.opacity) << c.name;
        EXPECT_EQ(node->getColor(), h.color) << c.name;
    }
}

TEST(IntervalActions, StartFromWhereThePreviousActionLeftTheNode)
{
    auto node = Node::create();
    node->setPosition(7, 7);
    auto first = MoveTo::create(0.5f, {100, 0});
    auto second = MoveBy::create(0.5f, {0, 10});
    // Made before the others ran: it still starts from where they leave the node.
    auto back = MoveTo::create(0.5f, {0, 0});
    EXPECT_EQ(framesUntilDone(*first, node), 30);
    EXPECT_EQ(framesUntilDone(*second, node), 30);
    back->startWithTarget(node);
    stepFrames(*back, 15);
    // The node stands at (100, 10) when this move starts, so half way home is (50, 5). A start
    // taken at creation, (7, 7), would give 3.5 on both axes.
    EXPECT_NEAR(node->getPosition().x, 50.0f, 1e-3f);
    EXPECT_NEAR(node->getPosition().y, 5.0f, 1e-3f);
}

TEST(IntervalActions, MovesAtTheSameTimeAddUp)
{
    auto node = Node::create();
    // The shorter move ends at frame 30 and must keep its 50 upwards while the other goes on to
    // frame 60. A move that wrote start plus progress on both axes would wipe out the other's
    // share.
    auto both = Spawn::create(MoveBy::create(1.0f, {100, 0}), MoveBy::create(0.5f, {0, 50}));
    EXPECT_EQ(framesUntilDone(*both, node), 60);
    EXPECT_NEAR(node->getPosition().x, 100.0f, 1e-3f);
    EXPECT_NEAR(node->getPosition().y, 50.0f, 1e-3f);

    // A move from outside (a physics body, game code) between two steps is kept as well.
    auto walk = MoveBy::create(0.5f, {30, 0});
    walk->startWithTarget(node);
    stepFrames(*walk, 10);
    // The push of 7 comes after 10 of 30 steps. The walk then adds only its own 30 to x, so the
    // node ends at (100 + 30, 50 + 7).
    node->setPositionY(node->getPositionY() + 7.0f);
    stepFrames(*walk, 20);
    EXPECT_NEAR(node->getPosition().x, 130.0f, 1e-3f);
    EXPECT_NEAR(node->getPosition().y, 57.0f, 1e-3f);
}

TEST(IntervalActions, ZeroDurationAppliesTheEndOnTheFirstStep)
{
    auto node = Node::create();
    // Elapsed time divided by duration has no usable value here, so the end has to be applied
    // without it.
    auto action = ScaleTo::create(0.0f, 4.0f);
    EXPECT_EQ(framesUntilDone(*action, node), 1);
    EXPECT_EQ(node->getScale(), 4.0f);
}

}  // namespace
}  // namespace engine::test
