#pragma once

#include <vector>

#include "tools/art/chibi.hpp"

// The characters' looks, kept in one place so that every picture of one character agrees.
namespace content {

// The player's boy: spiky navy hair, navy blazer, pink tie, red sneakers.
art::ChibiLook boyLook();

// The small girls of the crowd, each with her own hair and dress.
std::vector<art::ChibiLook> smallGirlLooks();

}  // namespace content
