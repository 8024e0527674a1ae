/*
 * Declares the listener that pairs one event name with one callback; the name is private and set
 * by init, while the callback is a public field that can be replaced later.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/event/event_listener.hpp"

namespace engine {

class EventCustom;

// Listens to the custom events of one name.
class EventListenerCustom : public EventListener {
public:
    using Callback = std::function<void(EventCustom*)>;

    [[nodiscard]] static RefPtr<EventListenerCustom> create(const std::string& eventName,
                                                            Callback callback);
    // False for an empty name, which leaves the name and callback as they were.
    [[nodiscard]] bool init(const std::string& eventName, Callback callback);

    const std::string& getEventName() const { return m_eventName; }
    RefPtr<EventListener> clone() const override;

    Callback onEvent;

    EventListenerCustom() : EventListener(Type::Custom) {}

private:
    std::string m_eventName;
};

}  // namespace engine
