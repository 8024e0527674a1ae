/*
 * Translates between key codes and their text names through one table indexed by the code's value.
 * A code's name is a direct lookup, and a name's code is a linear search of the same rows. Escape
 * shares Back's value and has no row, so it is accepted as an extra name.
 */
#include "engine/event/key_code.hpp"

#include <array>

namespace engine {

namespace {

// Indexed by the code's value; kept in the enum's order (the static_assert catches a code added
// to one and not the other, the round-trip test catches a misplaced one).
constexpr std::array<std::string_view, static_cast<size_t>(KeyCode::Count)> kNames = {
    "",
    "Back",
    "Menu",
    "Space",
    "Enter",
    "Tab",
    "Backspace",
    "LeftShift",
    "RightShift",
    "LeftCtrl",
    "RightCtrl",
    "LeftAlt",
    "RightAlt",
    "Left",
    "Right",
    "Up",
    "Down",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "Digit0",
    "Digit1",
    "Digit2",
    "Digit3",
    "Digit4",
    "Digit5",
    "Digit6",
    "Digit7",
    "Digit8",
    "Digit9",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "GamepadA",
    "GamepadB",
    "GamepadX",
    "GamepadY",
    "GamepadStart",
    "GamepadBack",
    "GamepadGuide",
    "GamepadLeftShoulder",
    "GamepadRightShoulder",
    "GamepadDpadUp",
    "GamepadDpadDown",
    "GamepadDpadLeft",
    "GamepadDpadRight",
    "GamepadLeftTrigger",
    "GamepadRightTrigger",
};
// The array's size comes from Count, so a missing row leaves the last element empty and fails
// here; a surplus row does not compile.
static_assert(kNames.back() == "GamepadRightTrigger", "key names out of step with KeyCode");

}  // namespace

std::string_view keyCodeName(KeyCode code)
{
    const auto index = static_cast<size_t>(code);
    // Count is one past the last row and gives an empty name, as does a negative value, which
    // wraps to a huge index.
    return index < kNames.size() ? kNames[index] : std::string_view();
}

std::optional<KeyCode> keyCodeFromName(std::string_view name)
{
    // None's row is the empty string, so without this check an empty name would match index 0 and
    // return None.
    if (name.empty()) {
        return std::nullopt;
    }
    if (name == "Escape") {
        return KeyCode::Escape;
    }
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) {
            return static_cast<KeyCode>(i);
        }
    }
    return std::nullopt;
}

}  // namespace engine
