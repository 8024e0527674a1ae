/*
 * Creates wheel listeners and clones them by copying the enabled flag and the scroll callback onto
 * a newly created one.
 */
#include "engine/event/event_listener_mouse.hpp"

namespace engine {

RefPtr<EventListenerMouse> EventListenerMouse::create()
{
    return makeRef<EventListenerMouse>([](EventListenerMouse& l) { return l.init(); });
}

RefPtr<EventListener> EventListenerMouse::clone() const
{
    RefPtr<EventListenerMouse> copy = create();
    copy->copySettingsFrom(*this);
    copy->onMouseScroll = onMouseScroll;
    return copy;
}

}  // namespace engine
