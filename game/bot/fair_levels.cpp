/*
 * Replays the earnings of a playthrough: chain walks the clears in order, records what is held
 * before each, adds its pay, then has spend turn the balance into levels. Levels and balance carry
 * over from clear to clear. Prices and the bonus rate come from AppInfo.
 */
#include "game/bot/fair_levels.hpp"

#include "game/data/app_info.hpp"
#include "game/data/param_type.hpp"
#include "game/save/ud_manager.hpp"

namespace {

int topLevel(int kind)
{
    return static_cast<ParamType>(kind) == ParamType::Jump ? UDManager::kMaxJumpCount
                                                           : UDManager::kMaxPowerLevel;
}

}  // namespace

double FairLevels::spend(double balance, Levels& levels)
{
    const AppInfo* info = AppInfo::getInstance();
    for (;;) {
        int cheapest = -1;
        double price = 0.0;
        for (int kind = 0; kind < static_cast<int>(levels.size()); ++kind) {
            const int level = levels[static_cast<size_t>(kind)];
            if (level >= topLevel(kind)) {
                continue;
            }
            const double p = info->getLevelupMoneyAt(static_cast<ParamType>(kind), level);
            // The strict p < price keeps the earlier kind on a tie: with 50 to spend and prices
            // 30, 20, 20, 60, 90, index 1 is bought and 30 remains.
            if (p >= 0.0 && p <= balance && (cheapest < 0 || p < price)) {
                cheapest = kind;
                price = p;
            }
        }
        if (cheapest < 0) {
            return balance;
        }
        balance -= price;
        ++levels[static_cast<size_t>(cheapest)];
    }
}

std::vector<FairLevels::Step> FairLevels::chain(const std::vector<Clear>& clears)
{
    const AppInfo* info = AppInfo::getInstance();
    std::vector<Step> steps;
    Levels levels{1, 1, 1, 1, 1};
    double balance = 0.0;
    for (size_t i = 0; i < clears.size(); ++i) {
        steps.push_back({levels, balance});
        // Read before spending, so a coin level bought after this clear first pays at the next.
        const int coin = levels[static_cast<size_t>(ParamType::Coin)];
        balance += (clears[i].smallGirlScore + clears[i].clearMoney) *
                   static_cast<double>(info->calcHeartBounsRate(coin));
        if (static_cast<int>(i) >= kShopOpensAfter) {
            balance = spend(balance, levels);
        }
    }
    return steps;
}
