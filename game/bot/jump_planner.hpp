#pragma once

#include "game/bot/run_sight.hpp"

// Decides, frame by frame, whether the boy should jump now, from what the bot sees.
//
// It plays his body forward a little over a second by the laws a player learns (gravity, the
// jump's speed, his speed heading where his levels and DASH take it), among the objects on
// screen: with no jump, with a jump now, and with a jump some frames later. It jumps now when
// that beats running on and no later jump does better: so it takes an obstacle at the last safe
// moment, leaves alone what it can run past, and uses a jump left in the air only when it saves
// him. Outcomes rank first by touching the target girl (she runs on at the speed she has; sooner is
// better), then by the first hard hit (a block's side, an enemy, a damage floor: later is better,
// none best), then by a drop into a gap, then by the small girls and dash items taken on the way,
// then by coming down within sight. Nothing beyond the window's right edge is known, so the play
// stops there: a jump only for the girls it takes must land where he can see, one that saves him
// from a hit may land beyond; and none is made for girls while the target girl is in sight ahead.
// Pressed against a block's side, he jumps.
class JumpPlanner {
public:
    // The prediction's step and reach, and how much later the "wait" plans jump.
    static constexpr float kStepSeconds = 1.0f / 60.0f;
    static constexpr int kHorizonSteps = 78;
    static constexpr int kWaitStepsTried[] = {3, 6, 10, 15, 22, 30};
    // Points ahead within which the target girl keeps him from jumping for small girls.
    static constexpr float kStayLowNearTarget = 1000.0f;
    // Points hard obstacles are grown by, for what the prediction does not know (his speed
    // still rising while he dashes).
    static constexpr float kSafetyMargin = 4.0f;

    struct Outcome {
        int catchStep = -1;        // first step that touches the target girl; -1 for none
        int hardHitStep = -1;      // first step that hits an obstacle; -1 for none
        int fallStep = -1;         // first step below the ground (in a gap); -1 for none
        int pickups = 0;           // small girls and dash items taken
        bool landsUnseen = false;  // still in the air when he leaves the window's picture
        bool operator==(const Outcome&) const = default;
    };

    // `jumpsLeft`: jumps he has before he lands again (negative: any number).
    [[nodiscard]] static bool shouldJump(const RunSight& sight, int jumpsLeft);

    // The play with a jump at `jumpStep` (a step from 0, or -1 for no jump).
    [[nodiscard]] static Outcome predict(const RunSight& sight, int jumpStep);
    // a is better than b.
    [[nodiscard]] static bool isBetter(const Outcome& a, const Outcome& b);
    // He stands or runs on something (ground, a step or a block) this frame.
    [[nodiscard]] static bool isSupported(const RunSight& sight);
    // A block's side stops him.
    [[nodiscard]] static bool isBlocked(const RunSight& sight);
};
