#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>

#include "engine/app/gamepad_keys.hpp"
#include "engine/app/input_script.hpp"
#include "engine/event/key_code.hpp"
#include "engine/math/geometry.hpp"

struct SDL_Window;
// SDL's own name for the type, declared here to keep SDL's headers out of this one.
typedef struct _SDL_GameController SDL_GameController;  // NOLINT(bugprone-reserved-identifier)

namespace engine {

// Turns SDL's events into the engine's: the mouse's left button is touch 0, fingers are touches
// from 1, keys and gamepad buttons are KeyCodes (through the event dispatcher, whose bindings
// make some of them stand in for on-screen buttons). Window focus and minimising become the
// application's background and foreground.
//
// Gamepads: every device SDL's game-controller layer recognises (its built-in mapping database,
// plus SDL_GAMECONTROLLERCONFIG or SDL_GAMECONTROLLERCONFIG_FILE from the environment) is opened
// when it is plugged in and closed when it goes; what it held is let go then. Buttons and the
// two triggers reach the dispatcher merged over all pads (GamepadKeys).
//
// The window's own shortcuts, F11 and Alt+Enter, toggle fullscreen and never reach the game
// (neither their press nor their release).
class SdlInput {
public:
    struct Callbacks {
        std::function<void()> quit;
        std::function<void()> background;
        std::function<void()> foreground;
        std::function<void()> resized;
        // Each key, gamepad button and touch, as the script command that would give it, just
        // before it is dispatched (the input recorder).
        std::function<void(const InputScript::Command&)> input;
        std::function<void()> toggleFullscreen;
    };

    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Opens the pads connected now (SDL also announces them as added; each is opened once).
    void openControllers();
    // Closes every pad, letting go of what they held.
    void closeControllers();
    size_t getControllerCount() const { return m_controllers.size(); }
    // Lets go of every gamepad key that is down (the program goes to the background, where
    // SDL does not report pads and a release would be missed).
    void releaseGamepads();

    // Handles every pending SDL event. window may be null (headless).
    void poll(SDL_Window* window, const Callbacks& callbacks);

    // Window coordinates (origin top-left, as SDL reports them) to world design points, from
    // the director's frame size, viewport, scale and visible origin. `windowSize` is the
    // window's size in the same units as the point (SDL's window coordinates may differ from
    // drawable pixels).
    static Vec2 windowToWorld(Vec2 pixel, Size windowSize);

    static std::optional<KeyCode> keyFromSdl(int sdlKeycode);
    static std::optional<KeyCode> gamepadButtonFromSdl(int sdlButton);
    // The trigger's key for SDL's axis number; nullopt for the sticks.
    static std::optional<KeyCode> gamepadTriggerFromSdl(int sdlAxis);
    // Whether a key with those modifiers (SDL's KMOD_ bits) is a fullscreen shortcut.
    static bool isFullscreenShortcut(int sdlKeycode, int sdlModifiers);

private:
    void openController(int deviceIndex);
    // The keys the pad held go up through `callbacks` (their input hook, when there is one).
    void closeController(int instanceId, const Callbacks& callbacks);
    void onGamepadKey(std::optional<GamepadKeys::Change> change, const Callbacks& callbacks);
    // A key event; true when it was a window shortcut, taken here.
    bool onWindowShortcut(int sdlKeycode, int sdlModifiers, bool down, const Callbacks& callbacks);

    std::map<int, SDL_GameController*> m_controllers;  // owned, by SDL's joystick instance id
    GamepadKeys m_gamepadKeys;
    std::set<int> m_shortcutKeysDown;  // SDL key codes whose press was a shortcut
    bool m_mouseDown = false;
};

}  // namespace engine
