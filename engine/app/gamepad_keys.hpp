#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/event/key_code.hpp"

namespace engine {

// The buttons of every connected gamepad merged into one set of gamepad keys, which is what
// bindings and listeners see: a key goes down when the first pad presses it and up when the
// last pad holding it lets go, so two pads never press one on-screen button twice and a pad
// pulled out mid-press never leaves a key stuck. Analogue triggers become keys with a
// threshold and a lower release point, so a trigger resting near the threshold does not
// chatter.
//
// Pads are told apart by an id of the caller's (SDL's joystick instance id). No SDL here.
class GamepadKeys {
public:
    // A key of the merged set going down or up.
    struct Change {
        KeyCode key = KeyCode::None;
        bool down = false;
        bool operator==(const Change&) const = default;
    };

    // Trigger travel, 0 (rest) to 1 (pulled fully): down at or past kTriggerDown, up again
    // only at or below kTriggerUp.
    static constexpr float kTriggerDown = 0.5f;
    static constexpr float kTriggerUp = 0.25f;

    // A button of `pad` went down or up; the change of the merged key, if any.
    [[nodiscard]] std::optional<Change> button(int pad, KeyCode key, bool down);
    // A trigger of `pad` moved to `travel`; the change of the merged key, if any.
    [[nodiscard]] std::optional<Change> trigger(int pad, KeyCode key, float travel);
    // The pad is gone: every key it alone held goes up, in key order.
    [[nodiscard]] std::vector<Change> removePad(int pad);
    // Every key goes up (the program went to the background, where pads are not heard).
    [[nodiscard]] std::vector<Change> releaseAll();

    bool isDown(KeyCode key) const;

private:
    std::map<int, std::set<KeyCode>> m_held;  // per pad
};

}  // namespace engine
