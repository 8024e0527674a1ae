#pragma once

#include <vector>

#include "tools/art/chibi.hpp"

// The characters' looks, kept in one place so that every picture of one character agrees.
namespace content {

// The player's boy: spiky navy hair, navy blazer, pink tie, red sneakers.
art::ChibiLook boyLook();
// The same boy out in town (character 2, the shopping and fashion streets): a sunny yellow
// hoodie open over a white T-shirt, jeans turned up at the ankle, red sneakers.
art::ChibiLook boyStreetLook();
// The same boy at night (character 3, the neon district and the bar street): a wine jacket
// open over a pale shirt with an open collar, a neon cyan pocket square, slim charcoal
// trousers, dark leather shoes.
art::ChibiLook boyNightLook();

// The small girls of the crowd, each with her own hair and dress.
std::vector<art::ChibiLook> smallGirlLooks();

// The small girls of the stages by girl id, 1 to smallGirlCount; the first seven are the
// splash's crowd. Every id differs from every other in hair style or hair colour.
inline constexpr int smallGirlCount = 48;
art::ChibiLook smallGirlLook(int girlId);

// What a puppet character holds in the front hand.
enum class Prop { None, BambooSword, Bat };

// A runner figure: the character id its part texture and animations are chosen by.
struct CastMember {
    int charaId;
    art::ChibiLook look;
    Prop prop = Prop::None;
};

// Every puppet character, in id order: the player's boys (1 to 3, 100, 301), the rival (1000), the
// other figures (1001 to 1003) and the target girls (3001 to 3032).
const std::vector<CastMember>& puppetCast();
// The member with that id; none for an id outside the cast.
const CastMember* findCastMember(int charaId);

}  // namespace content
