#pragma once

#include <functional>
#include <optional>
#include <vector>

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
    };

    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void openControllers();
    void closeControllers();

    // Handles every pending SDL event. window may be null (headless).
    void poll(SDL_Window* window, const Callbacks& callbacks);

    // Window pixels (origin top-left, as SDL reports them) to world design points, from the
    // director's frame size, scale and visible origin. `windowPixels` is the window's size in
    // the same units as the point (SDL's window coordinates may differ from drawable pixels).
    static Vec2 windowToWorld(Vec2 pixel, Size windowSize);

    static std::optional<KeyCode> keyFromSdl(int sdlKeycode);
    static std::optional<KeyCode> gamepadButtonFromSdl(int sdlButton);

private:
    std::vector<SDL_GameController*> m_controllers;
    bool m_mouseDown = false;
};

}  // namespace engine
