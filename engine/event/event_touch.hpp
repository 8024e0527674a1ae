#pragma once

#include "engine/event/event.hpp"

namespace engine {

class Touch;

// One phase of one touch, as offered to one-by-one touch listeners.
class EventTouch : public Event {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };

    EventTouch(Phase phase, Touch* touch) : Event(Type::Touch), m_phase(phase), m_touch(touch) {}

    Phase getPhase() const { return m_phase; }
    Touch* getTouch() const { return m_touch; }

private:
    Phase m_phase;
    Touch* m_touch;  // owned by the dispatcher
};

}  // namespace engine
