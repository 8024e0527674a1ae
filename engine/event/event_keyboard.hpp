#pragma once

#include "engine/event/event.hpp"
#include "engine/event/key_code.hpp"

namespace engine {

// A key or gamepad button going down or up.
class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode keyCode, bool pressed)
        : Event(Type::Keyboard), m_keyCode(keyCode), m_pressed(pressed)
    {}

    KeyCode getKeyCode() const { return m_keyCode; }
    bool isPressed() const { return m_pressed; }

private:
    KeyCode m_keyCode;
    bool m_pressed;
};

}  // namespace engine
