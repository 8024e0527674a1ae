#include "game/bot/dash_policy.hpp"

#include <gtest/gtest.h>

namespace {

// A full gauge of 4 units: it dashes from 2 units on and lets go at 0.06 or when tired.
TEST(DashPolicy, DashesFromHalfAGaugeToNearlyNone)
{
    const DashPolicy policy(4.0f);
    const struct {
        float stamina;
        bool tired;
        bool holding;
        bool dash;
    } cases[] = {
        {4.0f, false, false, true}, {2.0f, false, false, true}, {1.99f, false, false, false},
        {1.99f, false, true, true}, {0.07f, false, true, true}, {0.06f, false, true, false},
        {0.0f, false, true, false}, {4.0f, true, false, false}, {4.0f, true, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(policy.wantsDash(c.stamina, c.tired, c.holding), c.dash)
            << c.stamina << (c.tired ? " tired" : "") << (c.holding ? " holding" : "");
    }
}

}  // namespace
