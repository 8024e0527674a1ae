#pragma once

#include "engine/event/key_code.hpp"

namespace engine {
class InputBindings;
}

// The keys and gamepad buttons that stand in for the game's on-screen buttons. Each is bound to
// the name of a button; a screen gives its button that name (Widget::setInputButtonName), and
// the event dispatcher turns a press of the key into a touch at the button's centre, so a key
// follows every rule a finger does: a disabled or covered button, a tutorial page that ignores
// DASH, a dialog that swallows touches. A held key is a held touch.
//
//   OK     Enter, Space, gamepad A: the OK button of the dialog on screen (the target girl's
//          card, a message box, a tutorial page); while none is up, Space and A are JUMP's
//   JUMP   Space, Up, gamepad A
//   DASH   Left or right Shift, Right, gamepad shoulders and triggers (held)
//   PAUSE  P, gamepad Start: the pause screen's button that resumes the run. While no button
//          of that name is on screen the keys reach the keyboard listeners instead, and the
//          game scene's pauses a run in progress (isPauseKey).
//
// The back key (Escape) is no button: the game scene pauses a run with it, and asks whether to
// quit everywhere else, the pause included.
class ControlBindings {
public:
    static constexpr const char* kOkButton = "OK";
    static constexpr const char* kJumpButton = "JUMP";
    static constexpr const char* kDashButton = "DASH";
    static constexpr const char* kPauseButton = "PAUSE";

    struct Binding {
        engine::KeyCode key;
        const char* button;
    };
    // In order: a key drives the first of its buttons that is on screen.
    static constexpr Binding kBindings[] = {
        {engine::KeyCode::Enter, kOkButton},
        {engine::KeyCode::Space, kOkButton},
        {engine::KeyCode::GamepadA, kOkButton},
        {engine::KeyCode::Space, kJumpButton},
        {engine::KeyCode::Up, kJumpButton},
        {engine::KeyCode::GamepadA, kJumpButton},
        {engine::KeyCode::LeftShift, kDashButton},
        {engine::KeyCode::RightShift, kDashButton},
        {engine::KeyCode::Right, kDashButton},
        {engine::KeyCode::GamepadLeftShoulder, kDashButton},
        {engine::KeyCode::GamepadRightShoulder, kDashButton},
        {engine::KeyCode::GamepadLeftTrigger, kDashButton},
        {engine::KeyCode::GamepadRightTrigger, kDashButton},
        {engine::KeyCode::P, kPauseButton},
        {engine::KeyCode::GamepadStart, kPauseButton},
    };

    // Replaces every binding with the table above, in its order.
    static void install(engine::InputBindings& bindings);
    // Whether the key, pressed while a run is on, pauses it: the keys of the PAUSE button.
    static bool isPauseKey(engine::KeyCode key);
};
