#pragma once

#include <functional>

namespace engine {

// How much time each frame of the main loop simulates.
//
// Fixed (headless runs): every frame is exactly the animation interval, whatever the wall
// clock says, so a run repeats frame for frame. Real (a window): the time since the previous
// frame began, clamped to [0, maxFrameSeconds] so that a stall does not tunnel a runner through
// the ground; the loop sleeps what is left of the interval after drawing.
class FrameClock {
public:
    // Seconds on a monotonic clock.
    using Now = std::function<double()>;

    static FrameClock fixed();
    static FrameClock real(float maxFrameSeconds, Now now);

    bool isFixed() const { return !m_now; }
    // Starts a frame: the seconds it simulates. The first real frame counts from the clock's
    // making.
    float beginFrame(double intervalSeconds);
    // Seconds of `intervalSeconds` left since the current frame began; 0 when fixed or late.
    double remainingInFrame(double intervalSeconds) const;

private:
    FrameClock() = default;

    Now m_now;  // null: fixed
    float m_maxFrameSeconds = 0.0f;
    double m_frameStart = 0.0;
};

}  // namespace engine
