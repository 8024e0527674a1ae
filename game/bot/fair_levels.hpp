#pragma once

#include <array>
#include <vector>

// The power-up levels a player can have bought by each sub-stage of the game, played in order
// once each, from what the sub-stages before it pay at their first clear, as the result screen
// pays a clear: (the small girls' score + the target girl's clear reward) × the heart bonus rate
// of the coin level held during that run. The shop opens once 1-3 has been cleared; from then
// on, after every clear, the whole balance is spent on the cheapest next level among the five
// power-ups (in their order on ties), at the shop's prices, until none is affordable. A level at
// its top (100; 6 for the jump count) is bought no more. Gifts outside the result screen (the
// shop story's heart points, the login bonus, rewarded movies, shares) are left out: a real
// player has at least these levels.
class FairLevels {
public:
    // Speed, stamina, stamina recovery, coin (heart bonus) and jump count, as ParamType orders
    // them.
    using Levels = std::array<int, 5>;
    struct Clear {
        double smallGirlScore = 0.0;  // heart points of the small girls of that run
        double clearMoney = 0.0;      // the target girl's reward
    };
    struct Step {
        Levels levels{};       // held while playing this sub-stage
        double balance = 0.0;  // heart points left unspent before it
    };

    // The sub-stage in play order whose first clear opens the shop (1-3), counted from 0.
    static constexpr int kShopOpensAfter = 2;

    // For each sub-stage, given the clears of all of them in play order: what the player holds
    // when he plays it. The last clear pays for nothing that follows.
    [[nodiscard]] static std::vector<Step> chain(const std::vector<Clear>& clears);
    // Spends `balance` the shop's way; what is left.
    static double spend(double balance, Levels& levels);
};
