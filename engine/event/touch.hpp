#pragma once

#include "engine/math/geometry.hpp"

namespace engine {

// One finger (or the mouse, or a key standing in for an on-screen button) from the moment it
// goes down until it is lifted. Locations are in world design points (origin bottom-left, y up).
// The dispatcher owns the touch; a pointer to it is valid until the end or cancel callbacks of
// that touch have returned.
class Touch {
public:
    Touch(int id, Vec2 location)
        : m_id(id), m_start(location), m_previous(location), m_location(location)
    {}

    int getId() const { return m_id; }
    Vec2 getLocation() const { return m_location; }
    // Where the touch was before the latest move (the start location before any move).
    Vec2 getPreviousLocation() const { return m_previous; }
    Vec2 getStartLocation() const { return m_start; }
    // The latest move: location - previous location.
    Vec2 getDelta() const { return m_location - m_previous; }

    void moveTo(Vec2 location)
    {
        m_previous = m_location;
        m_location = location;
    }

private:
    int m_id;
    Vec2 m_start;
    Vec2 m_previous;
    Vec2 m_location;
};

}  // namespace engine
