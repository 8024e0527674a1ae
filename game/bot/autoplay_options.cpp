/*
 * Turns the bot's option texts into a strategy or a set of power-up levels, and hands those levels
 * to the saved state. Both parsers return nothing on bad text and explain why through the error
 * pointer when there is one. A single table ties each level's option name to its field and its
 * saved key, so parsing and applying walk the same rows. Parsing changes no saved state: the
 * levels count only once applyPowerLevels is called with them.
 */
#include "game/bot/autoplay_options.hpp"

#include <charconv>
#include <sstream>

#include "game/save/ud_manager.hpp"

namespace autoplay_options {

namespace {

// A whole number from 1, digits only.
std::optional<int> parseLevel(const std::string& text)
{
    // from_chars would accept a leading minus, so the digit check comes first.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Too many digits for an int set ec, and 0 falls below 1, so both give no level.
    if (ec != std::errc() || end != text.data() + text.size() || value < 1) {
        return std::nullopt;
    }
    return value;
}

struct LevelName {
    const char* name;
    // A pointer to member, so one loop can read or write whichever field the row names.
    std::optional<int> PowerLevels::*level;
    const char* key;  // the saved state's key
};

constexpr LevelName kLevelNames[] = {
    {"speed", &PowerLevels::speed, UDManager::kKeySpeedLevel},
    {"stamina", &PowerLevels::stamina, UDManager::kKeyStaminaLevel},
    {"recovery", &PowerLevels::staminaRecovery, UDManager::kKeyStaminaRecoveryLevel},
    {"coin", &PowerLevels::coin, UDManager::kKeyCoinLevel},
    {"jump", &PowerLevels::jump, UDManager::kKeyJumpLevel},
};

}  // namespace

std::optional<AutoplayStrategy> parseStrategy(const std::string& text, std::string* error)
{
    const struct {
        const char* name;
        AutoplayStrategy strategy;
    } strategies[] = {
        {kFairName, AutoplayStrategy::Fair},
        {kDashOnlyName, AutoplayStrategy::DashOnly},
        {kIdleName, AutoplayStrategy::Idle},
    };
    for (const auto& s : strategies) {
        if (text == s.name) {
            return s.strategy;
        }
    }
    if (error) {
        *error = std::string(kAutoplayOption) + "=" + text + ": no such strategy (" + kFairName +
                 ", " + kDashOnlyName + " or " + kIdleName + ")";
    }
    return std::nullopt;
}

const char* strategyName(AutoplayStrategy strategy)
{
    switch (strategy) {
        case AutoplayStrategy::Fair:
            return kFairName;
        case AutoplayStrategy::DashOnly:
            return kDashOnlyName;
        case AutoplayStrategy::Idle:
            return kIdleName;
    }
    return kFairName;
}

std::optional<PowerLevels> parsePowerLevels(const std::string& text, std::string* error)
{
    auto fail = [&](const std::string& why) -> std::optional<PowerLevels> {
        if (error) {
            *error = std::string(kPowerLevelsOption) + " " + text + ": " + why;
        }
        return std::nullopt;
    };
    PowerLevels levels;
    if (const std::optional<int> all = parseLevel(text)) {
        for (const LevelName& n : kLevelNames) {
            levels.*n.level = *all;
        }
        return levels;
    }
    if (text.empty()) {
        return fail("no levels");
    }
    // Digits alone that parseLevel refused, such as 0 or a number beyond int, end here instead of
    // being reported as an unknown name.
    if (text.find_first_not_of("0123456789") == std::string::npos) {
        return fail("a level is a whole number from 1");
    }
    std::istringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ',')) {
        // Splits at the first '=': "speed=3" gives speed and 3, while "speed=3=4" leaves "3=4",
        // which parseLevel refuses. With no '=' the whole part is the name.
        const size_t eq = part.find('=');
        const std::string name = part.substr(0, eq);
        const LevelName* found = nullptr;
        for (const LevelName& n : kLevelNames) {
            if (name == n.name) {
                found = &n;
            }
        }
        if (!found) {
            return fail("\"" + name +
                        "\" is not a power-up (speed, stamina, recovery, coin, jump), nor a level");
        }
        const std::optional<int> level =
            eq == std::string::npos ? std::nullopt : parseLevel(part.substr(eq + 1));
        if (!level) {
            return fail(name + " needs a level, a whole number from 1 (" + name + "=3)");
        }
        // The fields start empty, so one already set means the name came earlier in the list.
        if (levels.*found->level) {
            return fail(name + " is given twice");
        }
        levels.*found->level = *level;
    }
    // getline yields no empty last part after a final comma, so "speed=3," would otherwise pass.
    if (!text.empty() && text.back() == ',') {
        return fail("a comma with nothing after it");
    }
    return levels;
}

void applyPowerLevels(const PowerLevels& levels, UDManager& saved)
{
    for (const LevelName& n : kLevelNames) {
        // Tests presence, not value: an unset field leaves its saved level alone.
        if (const std::optional<int> level = levels.*n.level) {
            saved.overridePowerLevel(n.key, *level);
        }
    }
}

}  // namespace autoplay_options
