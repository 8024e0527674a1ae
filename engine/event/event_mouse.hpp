#pragma once

#include "engine/event/event.hpp"
#include "engine/math/geometry.hpp"

namespace engine {

// The mouse wheel turned (or a touchpad scrolled) with the pointer at a point. Buttons and
// movement of the mouse are touches (touch id 0), not mouse events.
class EventMouse : public Event {
public:
    // location: the pointer in world design points. scroll: in wheel notches, x to the right,
    // y away from the user (the wheel turned up); touchpads give fractions.
    EventMouse(Vec2 location, Vec2 scroll)
        : Event(Type::Mouse), m_location(location), m_scroll(scroll)
    {}

    Vec2 getLocation() const { return m_location; }
    Vec2 getScroll() const { return m_scroll; }

private:
    Vec2 m_location;
    Vec2 m_scroll;
};

}  // namespace engine
