/*
 * Empties SDL's event queue and turns window, mouse, finger, keyboard and gamepad events into the
 * engine's touches, keys and scrolls. poll picks a handler by event type; the handlers translate
 * SDL's codes and positions, hand the input callback a script command, and then call the
 * dispatcher. Positions pass through windowToWorld, and keys from the keyboard and from gamepads
 * meet in onKey. Between events the class remembers whether the mouse is held, which pressed keys
 * belong to a window shortcut, and the open controllers by instance id.
 */
#include "engine/app/sdl_input.hpp"

#include <SDL.h>

#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"

namespace engine {
namespace {

// Fingers are numbered after the mouse, which is touch 0.
constexpr int kFirstFingerTouchId = 1;
// With the first id at 1 this makes fingers 1 to 10, the same range InputScript accepts up to
// kMaxTouchId, so a recorded finger can be played back.
constexpr int kMaxFingers = 10;

EventDispatcher* dispatcher()
{
    return Director::getInstance()->getEventDispatcher();
}

Size windowSizeOf(SDL_Window* window)
{
    // With the frame's own size as the window size, the scaling in windowToWorld cancels out and
    // window coordinates count as frame pixels.
    if (!window) {
        const Size frame = Director::getInstance()->getFrameSize();
        return frame;
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

int fingerTouchId(SDL_FingerID finger)
{
    // SDL's finger ids can be any 64-bit number, so they are folded into the range: 23 gives 1 + 3
    // = 4. The cast to unsigned comes first because the remainder of a negative id would be
    // negative and fall out of the range.
    return kFirstFingerTouchId + static_cast<int>(static_cast<uint64_t>(finger) % kMaxFingers);
}

// The mouse at window coordinates (x, y), in world design points.
Vec2 mouseInWorld(int x, int y, SDL_Window* window)
{
    return SdlInput::windowToWorld({static_cast<float>(x), static_cast<float>(y)},
                                   windowSizeOf(window));
}

// The wheel in notches, x right and y away from the user whatever the system's scrolling
// direction, with the pointer where it is now.
void onWheel(const SDL_MouseWheelEvent& e, SDL_Window* window, const SdlInput::Callbacks& callbacks)
{
    // SDL can make mouse events out of touches and marks them with this id. The fingers are
    // handled from their own events, so these would count the same input twice.
    if (e.which == SDL_TOUCH_MOUSEID) {
        return;
    }
    // A flipped event carries negated values, so multiplying by -1 undoes it: a preciseY of -2
    // becomes 2 notches away from the user.
    const float flip = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    int x = 0;
    int y = 0;
    // Asks for the pointer's position now, since the point is taken from the mouse state and not
    // from the event.
    SDL_GetMouseState(&x, &y);
    const Vec2 point = mouseInWorld(x, y, window);
    if (callbacks.input) {
        // A script's wheel turns only up and down, which is all the game's views scroll.
        InputScript::Command command;
        command.kind = InputScript::Kind::Wheel;
        command.point = point;
        command.notches = e.preciseY * flip;
        callbacks.input(command);
    }
    dispatcher()->mouseScrolled(point, {e.preciseX * flip, e.preciseY * flip});
}

void onWindowEvent(const SDL_WindowEvent& e, const SdlInput::Callbacks& callbacks)
{
    // Points at the caller's function instead of copying it, and stays null for window events that
    // are of no interest.
    const std::function<void()>* callback = nullptr;
    switch (e.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        // Minimising a window can bring both of these events, and restoring it both of the two
        // below, so the callbacks must cope with being called twice in a row.
        case SDL_WINDOWEVENT_FOCUS_LOST:
            callback = &callbacks.background;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            callback = &callbacks.foreground;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            callback = &callbacks.resized;
            break;
        default:
            break;
    }
    // Tests two things: that the event has a callback, and that the caller has set it. An empty
    // std::function would throw when called.
    if (callback && *callback) {
        (*callback)();
    }
}

// Tells the input callback, then dispatches: a touch of `kind` (down, move or up).
void deliverTouch(InputScript::Kind kind, int id, Vec2 point, const SdlInput::Callbacks& callbacks)
{
    // The command is built from the same id and point that are dispatched below, so a playback
    // repeats the touch in world points, whatever the size of the window then.
    if (callbacks.input) {
        InputScript::Command command;
        command.kind = kind;
        command.touchId = id;
        command.point = point;
        callbacks.input(command);
    }
    if (kind == InputScript::Kind::TouchDown) {
        dispatcher()->touchesBegan(id, point);
    } else if (kind == InputScript::Kind::TouchMove) {
        dispatcher()->touchesMoved(id, point);
    } else {
        dispatcher()->touchesEnded(id, point);
    }
}

void onFinger(const SDL_TouchFingerEvent& e, SDL_Window* window,
              const SdlInput::Callbacks& callbacks)
{
    // Finger positions come normalised to the window.
    const Size size = windowSizeOf(window);
    // The same size is used to scale up here and to scale down inside windowToWorld, so it cancels
    // out: at e.x = 0.5 the point is at half the frame's width for any window width above zero.
    const Vec2 p = SdlInput::windowToWorld({e.x * size.width, e.y * size.height}, size);
    // poll sends only the three finger events here, so whatever is neither down nor motion is a
    // finger going up.
    const InputScript::Kind kind = e.type == SDL_FINGERDOWN     ? InputScript::Kind::TouchDown
                                   : e.type == SDL_FINGERMOTION ? InputScript::Kind::TouchMove
                                                                : InputScript::Kind::TouchUp;
    deliverTouch(kind, fingerTouchId(e.fingerId), p, callbacks);
}

void onKey(std::optional<KeyCode> code, bool down, const SdlInput::Callbacks& callbacks)
{
    // No code means that the engine has no name for the key. It is dropped before the callback, so
    // it is not recorded either.
    if (!code) {
        return;
    }
    if (callbacks.input) {
        InputScript::Command command;
        command.kind = down ? InputScript::Kind::KeyDown : InputScript::Kind::KeyUp;
        command.key = *code;
        callbacks.input(command);
    }
    if (down) {
        dispatcher()->keyPressed(*code);
    } else {
        dispatcher()->keyReleased(*code);
    }
}

}  // namespace

SdlInput::~SdlInput()
{
    // Closing a pad can send key releases through the Director's dispatcher, so destroying this
    // object may still run key handlers.
    closeControllers();
}

void SdlInput::openControllers()
{
    // Covers the pads that are plugged in already. openController ignores one that is open, so
    // this and the events for added devices may both name the same pad.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        openController(i);
    }
}

void SdlInput::openController(int deviceIndex)
{
    // Joysticks for which SDL has no controller mapping are passed over, as their buttons have no
    // standard names.
    if (!SDL_IsGameController(deviceIndex)) {
        return;
    }
    // A device index shifts as devices come and go, while the instance id stays with a pad for as
    // long as it is connected. Button, axis and removal events carry the instance id, so the map
    // is keyed by it.
    const int id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A negative id is SDL's error value. Opening a pad a second time would raise SDL's reference
    // count, and the single close in closeController would then not free it.
    if (id < 0 || m_controllers.count(id) != 0) {
        return;
    }
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) {
        m_controllers[id] = c;
        SDL_Log("gamepad: \"%s\" connected", SDL_GameControllerName(c));
    }
}

void SdlInput::closeController(int instanceId, const Callbacks& callbacks)
{
    // Comes before the pad is closed and forgotten: a disconnected pad sends no more button
    // events, so a key it held would otherwise stay down in the game.
    for (const GamepadKeys::Change& change : m_gamepadKeys.removePad(instanceId)) {
        onGamepadKey(change, callbacks);
    }
    auto it = m_controllers.find(instanceId);
    if (it == m_controllers.end()) {
        return;
    }
    // The name is read before the close because the string belongs to the controller.
    SDL_Log("gamepad: \"%s\" disconnected", SDL_GameControllerName(it->second));
    SDL_GameControllerClose(it->second);
    m_controllers.erase(it);
}

void SdlInput::closeControllers()
{
    // closeController erases the entry it is given, which would break an iterator over the map, so
    // the loop starts again from the first entry until none is left. With empty callbacks the key
    // releases reach the dispatcher but are not recorded.
    while (!m_controllers.empty()) {
        closeController(m_controllers.begin()->first, {});
    }
}

void SdlInput::releaseGamepads()
{
    // Lets the keys go but leaves the pads open, so later button events from them still arrive.
    // These releases are not reported to the input callback.
    for (const GamepadKeys::Change& change : m_gamepadKeys.releaseAll()) {
        onGamepadKey(change, {});
    }
}

void SdlInput::onGamepadKey(std::optional<GamepadKeys::Change> change, const Callbacks& callbacks)
{
    // A button or trigger event need not change a key's state, and then there is nothing to pass
    // on.
    if (change) {
        onKey(change->key, change->down, callbacks);
    }
}

bool SdlInput::isFullscreenShortcut(int key, int modifiers)
{
    // KMOD_ALT covers both Alt keys, so either will do. F11 counts whatever modifiers are held.
    const bool alt = (modifiers & KMOD_ALT) != 0;
    return key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER));
}

