/*
 * Builds listeners for named events through init, which turns down an empty name, and clones them
 * by running create again with the stored name and callback.
 */
#include "engine/event/event_listener_custom.hpp"

namespace engine {

RefPtr<EventListenerCustom> EventListenerCustom::create(const std::string& eventName,
                                                        Callback callback)
{
    return makeRef<EventListenerCustom>(
        [&](EventListenerCustom& l) { return l.init(eventName, std::move(callback)); });
}

bool EventListenerCustom::init(const std::string& eventName, Callback callback)
{
    if (eventName.empty()) {
        return false;
    }
    m_eventName = eventName;
    onEvent = std::move(callback);
    return true;
}

RefPtr<EventListener> EventListenerCustom::clone() const
{
    RefPtr<EventListenerCustom> copy = create(m_eventName, onEvent);
    // create sets just the name and callback, so the enabled flag has to be carried over
    // separately.
    copy->copySettingsFrom(*this);
    return copy;
}

}  // namespace engine
