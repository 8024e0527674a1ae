/*
 * Creates touch listeners and clones them field by field onto a newly created one.
 */
#include "engine/event/event_listener_touch_one_by_one.hpp"

namespace engine {

RefPtr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create()
{
    return makeRef<EventListenerTouchOneByOne>(
        [](EventListenerTouchOneByOne& l) { return l.init(); });
}

RefPtr<EventListener> EventListenerTouchOneByOne::clone() const
{
    RefPtr<EventListenerTouchOneByOne> copy = create();
    copy->copySettingsFrom(*this);
    // copySettingsFrom carries only the enabled flag; without this line a clone of a swallowing
    // listener would fall back to false.
    copy->m_swallowTouches = m_swallowTouches;
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    return copy;
}

}  // namespace engine
