#pragma once

#include <functional>

#include "engine/event/event_listener.hpp"

namespace engine {

class Event;
class Touch;

// Offered each touch alone. onTouchBegan returns true to claim the touch: a claimed touch's
// moves and end (or cancel) go to the listeners that claimed it. With swallowing on, a claim
// also keeps the listeners below from being offered that touch.
class EventListenerTouchOneByOne : public EventListener {
public:
    using BeganCallback = std::function<bool(Touch*, Event*)>;
    using Callback = std::function<void(Touch*, Event*)>;

    [[nodiscard]] static RefPtr<EventListenerTouchOneByOne> create();
    bool init() { return true; }

    void setSwallowTouches(bool swallow) { m_swallowTouches = swallow; }
    bool isSwallowTouches() const { return m_swallowTouches; }

    RefPtr<EventListener> clone() const override;

    // Unset = the listener never claims a touch.
    BeganCallback onTouchBegan;
    Callback onTouchMoved;
    Callback onTouchEnded;
    Callback onTouchCancelled;

    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

private:
    bool m_swallowTouches = false;
};

}  // namespace engine
