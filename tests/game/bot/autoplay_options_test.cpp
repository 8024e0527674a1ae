/*
 * Feeds the two option parsers tables of texts and compares both the value and the error message.
 * A text that can be read gives a value and an empty error; one that can't gives no value and a
 * message that quotes it.
 */
#include "game/bot/autoplay_options.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AutoplayOptions, ReadsTheThreeStrategiesAndNothingElse)
{
    const struct {
        const char* text;
        std::optional<AutoplayStrategy> strategy;
    } cases[] = {
        {"fair", AutoplayStrategy::Fair}, {"dash-only", AutoplayStrategy::DashOnly},
        {"idle", AutoplayStrategy::Idle}, {"Fair", std::nullopt},
        {"dash", std::nullopt},           {"", std::nullopt},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so a message left by an earlier failure can't be taken for
        // this one's.
        std::string error;
        EXPECT_EQ(autoplay_options::parseStrategy(c.text, &error), c.strategy) << c.text;
        EXPECT_EQ(error.empty(), c.strategy.has_value()) << c.text << ": " << error;
        if (c.strategy) {
            // The name must lead back to the text it was read from.
            EXPECT_EQ(autoplay_options::strategyName(*c.strategy), std::string(c.text));
        }
    }
    std::string error;
    (void)autoplay_options::parseStrategy("jump", &error);
    EXPECT_EQ(error, "--autoplay=jump: no such strategy (fair, dash-only or idle)");
}

TEST(AutoplayOptions, ReadsPowerLevelsForAllOrByName)
{
    // The order here is that of PowerLevels, not of the text:
    // "coin=3,recovery=4,stamina=5,speed=6,jump=1" becomes 6, 5, 4, 3, 1. A power-up the text
    // leaves out stays nullopt.
    const auto levels = [](std::optional<int> speed, std::optional<int> stamina,
                           std::optional<int> recovery, std::optional<int> coin,
                           std::optional<int> jump) {
        return PowerLevels{speed, stamina, recovery, coin, jump};
    };
    // A bare number sets all five. One bad part rejects the whole text: "speed=2," yields no
    // levels, not a speed of 2.
    const struct {
        const char* text;
        std::optional<PowerLevels> levels;
        const char* error;
    } cases[] = {
        {"7", levels(7, 7, 7, 7, 7), ""},
        {"100", levels(100, 100, 100, 100, 100), ""},
        {"speed=12,jump=2", levels(12, std::nullopt, std::nullopt, std::nullopt, 2), ""},
        {"coin=3,recovery=4,stamina=5,speed=6,jump=1", levels(6, 5, 4, 3, 1), ""},
        {"0", std::nullopt, "--power-levels 0: a level is a whole number from 1"},
        {"", std::nullopt, "--power-levels : no levels"},
        {"speed", std::nullopt,
         "--power-levels speed: speed needs a level, a whole number from 1 (speed=3)"},
        {"speed=0", std::nullopt,
         "--power-levels speed=0: speed needs a level, a whole number from 1 (speed=3)"},
        {"speed=-2", std::nullopt,
         "--power-levels speed=-2: speed needs a level, a whole number from 1 (speed=3)"},
        {"speed=2,speed=3", std::nullopt, "--power-levels speed=2,speed=3: speed is given twice"},
        {"speed=2,", std::nullopt, "--power-levels speed=2,: a comma with nothing after it"},
        {"dash=2", std::nullopt,
         "--power-levels dash=2: \"dash\" is not a power-up (speed, stamina, recovery, coin, "
         "jump), nor a level"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(autoplay_options::parsePowerLevels(c.text, &error), c.levels) << c.text;
        // Checked for the good texts too, whose expected message is empty.
        EXPECT_EQ(error, c.error) << c.text;
    }
}

}  // namespace