bool SdlInput::onWindowShortcut(int key, int modifiers, bool down, const Callbacks& callbacks)
{
    if (!down) {
        // The release of a shortcut's key is the shortcut's too, even with Alt let go first.
        return m_shortcutKeysDown.erase(key) != 0;
    }
    if (!isFullscreenShortcut(key, modifiers)) {
        return false;
    }
    // Noted even when no toggle callback is set, since the press is withheld from the game in
    // either case and its release has to match.
    m_shortcutKeysDown.insert(key);
    if (callbacks.toggleFullscreen) {
        callbacks.toggleFullscreen();
    }
    return true;
}

Vec2 SdlInput::windowToWorld(Vec2 pixel, Size windowSize)
{
    const Director* director = Director::getInstance();
    const Size frame = director->getFrameSize();
    const Rect viewport = director->getViewport();
    const Vec2 origin = director->getVisibleOrigin();
    const float scale = director->getContentScaleFactor();
    // The sizes and the scale are divisors below. A window without an area gives the visible
    // origin instead of an infinite or undefined point.
    if (windowSize.width <= 0.0f || windowSize.height <= 0.0f || scale <= 0.0f) {
        return origin;
    }
    // Window coordinates to frame pixels (they differ on a high-density display), then through
    // the viewport into the visible area; y flips because SDL counts from the top. A point on
    // a bar lands outside the visible area, where nothing on screen is hit.
    const float px = pixel.x * frame.width / windowSize.width;
    const float py = pixel.y * frame.height / windowSize.height;
    // For an 800 by 600 window on a 1600 by 1200 frame, with the viewport covering the frame,
    // scale 2 and origin 0, the pixel (400, 150) becomes frame pixel (800, 300) and then world
    // point (400, 450), from 800 / 2 and (1200 - 300) / 2.
    return {origin.x + (px - viewport.getMinX()) / scale,
            origin.y + (viewport.getMaxY() - py) / scale};
}

