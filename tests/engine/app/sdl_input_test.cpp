/*
 * Checks how SdlInput turns SDL's input into the engine's own: window points into design
 * coordinates, key combinations into the fullscreen decision, and game controllers into key
 * events. The first two checks need no SDL device. The controller test plugs in a virtual pad,
 * sets its raw buttons and axes, and lets poll() carry the changes through the Director's event
 * dispatcher to a keyboard listener that fills m_log. A change on the pad waits for the next
 * poll(), so the test sets, polls and then compares.
 */
#include "engine/app/sdl_input.hpp"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/event_listener_keyboard.hpp"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

TEST(SdlInput, WindowPointsLandOnTheDesignThroughTheViewport)
{
    ServiceRegistry::resetForTests();
    // World points start at the design's bottom-left corner with y going up, so window y is
    // flipped. At 1920 x 1080 the scale is 1080 / 640 = 1.6875: the 1136 design units cover 1917
    // pixels, 1.5 are left on each side, and x = 0 lands at -1.5 / 1.6875 = -0.8889.
    const struct {
        const char* what;
        ResolutionPolicy policy;
        Size frame;   // pixels
        Size window;  // SDL's window coordinates
        Vec2 point;   // window coordinates, from the top-left
        Vec2 world;
    } cases[] = {
        {"design size, top-left",
         ResolutionPolicy::FixedHeight,
         {1136, 640},
         {1136, 640},
         {0, 0},
         {0, 640}},
        {"wider: the sides show more",
         ResolutionPolicy::FixedHeightOrFitWidth,
         {1920, 1080},
         {1920, 1080},
         {0, 1080},
         {-0.8889f, 0}},
        {"cut sides under the fixed height",
         ResolutionPolicy::FixedHeight,
         {800, 800},
         {800, 800},
         {0, 400},
         {248, 320}},
        {"square: the design's corner under the top bar",
         ResolutionPolicy::FixedHeightOrFitWidth,
         {800, 800},
         {800, 800},
         {0, 174},
         {0, 640}},
        {"square: the middle",
         ResolutionPolicy::FixedHeightOrFitWidth,
         {800, 800},
         {800, 800},
         {400, 399.3521f},
         {568, 320}},
        {"square: on the bottom bar, below the design",
         ResolutionPolicy::FixedHeightOrFitWidth,
         {800, 800},
         {800, 800},
         {400, 700},
         {568, -106.92f}},
        {"high density: window coordinates are half the pixels",
         ResolutionPolicy::FixedHeightOrFitWidth,
         {800, 800},
         {400, 400},
         {200, 87},
         {568, 640}},
    };
    for (const auto& c : cases) {
        Director* director = Director::getInstance();
        // windowToWorld() is given neither policy nor frame size, so each case has to set them on
        // the shared Director first.
        director->setDesignResolutionSize(1136, 640, c.policy);
        director->setFrameSize(c.frame.width, c.frame.height);
        // In the square frame the width sets the scale, 800 / 1136 = 0.7042, and the design's top
        // lies at the whole pixel 174. Window y 700 is 526 pixels further down, or 746.92 units,
        // and 640 - 746.92 = -106.92. In the 400-wide window the point (200, 87) first doubles to
        // pixel (400, 174).
        const Vec2 world = SdlInput::windowToWorld(c.point, c.window);
        EXPECT_NEAR(world.x, c.world.x, 0.01f) << c.what;
        EXPECT_NEAR(world.y, c.world.y, 0.01f) << c.what;
    }
    ServiceRegistry::resetForTests();
}

TEST(SdlInput, KnowsTheFullscreenShortcutsAndTheTriggers)
{
    // F11 counts with or without Shift, while either Enter key needs an Alt; Ctrl with Enter or
    // Alt with another key must not switch the screen.
    const struct {
        int key;
        int modifiers;
        bool shortcut;
    } keys[] = {
        {SDLK_F11, KMOD_NONE, true},      {SDLK_F11, KMOD_LSHIFT, true},
        {SDLK_RETURN, KMOD_LALT, true},   {SDLK_RETURN, KMOD_RALT, true},
        {SDLK_KP_ENTER, KMOD_LALT, true}, {SDLK_RETURN, KMOD_NONE, false},
        {SDLK_RETURN, KMOD_LCTRL, false}, {SDLK_F10, KMOD_NONE, false},
        {SDLK_SPACE, KMOD_LALT, false},
    };
    for (const auto& k : keys) {
        EXPECT_EQ(SdlInput::isFullscreenShortcut(k.key, k.modifiers), k.shortcut)
            << SDL_GetKeyName(k.key) << " " << k.modifiers;
    }
    EXPECT_EQ(SdlInput::gamepadTriggerFromSdl(SDL_CONTROLLER_AXIS_TRIGGERLEFT),
              KeyCode::GamepadLeftTrigger);
    EXPECT_EQ(SdlInput::gamepadTriggerFromSdl(SDL_CONTROLLER_AXIS_TRIGGERRIGHT),
              KeyCode::GamepadRightTrigger);
    // A stick axis is no trigger, so it maps to no key at all.
    EXPECT_EQ(SdlInput::gamepadTriggerFromSdl(SDL_CONTROLLER_AXIS_LEFTX), std::nullopt);
}

