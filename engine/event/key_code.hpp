#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The keys and gamepad buttons the engine knows, independent of any windowing library: the app
// layer translates its own key events into these. Gamepad buttons have codes of their own so
// that a binding can tell the gamepad's A from the keyboard's A.
enum class KeyCode {
    None,

    // The phone's back key; Escape on a keyboard.
    Back,
    Escape = Back,
    Menu,
    Space,
    Enter,
    Tab,
    Backspace,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,

    Left,
    Right,
    Up,
    Down,

    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,

    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,

    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,

    GamepadA,
    GamepadB,
    GamepadX,
    GamepadY,
    GamepadStart,
    GamepadBack,
    GamepadGuide,
    GamepadLeftShoulder,
    GamepadRightShoulder,
    GamepadDpadUp,
    GamepadDpadDown,
    GamepadDpadLeft,
    GamepadDpadRight,
    // The analogue triggers, as buttons: down past a threshold (the app layer's choice).
    GamepadLeftTrigger,
    GamepadRightTrigger,

    Count  // number of codes; not a key
};

// A stable name for each code ("Space", "A", "Digit1", "GamepadStart", ...), for bindings kept in
// settings files and for log lines. "Back" for Back/Escape; "" for None and Count.
std::string_view keyCodeName(KeyCode code);
// The inverse of keyCodeName (also accepts "Escape"); nullopt for an unknown name.
std::optional<KeyCode> keyCodeFromName(std::string_view name);

}  // namespace engine
