#pragma once

#include <cstdint>

// The physics category bits that every body of a run carries, and the masks built from them.
// The stage objects (PhysicsObject) and the runners both take theirs from here, so a mask and
// the categories it names cannot drift apart.
//
// A contact is reported only when each body's category is in the other's contact-test mask;
// two bodies collide only when each body's category is in the other's collision mask.
enum PhysicsCategory : int {
    CategoryPlayer = 1,         // the player runner
    CategoryGround = 2,         // ground and step tiles: one-way platforms
    CategorySmallGirl = 4,      // small girls walking on the stage
    CategoryEnemy = 8,          // hit on contact
    CategoryGirlRunner = 32,    // the girl runner, the run's target
    CategoryYabeDash = 64,      // the character beside a dash item; knocked away on contact
    CategoryBlock = 128,        // solid from the side
    CategoryJumpItem = 256,     // bounces the runner
    CategoryDashItem = 512,     // makes the runner fly
    CategoryDamageFloor = 1024  // hit on contact
};

namespace physics_mask {

constexpr uint32_t bits(int categories)
{
    return static_cast<uint32_t>(categories);
}

// A small girl meets and stands on: the player and the ground.
inline constexpr uint32_t kSmallGirl = bits(CategoryPlayer | CategoryGround);
static_assert(kSmallGirl == 0x3);

// Every other stage object, contact test and collision alike: the player, small girls, the
// girl runner, blocks, jump items, dash items and damage floors. (Shown ground has its
// collision mask rewritten each frame for the one-way rule.)
inline constexpr uint32_t kStageObject =
    bits(CategoryPlayer | CategorySmallGirl | CategoryGirlRunner | CategoryBlock |
         CategoryJumpItem | CategoryDashItem | CategoryDamageFloor);
static_assert(kStageObject == 0x7A5);

// The player's contact test: every category there is.
inline constexpr uint32_t kPlayerContactTest = bits(
    CategoryPlayer | CategoryGround | CategorySmallGirl | CategoryEnemy | CategoryGirlRunner |
    CategoryYabeDash | CategoryBlock | CategoryJumpItem | CategoryDashItem | CategoryDamageFloor);
static_assert(kPlayerContactTest == 0x7EF);

// The player's contact test while he is too far ahead of the girl runner: he still lands on
// ground and blocks and still meets small girls, nothing else.
inline constexpr uint32_t kPlayerAheadContactTest =
    bits(CategoryGround | CategorySmallGirl | CategoryBlock);
static_assert(kPlayerAheadContactTest == 0x86);

// The girl runner's contact test: the player, ground, blocks and the two items.
inline constexpr uint32_t kGirlRunnerContactTest =
    bits(CategoryPlayer | CategoryGround | CategoryBlock | CategoryJumpItem | CategoryDashItem);
static_assert(kGirlRunnerContactTest == 0x383);

// What both runners collide with: ground and blocks.
inline constexpr uint32_t kRunnerCollision = bits(CategoryGround | CategoryBlock);
static_assert(kRunnerCollision == 0x82);

// Shown ground always holds up small girls; the run loop adds a runner's bit while that runner
// is above it.
inline constexpr uint32_t kGroundShownCollision = bits(CategorySmallGirl);

}  // namespace physics_mask
