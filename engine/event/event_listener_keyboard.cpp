/*
 * Creates keyboard listeners and clones them by making a new one, then copying the enabled flag
 * and both key callbacks onto it.
 */
#include "engine/event/event_listener_keyboard.hpp"

namespace engine {

RefPtr<EventListenerKeyboard> EventListenerKeyboard::create()
{
    return makeRef<EventListenerKeyboard>([](EventListenerKeyboard& l) { return l.init(); });
}

RefPtr<EventListener> EventListenerKeyboard::clone() const
{
    RefPtr<EventListenerKeyboard> copy = create();
    copy->copySettingsFrom(*this);
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    return copy;
}

}  // namespace engine
