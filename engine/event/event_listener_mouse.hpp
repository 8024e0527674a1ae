#pragma once

#include <functional>

#include "engine/event/event_listener.hpp"

namespace engine {

class EventMouse;

// The mouse wheel. Listeners are offered the wheel in the touch order (topmost node first);
// scene-graph listeners of a hidden node are skipped. One that acts on it stops the event's
// propagation, so the wheel moves one thing only.
class EventListenerMouse : public EventListener {
public:
    using Callback = std::function<void(EventMouse*)>;

    [[nodiscard]] static RefPtr<EventListenerMouse> create();
    bool init() { return true; }

    RefPtr<EventListener> clone() const override;

    Callback onMouseScroll;

    EventListenerMouse() : EventListener(Type::Mouse) {}
};

}  // namespace engine