std::optional<KeyCode> SdlInput::keyFromSdl(int key)
{
    // The three ranges are mapped by offset, so SDLK_d gives the code three after A. This needs
    // the letters, the digits and F1 to F12 to be consecutive in KeyCode, in the same order as in
    // SDL.
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + (key - SDLK_0));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    }
    switch (key) {
        // Escape and the back key of Android share one code, so the game handles a single key for
        // going back.
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_MENU:
            return KeyCode::Menu;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftCtrl;
        case SDLK_RCTRL:
            return KeyCode::RightCtrl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        default:
            return std::nullopt;
    }
}

std::optional<KeyCode> SdlInput::gamepadTriggerFromSdl(int axis)
{
    // The stick axes have no code, so poll drops their motion.
    switch (axis) {
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return KeyCode::GamepadLeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return KeyCode::GamepadRightTrigger;
        default:
            return std::nullopt;
    }
}

std::optional<KeyCode> SdlInput::gamepadButtonFromSdl(int button)
{
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return KeyCode::GamepadA;
        case SDL_CONTROLLER_BUTTON_B:
            return KeyCode::GamepadB;
        case SDL_CONTROLLER_BUTTON_X:
            return KeyCode::GamepadX;
        case SDL_CONTROLLER_BUTTON_Y:
            return KeyCode::GamepadY;
        case SDL_CONTROLLER_BUTTON_START:
            return KeyCode::GamepadStart;
        case SDL_CONTROLLER_BUTTON_BACK:
            return KeyCode::GamepadBack;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return KeyCode::GamepadGuide;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return KeyCode::GamepadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return KeyCode::GamepadRightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return KeyCode::GamepadDpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return KeyCode::GamepadDpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return KeyCode::GamepadDpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return KeyCode::GamepadDpadRight;
        default:
            return std::nullopt;
    }
}

