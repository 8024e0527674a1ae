/*
 * Measures each frame from the start of the one before, or hands back the interval itself when no
 * time source is set.
 */
#include "engine/app/frame_clock.hpp"

#include <algorithm>

namespace engine {

FrameClock FrameClock::fixed()
{
    return FrameClock();
}

FrameClock FrameClock::real(float maxFrameSeconds, Now now)
{
    FrameClock clock;
    clock.m_now = std::move(now);
    clock.m_maxFrameSeconds = maxFrameSeconds;
    clock.m_frameStart = clock.m_now();
    return clock;
}

float FrameClock::beginFrame(double intervalSeconds)
{
    if (isFixed()) {
        return static_cast<float>(intervalSeconds);
    }
    const double now = m_now();
    const double elapsed = now - m_frameStart;
    // Set to the unclamped time, so what the clamp cuts off is dropped: with a 0.1 s limit, a 0.5
    // s stall yields 0.1 and nothing carries over.
    m_frameStart = now;
    return std::clamp(static_cast<float>(elapsed), 0.0f, m_maxFrameSeconds);
}

double FrameClock::remainingInFrame(double intervalSeconds) const
{
    if (isFixed()) {
        return 0.0;
    }
    return std::max(0.0, intervalSeconds - (m_now() - m_frameStart));
}

}  // namespace engine
