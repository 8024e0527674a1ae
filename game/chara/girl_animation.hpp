#pragma once

#include "engine/action/action.hpp"
#include "engine/base/ref_ptr.hpp"

namespace engine {
class Sprite;
}  // namespace engine

class PhysicsObject;

// The pacing of the small girls standing on a stage ("チビ子"): a walk cycle of three frames
// while she strolls one way, turning back every 2.2 s, and the turn at a platform's edge piece.
// The actions run on the girl's sprite, which carries her physics body; the body's x velocity is
// what moves her (points per second), the frames only show it.
//
// A stage girl is a small-girl stage object (PhysicsObject, category 4): the functions take it,
// or what they use of it, its sprite and its girl id. Random speeds come from the engine's
// shared generator.
//
// Main thread only.
class GirlAnimation {
public:
    // Walk cycle: 0.1 s per frame, three frames.
    static constexpr float kFrameSeconds = 0.1f;
    static constexpr int kFrameCount = 3;
    // The walk cycle is played this many times (2.1 s) under one leg of the pacing (2.2 s).
    static constexpr unsigned kCyclesPerLeg = 7;
    static constexpr float kLegSeconds = 2.2f;
    // Pacing speeds, whole points per second, both ends included.
    static constexpr int kWalkSpeedMin = 20;
    static constexpr int kWalkSpeedMax = 32;
    static constexpr int kReturnSpeedMin = 15;
    static constexpr int kReturnSpeedMax = 35;
    // The sheet of every small girl's walk and run frames.
    static constexpr const char* kSheetFile = "girls/small_girls.plist";

    // Loads kSheetFile unless it is loaded; it stays loaded for the process, as the stage girls
    // and the crowd of every run use it. The cycles below and the crowd call it themselves.
    static void loadGirlsSheet();

    // One walk cycle of girl `girlId`'s frames ("girls/girl%03d_walk_%02d.png", 1 to 3); the
    // sprite gets its first frame back at the end. When the sheet lacks her frames, a pause of
    // the same length, so the pacing keeps its time.
    [[nodiscard]] static engine::RefPtr<engine::FiniteTimeAction> getGirlBaseFrameAnim(int girlId);

    // One run cycle of girl `girlId`'s frames ("girls/girl%03d_run_%02d.png", 1 to 3), as
    // getGirlBaseFrameAnim: how a girl of the crowd runs after the player.
    [[nodiscard]] static engine::RefPtr<engine::FiniteTimeAction> getGirlRunFrameAnim(int girlId);

    // Stops the sprite's body at once, then: turn round (toggle the mirroring) and walk the way
    // she now faces at a random 20 to 32 points per second, for 2.2 s.
    [[nodiscard]] static engine::RefPtr<engine::FiniteTimeAction> getGirlWalk(
        engine::Sprite* sprite);

    // Seven walk cycles together with getGirlWalk: one leg of the pacing. Run forever, a girl
    // walks back and forth, turning every 2.2 s.
    [[nodiscard]] static engine::RefPtr<engine::FiniteTimeAction> getGirlAnimationWalk(
        engine::Sprite* sprite, int girlId);

    // At a platform's edge: stops the body and faces her left when `left` (right otherwise) at
    // once, picks a speed of 15 to 35 points per second the way she faces, then: face that way
    // and walk at that speed, for 2.2 s. Repeated, she keeps walking away from the edge.
    [[nodiscard]] static engine::RefPtr<engine::FiniteTimeAction> getGirlReturnWalk(
        engine::Sprite* sprite, bool left);

    // Seven walk cycles together with getGirlReturnWalk.
    [[nodiscard]] static engine::RefPtr<engine::FiniteTimeAction> getGirlAnimationReturnWalk(
        engine::Sprite* sprite, int girlId, bool left);

    // The same for a stage object: its object sprite and girl id.
    [[nodiscard]] static engine::RefPtr<engine::FiniteTimeAction> getGirlBaseFrameAnim(
        const PhysicsObject* object);
    [[nodiscard]] static engine::RefPtr<engine::FiniteTimeAction> getGirlWalk(
        const PhysicsObject* object);
    [[nodiscard]] static engine::RefPtr<engine::FiniteTimeAction> getGirlAnimationWalk(
        const PhysicsObject* object);
    [[nodiscard]] static engine::RefPtr<engine::FiniteTimeAction> getGirlReturnWalk(
        const PhysicsObject* object, bool left);
    [[nodiscard]] static engine::RefPtr<engine::FiniteTimeAction> getGirlAnimationReturnWalk(
        const PhysicsObject* object, bool left);
};
