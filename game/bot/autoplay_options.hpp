#pragma once

#include <optional>
#include <string>

class UDManager;

// How the bot plays (--autoplay[=STRATEGY]).
enum class AutoplayStrategy {
    Fair,      // dashes while stamina lasts, jumps at what it sees ahead (docs/bot.md)
    DashOnly,  // holds DASH from the start and never jumps
    Idle,      // presses nothing but what the dialogs and tutorial pages ask for
};

// Power-up levels for one run (--power-levels): each one given replaces the saved level for this
// process only; the others stay as saved.
struct PowerLevels {
    std::optional<int> speed;
    std::optional<int> stamina;
    std::optional<int> staminaRecovery;
    std::optional<int> coin;
    std::optional<int> jump;
    bool operator==(const PowerLevels&) const = default;
};

// The bot's command-line options: their texts and what they mean.
namespace autoplay_options {

inline constexpr const char* kAutoplayOption = "--autoplay";
inline constexpr const char* kPowerLevelsOption = "--power-levels";
// The strategy names, as --autoplay=NAME takes them and the report writes them.
inline constexpr const char* kFairName = "fair";
inline constexpr const char* kDashOnlyName = "dash-only";
inline constexpr const char* kIdleName = "idle";

// "fair", "dash-only" or "idle"; otherwise none, and `error` (when given) says why.
[[nodiscard]] std::optional<AutoplayStrategy> parseStrategy(const std::string& text,
                                                            std::string* error = nullptr);
const char* strategyName(AutoplayStrategy strategy);

// "N" sets all five levels to N; "speed=N,stamina=N,recovery=N,coin=N,jump=N" (any of them, in
// any order) sets those given. Levels are whole numbers from 1; the saved state's limits apply
// when they are read (100 at most, 6 for the jump count). Otherwise none, with `error` saying why.
[[nodiscard]] std::optional<PowerLevels> parsePowerLevels(const std::string& text,
                                                          std::string* error = nullptr);

// Makes the saved state read these levels for the rest of the process, without writing them.
void applyPowerLevels(const PowerLevels& levels, UDManager& saved);

}  // namespace autoplay_options
