#include "game/bot/jump_planner.hpp"

#include <algorithm>
#include <climits>
#include <vector>

#include "game/run/physics_category.hpp"

namespace {

// What he stands on, what stops or hurts him, what he wants to touch.
constexpr uint32_t kSupport = CategoryGround | CategoryBlock;
constexpr uint32_t kHurts = CategoryEnemy | CategoryDamageFloor;
constexpr uint32_t kPickups = CategorySmallGirl | CategoryDashItem;
// Points within which his feet stand on a top.
constexpr float kStandTolerance = 3.0f;
// Rising or falling slower than this (points per second) is standing.
constexpr float kStillSpeed = 1.0f;
// Points below the lowest top seen that mean he dropped into a gap.
constexpr float kGapDepth = 40.0f;
// Slower than this (points per second) against a block's side, he is stopped by it.
constexpr float kBlockedSpeed = 30.0f;

bool overlapsX(const engine::Rect& a, const engine::Rect& b)
{
    return a.getMaxX() > b.getMinX() && b.getMaxX() > a.getMinX();
}

engine::Rect grown(const engine::Rect& r, float by)
{
    return {r.getMinX() - by, r.getMinY() - by, r.size.width + 2 * by, r.size.height + 2 * by};
}

// Strictly overlapping, not just touching.
bool overlaps(const engine::Rect& a, const engine::Rect& b)
{
    return overlapsX(a, b) && a.getMaxY() > b.getMinY() && b.getMaxY() > a.getMinY();
}

bool standsOn(const engine::Rect& boy, const SeenObject& o)
{
    return (o.category & kSupport) != 0 && overlapsX(boy, o.box) &&
           std::abs(o.box.getMaxY() - boy.getMinY()) <= kStandTolerance;
}

int rankOf(int step)
{
    return step < 0 ? INT_MAX : step;
}

}  // namespace

bool JumpPlanner::isSupported(const RunSight& sight)
{
    if (std::abs(sight.velocity.y) > kStillSpeed) {
        return false;
    }
    return std::any_of(sight.objects.begin(), sight.objects.end(),
                       [&](const SeenObject& o) { return standsOn(sight.boy, o); });
}

bool JumpPlanner::isBlocked(const RunSight& sight)
{
    if (sight.velocity.x > kBlockedSpeed) {
        return false;
    }
    return std::any_of(sight.objects.begin(), sight.objects.end(), [&](const SeenObject& o) {
        return (o.category & CategoryBlock) != 0 &&
               std::abs(o.box.getMinX() - sight.boy.getMaxX()) <= kSafetyMargin &&
               o.box.getMaxY() > sight.boy.getMinY() + kStandTolerance &&
               o.box.getMinY() < sight.boy.getMaxY();
    });
}

bool JumpPlanner::isBetter(const Outcome& a, const Outcome& b)
{
    if (rankOf(a.catchStep) != rankOf(b.catchStep)) {
        return rankOf(a.catchStep) < rankOf(b.catchStep);
    }
    if (rankOf(a.hardHitStep) != rankOf(b.hardHitStep)) {
        return rankOf(a.hardHitStep) > rankOf(b.hardHitStep);
    }
    if (rankOf(a.fallStep) != rankOf(b.fallStep)) {
        return rankOf(a.fallStep) > rankOf(b.fallStep);
    }
    if (a.pickups != b.pickups) {
        return a.pickups > b.pickups;
    }
    return !a.landsUnseen && b.landsUnseen;
}