void SdlInput::poll(SDL_Window* window, const Callbacks& callbacks)
{
    SDL_Event e;
    // Takes every waiting event in one call, so a press and its release can both be delivered
    // within the same frame.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // The loop does not stop here: events queued behind the quit are still handled.
                if (callbacks.quit) {
                    callbacks.quit();
                }
                break;
            case SDL_WINDOWEVENT:
                onWindowEvent(e.window, callbacks);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    m_mouseDown = true;
                    deliverTouch(InputScript::Kind::TouchDown, EventDispatcher::kMouseTouchId,
                                 mouseInWorld(e.button.x, e.button.y, window), callbacks);
                }
                break;
            case SDL_MOUSEMOTION:
                // Motion counts only between a press and a release of the left button, so a
                // pointer that merely hovers produces no touch.
                if (m_mouseDown && e.motion.which != SDL_TOUCH_MOUSEID) {
                    deliverTouch(InputScript::Kind::TouchMove, EventDispatcher::kMouseTouchId,
                                 mouseInWorld(e.motion.x, e.motion.y, window), callbacks);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                // A release without a press seen here is ignored, so the end of a mouse touch
                // always follows a beginning.
                if (e.button.button == SDL_BUTTON_LEFT && m_mouseDown &&
                    e.button.which != SDL_TOUCH_MOUSEID) {
                    m_mouseDown = false;
                    deliverTouch(InputScript::Kind::TouchUp, EventDispatcher::kMouseTouchId,
                                 mouseInWorld(e.button.x, e.button.y, window), callbacks);
                }
                break;
            case SDL_MOUSEWHEEL:
                onWheel(e.wheel, window, callbacks);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                onFinger(e.tfinger, window, callbacks);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Repeats are filtered before the shortcut is tested, so holding F11 toggles once.
                // A key taken by a shortcut does not reach onKey.
                if (e.key.repeat == 0 && !onWindowShortcut(e.key.keysym.sym, e.key.keysym.mod,
                                                           e.type == SDL_KEYDOWN, callbacks)) {
                    onKey(keyFromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN, callbacks);
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (const auto key = gamepadButtonFromSdl(e.cbutton.button)) {
                    onGamepadKey(m_gamepadKeys.button(e.cbutton.which, *key,
                                                      e.type == SDL_CONTROLLERBUTTONDOWN),
                                 callbacks);
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (const auto key = gamepadTriggerFromSdl(e.caxis.axis)) {
                    // Triggers rest at 0 and reach 32767 pulled fully.
                    const float travel = static_cast<float>(e.caxis.value) / 32767.0f;
                    // The travel is 0 at rest and 1 when fully pulled, so a value of 16384 is
                    // about 0.5. m_gamepadKeys turns it into a key change, or into none.
                    onGamepadKey(m_gamepadKeys.trigger(e.caxis.which, *key, travel), callbacks);
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
                openController(e.cdevice.which);  // a device index
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                closeController(e.cdevice.which, callbacks);  // an instance id
                break;
            default:
                break;
        }
    }
}

}  // namespace engine
