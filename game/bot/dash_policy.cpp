/*
 * Tiredness always releases DASH; otherwise the previous hold picks which stamina threshold
 * applies.
 */
#include "game/bot/dash_policy.hpp"

bool DashPolicy::wantsDash(float stamina, bool tired, bool holding) const
{
    if (tired) {
        return false;
    }
    if (holding) {
        return stamina > kLetGoAt;
    }
    return stamina >= m_maxStamina * kDashAgainShare;
}
