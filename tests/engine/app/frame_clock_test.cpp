#include "engine/app/frame_clock.hpp"

#include <gtest/gtest.h>

namespace {

using engine::FrameClock;

constexpr double kInterval = 1.0 / 60.0;

TEST(FrameClock, FixedFramesAreTheIntervalWhateverTheClockSays)
{
    FrameClock clock = FrameClock::fixed();
    EXPECT_TRUE(clock.isFixed());
    for (const double interval : {kInterval, 1.0 / 30.0, kInterval}) {
        EXPECT_FLOAT_EQ(clock.beginFrame(interval), static_cast<float>(interval));
        EXPECT_EQ(clock.remainingInFrame(interval), 0.0);  // headless runs never sleep
    }
}

// A window's frame is the real time since the previous one began, clamped to [0, 0.1 s].
TEST(FrameClock, RealFramesFollowTheClockClamped)
{
    double now = 100.0;
    FrameClock clock = FrameClock::real(0.1f, [&now] { return now; });
    EXPECT_FALSE(clock.isFixed());
    const struct {
        double advance;  // seconds the clock moves before the frame begins
        float dt;
    } cases[] = {
        {0.016, 0.016f},  // the first frame counts from the clock's making
        {0.02, 0.02f},   {0.0, 0.0f}, {0.5, 0.1f},  // a stall is simulated as the longest frame
        {-0.01, 0.0f},  // a clock that steps back gives no negative time
        {0.033, 0.033f},
    };
    for (const auto& c : cases) {
        now += c.advance;
        EXPECT_NEAR(clock.beginFrame(kInterval), c.dt, 1e-6f) << c.advance;
    }
}

TEST(FrameClock, AWindowSleepsWhatIsLeftOfTheInterval)
{
    double now = 5.0;
    FrameClock clock = FrameClock::real(0.1f, [&now] { return now; });
    clock.beginFrame(kInterval);
    EXPECT_NEAR(clock.remainingInFrame(kInterval), kInterval, 1e-12);
    now += 0.01;
    EXPECT_NEAR(clock.remainingInFrame(kInterval), kInterval - 0.01, 1e-12);
    now += 0.01;  // drawing took longer than the interval
    EXPECT_EQ(clock.remainingInFrame(kInterval), 0.0);
}

}  // namespace