namespace {

// His body in the prediction.
struct Motion {
    engine::Rect box;
    engine::Vec2 v;
    bool supported = false;
    float rate = 0.0f;  // speed rate; unused without a unit speed
};

// The objects a prediction looks at and the figures it works with.
struct Scene {
    const RunnerLaws& laws;
    const RunnerPace& pace;
    float runSpeed;  // his x speed on the ground, when it is steady
    float screenMaxX;
    std::vector<const SeenObject*> near;
    float lowestTop = 0.0f;
    bool groundSeen = false;
    const engine::Rect* girl = nullptr;  // the target girl at step 0, when she is seen
    engine::Vec2 girlVelocity;
};

void jump(const Scene& scene, Motion& m)
{
    // A jump first cancels a fall; rising fast already, it gives only up to the cap.
    const RunnerLaws& laws = scene.laws;
    const float rising = std::max(m.v.y, 0.0f);
    m.v.y = rising + laws.jumpSpeed > laws.jumpSpeedCap ? laws.jumpSpeedCap : laws.jumpSpeed;
    m.v.x = scene.runSpeed * laws.airSpeedRatio;
    m.supported = false;
}

// One step of his body: gravity, his pace, then where he is next; he lands on the highest top
// his feet pass going down, and runs off an edge into the air.
engine::Rect move(const Scene& scene, Motion& m)
{
    const RunnerLaws& laws = scene.laws;
    if (!m.supported) {
        m.v.y -= laws.gravity * JumpPlanner::kStepSeconds;
    }
    if (scene.pace.unitSpeed > 0.0f) {
        const RunnerPace& pace = scene.pace;
        m.rate = m.rate < pace.targetRate ? std::min(pace.targetRate, m.rate + pace.rateUp)
                                          : std::max(pace.targetRate, m.rate - pace.rateDown);
        m.v.x = pace.unitSpeed * m.rate * (m.supported ? 1.0f : laws.airSpeedRatio);
    }
    engine::Rect next = m.box;
    next.origin.x += m.v.x * JumpPlanner::kStepSeconds;
    next.origin.y += m.v.y * JumpPlanner::kStepSeconds;
    if (!m.supported && m.v.y < 0.0f) {
        bool lands = false;
        float top = 0.0f;
        for (const SeenObject* o : scene.near) {
            const float t = o->box.getMaxY();
            if ((o->category & kSupport) != 0 && overlapsX(next, o->box) &&
                m.box.getMinY() >= t - kStandTolerance && next.getMinY() <= t &&
                (!lands || t > top)) {
                lands = true;
                top = t;
            }
        }
        if (lands) {
            next.origin.y = top;
            m.v.y = 0.0f;
            m.v.x = scene.runSpeed;
            m.supported = true;
        }
    } else if (m.supported) {
        const bool under = std::any_of(scene.near.begin(), scene.near.end(),
                                       [&](const SeenObject* o) { return standsOn(next, *o); });
        if (!under) {
            m.supported = false;
            m.v.x = scene.runSpeed * laws.airSpeedRatio;
        }
    }
    return next;
}

// What his box meets at a step: true for a hard hit (an enemy or a damage floor, or a block's
// side: a block stops him unless his feet are on or over its top); the pickups it touches are
// taken.
bool meets(const Scene& scene, const engine::Rect& box, std::vector<bool>& taken,
           JumpPlanner::Outcome& out)
{
    for (size_t i = 0; i < scene.near.size(); ++i) {
        const SeenObject& o = *scene.near[i];
        const engine::Rect danger = grown(o.box, JumpPlanner::kSafetyMargin);
        if (((o.category & kHurts) != 0 && overlaps(box, danger)) ||
            ((o.category & CategoryBlock) != 0 && overlaps(box, danger) &&
             box.getMinY() < o.box.getMaxY() - kStandTolerance)) {
            return true;
        }
        if ((o.category & kPickups) != 0 && !taken[i] && overlaps(box, o.box)) {
            taken[i] = true;
            ++out.pickups;
        }
    }
    return false;
}

// He touches the target girl at `step`; she runs on at the speed she had.
bool catches(const Scene& scene, const engine::Rect& box, int step)
{
    if (!scene.girl) {
        return false;
    }
    engine::Rect girl = *scene.girl;
    girl.origin += scene.girlVelocity * (JumpPlanner::kStepSeconds * static_cast<float>(step + 1));
    return overlaps(box, girl);
}

// Where he was at a step since he landed after the jump, for a follow-up jump.
struct Moment {
    int step;
    Motion motion;
    std::vector<bool> taken;
};

// Plays his body from `m` at step `first` to the horizon, jumping at `jumpStep` (or never,
// when it is -1), with `followUps` more jumps after he lands again, each at its best moment.
JumpPlanner::Outcome simulate(const Scene& scene, Motion m, int first, int jumpStep, int followUps,
                              std::vector<bool> taken, int pickups)
{
    using Outcome = JumpPlanner::Outcome;
    Outcome out;
    out.pickups = pickups;
    std::vector<Moment> sinceLanding;
    int landedPickups = 0;
    bool jumped = false;
    for (int step = first; step < JumpPlanner::kHorizonSteps; ++step) {
        if (step == jumpStep) {
            jump(scene, m);
            jumped = true;
        }
        if (jumped && m.supported && followUps > 0) {
            if (sinceLanding.empty()) {
                landedPickups = out.pickups;
            }
            sinceLanding.push_back({step, m, taken});
        }
        const engine::Rect next = move(scene, m);
        const bool hit = meets(scene, next, taken, out);
        if (catches(scene, next, step)) {
            out.catchStep = step;
            return out;
        }
        if (hit) {
            out.hardHitStep = step;
            // Landed again before it, he may jump once more at the best moment.
            for (size_t k = 0; k < sinceLanding.size(); k += 2) {
                const Moment& at = sinceLanding[k];
                const Outcome tried = simulate(scene, at.motion, at.step, at.step, followUps - 1,
                                               at.taken, landedPickups);
                if (JumpPlanner::isBetter(tried, out)) {
                    out = tried;
                }
            }
            return out;
        }
        if (scene.groundSeen && out.fallStep < 0 && next.getMinY() < scene.lowestTop - kGapDepth) {
            out.fallStep = step;
            return out;
        }
        m.box = next;
        if (m.box.getMinX() > scene.screenMaxX) {
            out.landsUnseen = !m.supported;
            break;  // nothing is known beyond the window
        }
    }
    return out;
}

}  // namespace

