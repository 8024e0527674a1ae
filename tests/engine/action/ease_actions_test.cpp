/*
 * Checks the easing curves first as plain functions of t, then as wrappers that bend the progress
 * of an inner action. The wrapped action keeps its own duration, so the tests count frames exactly
 * as they would without easing and compare the scale with the curve's value at that frame. The
 * last test puts an eased zoom in a sequence to see that the delay and the call behind it keep
 * their time.
 */
#include "engine/action/ease_actions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/action/composite_actions.hpp"
#include "engine/action/instant_actions.hpp"
#include "engine/action/transform_actions.hpp"
#include "tests/engine/action/action_test_support.hpp"

namespace engine::test {
namespace {

TEST(EaseActions, Curves)
{
    using Make = std::function<RefPtr<ActionEase>(RefPtr<FiniteTimeAction>)>;
    // The rated curves work out as t^rate for in and 1 - (1 - t)^rate for out, so out 2 at 0.5
    // gives 0.75. In-out uses half of each: 0.5 × (2 × 0.25)² = 0.125, and 1 - 0.5 × (2 - 1.5)² =
    // 0.875.
    const struct {
        const char* name;
        Make make;
        float t;
        float eased;
    } cases[] = {
        {"in 2", [](auto a) { return EaseIn::create(a, 2.0f); }, 0.5f, 0.25f},
        {"in 3", [](auto a) { return EaseIn::create(a, 3.0f); }, 0.5f, 0.125f},
        {"out 2", [](auto a) { return EaseOut::create(a, 2.0f); }, 0.5f, 0.75f},
        {"in-out 2, first half", [](auto a) { return EaseInOut::create(a, 2.0f); }, 0.25f, 0.125f},
        {"in-out 2, middle", [](auto a) { return EaseInOut::create(a, 2.0f); }, 0.5f, 0.5f},
        {"in-out 2, second half", [](auto a) { return EaseInOut::create(a, 2.0f); }, 0.75f, 0.875f},
        {"in-out 3", [](auto a) { return EaseInOut::create(a, 3.0f); }, 0.25f, 0.0625f},
        {"sine in", [](auto a) { return EaseSineIn::create(a); }, 0.5f, 1.0f - std::sqrt(0.5f)},
        {"sine out", [](auto a) { return EaseSineOut::create(a); }, 0.5f, std::sqrt(0.5f)},
        {"sine in-out", [](auto a) { return EaseSineInOut::create(a); }, 0.25f,
         0.5f * (1.0f - std::sqrt(0.5f))},
    };
    for (const auto& c : cases) {
        // The delay is only there to be wrapped; the curve is asked directly and nothing is
        // stepped.
        auto ease = c.make(DelayTime::create(1.0f));
        EXPECT_NEAR(ease->ease(c.t), c.eased, 1e-5f) << c.name;
        // Both ends must map to themselves, or the inner action would jump at its start or miss
        // its end value.
        EXPECT_NEAR(ease->ease(0.0f), 0.0f, 1e-6f) << c.name;
        EXPECT_NEAR(ease->ease(1.0f), 1.0f, 1e-6f) << c.name;
    }
}

TEST(EaseActions, DriveTheInnerActionAndEndExactlyWithIt)
{
    // The run's start zoom: 0.35 to 0.805 in 1.5 s, ease in-out of rate 2.
    auto layer = Node::create();
    layer->setScale(0.35f);
    auto zoom = EaseInOut::create(ScaleTo::create(1.5f, 0.805f), 2.0f);
    EXPECT_EQ(zoom->getDuration(), 1.5f);
    zoom->startWithTarget(layer);
    stepFrames(*zoom, 45);
    EXPECT_NEAR(layer->getScale(), 0.35f + 0.455f * 0.5f, 1e-4f);
    stepFrames(*zoom, 22);
    // 45 + 22 = 67 of 90 frames, in the second half of the curve. The eased progress is about
    // 0.869 and the scale about 0.746.
    const float at67 = 67.0f / 90.0f;
    const float eased = 1.0f - 0.5f * std::pow(2.0f - 2.0f * at67, 2.0f);
    EXPECT_NEAR(layer->getScale(), 0.35f + 0.455f * eased, 1e-4f);
    stepFrames(*zoom, 22);
    EXPECT_FALSE(zoom->isDone());
    zoom->step(kFrame);
    EXPECT_TRUE(zoom->isDone());
    // Compared without tolerance: the last step has to set the target value itself, not a sum that
    // comes close.
    EXPECT_EQ(layer->getScale(), 0.805f);
}

TEST(EaseActions, StartZoomSequenceSteppedByHand)
{
    auto layer = Node::create();
    layer->setScale(0.35f);
    int calledOn = 0;
    int frame = 0;
    auto startZoom =
        Sequence::create(EaseInOut::create(ScaleTo::create(1.5f, 0.805f), 2.0f),
                         DelayTime::create(0.4f), CallFunc::create([&] { calledOn = frame; }));
    startZoom->startWithTarget(layer);
    while (!startZoom->isDone() && frame < 1000) {
        // Raised before the step, so that the callback stores the number of the frame it runs in.
        // The zoom takes 90 frames and the delay 24, which makes 114.
        ++frame;
        startZoom->step(kFrame);
    }
    EXPECT_EQ(frame, 114) << "1.9 s";
    EXPECT_EQ(calledOn, 114);
    EXPECT_EQ(layer->getScale(), 0.805f);
}

}  // namespace
}  // namespace engine::test
