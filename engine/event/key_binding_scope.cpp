/*
 * Overrides key bindings for a while by saving each key's button list before its first override
 * and writing the lists back on release.
 */
#include "engine/event/key_binding_scope.hpp"

#include <algorithm>

#include "engine/event/input_bindings.hpp"

namespace engine {

void KeyBindingScope::bind(InputBindings& bindings, KeyCode key, const std::string& buttonName)
{
    if (m_bindings != &bindings) {
        release();
        m_bindings = &bindings;
    }
    const bool held = std::any_of(m_previous.begin(), m_previous.end(),
                                  [key](const auto& entry) { return entry.first == key; });
    // Saved once per key: with Right on DASH, binding it to PAGE and then OK must still restore
    // DASH, not PAGE.
    if (!held) {
        m_previous.emplace_back(key, bindings.getButtonsForKey(key));
    }
    bindings.bind(key, buttonName);
}

void KeyBindingScope::release()
{
    if (m_bindings) {
        for (const auto& [key, buttons] : m_previous) {
            // addBinding appends, so the scope's own button has to go first or it would stay at
            // the front.
            m_bindings->unbind(key);
            for (const std::string& button : buttons) {
                m_bindings->addBinding(key, button);
            }
        }
    }
    m_previous.clear();
    m_bindings = nullptr;
}

}  // namespace engine