JumpPlanner::Outcome JumpPlanner::predict(const RunSight& sight, int jumpStep)
{
    const RunnerLaws& laws = sight.laws;
    Motion m{sight.boy, sight.velocity, isSupported(sight)};
    Scene scene{laws,
                sight.pace,
                m.supported ? m.v.x : m.v.x / laws.airSpeedRatio,
                sight.screen.getMaxX(),
                {}};
    if (sight.pace.unitSpeed > 0.0f) {
        m.rate = scene.runSpeed / sight.pace.unitSpeed;
    }
    if (sight.girlInView) {
        scene.girl = &sight.girl;
        scene.girlVelocity = sight.girlVelocity;
    }
    // The reach at the fastest he can go.
    const float fastest = std::max(scene.runSpeed, sight.pace.unitSpeed * sight.pace.targetRate);
    // Only what lies ahead within his reach matters; the lowest top seen is the ground's.
    const float reachX = m.box.getMaxX() + std::max(fastest, 0.0f) * kStepSeconds * kHorizonSteps;
    for (const SeenObject& o : sight.objects) {
        if ((o.category & CategoryGround) != 0) {
            scene.lowestTop =
                scene.groundSeen ? std::min(scene.lowestTop, o.box.getMaxY()) : o.box.getMaxY();
            scene.groundSeen = true;
        }
        if (o.box.getMaxX() >= m.box.getMinX() - kSafetyMargin &&
            o.box.getMinX() <= reachX + kSafetyMargin) {
            scene.near.push_back(&o);
        }
    }
    return simulate(scene, m, 0, jumpStep, jumpStep >= 0 ? 1 : 0,
                    std::vector<bool>(scene.near.size(), false), 0);
}

bool JumpPlanner::shouldJump(const RunSight& sight, int jumpsLeft)
{
    if (jumpsLeft == 0) {
        return false;
    }
    if (isSupported(sight) && isBlocked(sight)) {
        return true;
    }
    const Outcome none = predict(sight, -1);
    const Outcome now = predict(sight, 0);
    if (!isBetter(now, none)) {
        return false;
    }
    const bool noneIsSafe = none.hardHitStep < 0 && none.fallStep < 0;
    if (noneIsSafe && now.landsUnseen) {
        return false;  // only for girls, and into the unknown
    }
    // With the target girl in sight ahead he stays low, unless something is in his way: a jump
    // for small girls could carry him over her, and passing her gives no catch.
    if (noneIsSafe && sight.girlInView && sight.girl.getMaxX() > sight.boy.getMinX() &&
        sight.girl.getMinX() - sight.boy.getMaxX() < kStayLowNearTarget) {
        return false;
    }
    // It waits while some later jump would do as well: the last good moment leaves the most
    // ground behind the landing.
    for (const int wait : kWaitStepsTried) {
        if (!isBetter(now, predict(sight, wait))) {
            return false;
        }
    }
    return true;
}
