#pragma once

#include <functional>

#include "engine/event/event_listener.hpp"
#include "engine/event/key_code.hpp"

namespace engine {

class Event;

// Keys and gamepad buttons that are not standing in for an on-screen button.
class EventListenerKeyboard : public EventListener {
public:
    using Callback = std::function<void(KeyCode, Event*)>;

    [[nodiscard]] static RefPtr<EventListenerKeyboard> create();
    bool init() { return true; }

    RefPtr<EventListener> clone() const override;

    Callback onKeyPressed;
    Callback onKeyReleased;

    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

}  // namespace engine