// A pad made by SDL itself (a virtual joystick of the game-controller kind, which SDL maps
// button for button), plugged in and out while SdlInput polls, as a real one would be.
class VirtualPad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceRegistry::resetForTests();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0)
            << SDL_GetError();
        auto keys = EventListenerKeyboard::create();
        // Both callbacks capture the fixture, so they may run only while it is alive.
        keys->onKeyPressed = [this](KeyCode k, Event*) {
            m_log.push_back(std::string(keyCodeName(k)) + " down");
        };
        keys->onKeyReleased = [this](KeyCode k, Event*) {
            m_log.push_back(std::string(keyCodeName(k)) + " up");
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
    }
    void TearDown() override
    {
        // Controllers are closed while SDL's subsystem is still up, because m_input itself is
        // destroyed only after TearDown().
        m_input.closeControllers();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        ServiceRegistry::resetForTests();
    }

    // Plugs a pad in; its joystick, for setting its buttons (null on failure).
    SDL_Joystick* plug()
    {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // One raw axis and one raw button for each controller enumerator, which lets the tests
        // pass those enumerators as raw indexes.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) {
            return nullptr;
        }
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        // Triggers at rest (the raw axis' lowest value), as a real pad reports them.
        for (int axis : {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT}) {
            // Left at 0, the middle of the raw range, a trigger would read as half pulled.
            SDL_JoystickSetVirtualAxis(joystick, axis, SDL_JOYSTICK_AXIS_MIN);
        }
        return joystick;
    }
    void unplug(SDL_Joystick* joystick)
    {
        // The index is looked up before the close, since the lookup reads the instance id from the
        // open joystick. It is not stored by plug() because SDL's device indexes can shift when
        // devices come and go, while the instance id stays.
        const int index = deviceIndexOf(joystick);
        SDL_JoystickClose(joystick);
        SDL_JoystickDetachVirtual(index);
    }
    static int deviceIndexOf(SDL_Joystick* joystick)
    {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == SDL_JoystickInstanceID(joystick)) {
                return i;
            }
        }
        return -1;
    }
    void poll() { m_input.poll(nullptr, {}); }

    SdlInput m_input;
    std::vector<std::string> m_log;
};

TEST_F(VirtualPad, IsOpenedWhenPluggedInAndLetsGoOfItsKeysWhenPulledOut)
{
    SDL_Joystick* pad = plug();
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    m_input.openControllers();  // what the window does at start; the added event opens nothing more
    poll();
    ASSERT_EQ(m_input.getControllerCount(), 1u);

    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    poll();
    // A was released only after a poll: pressed and released between two polls, it would leave no
    // trace in the log.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
    poll();
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_PRESSED);
    poll();
    // SDL reports one update's buttons and axes in an order of its own.
    ASSERT_EQ(m_log.size(), 5u);
    EXPECT_THAT(std::vector<std::string>(m_log.begin(), m_log.begin() + 3),
                ElementsAre("GamepadA down", "GamepadA up", "GamepadStart down"));
    EXPECT_THAT(std::vector<std::string>(m_log.begin() + 3, m_log.end()),
                UnorderedElementsAre("GamepadLeftShoulder down", "GamepadRightTrigger down"));

    // Pulled out with three keys held: all three go up, and the pad is closed.
    m_log.clear();
    unplug(pad);
    poll();
    EXPECT_EQ(m_input.getControllerCount(), 0u);
    EXPECT_THAT(m_log, UnorderedElementsAre("GamepadStart up", "GamepadLeftShoulder up",
                                            "GamepadRightTrigger up"));

    // Plugged in again while running.
    m_log.clear();
    // This time openControllers() is not called, so the poll has to open the pad from SDL's added
    // event.
    pad = plug();
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    poll();
    EXPECT_EQ(m_input.getControllerCount(), 1u);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    poll();
    m_input.releaseGamepads();  // the program goes to the background
    // The button is still pressed on the pad, so the "up" can only come from releaseGamepads().
    EXPECT_EQ(m_log, (std::vector<std::string>{"GamepadA down", "GamepadA up"}));
    unplug(pad);
    poll();
}

}  // namespace
}  // namespace engine
