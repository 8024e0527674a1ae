#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/event/key_code.hpp"

namespace engine {

class InputBindings;

// Key bindings that hold while one screen is up. Screens share one InputBindings, and the same
// key may stand for different buttons on different screens (Right dashes in a run and turns a
// page on a menu): a screen binds its keys through a scope when it appears and releases the
// scope when it goes, which gives every key back the button it drove before (or none).
//
// The bindings must outlive the scope while it holds keys; release before they go.
class KeyBindingScope {
public:
    KeyBindingScope() = default;
    ~KeyBindingScope() { release(); }
    KeyBindingScope(const KeyBindingScope&) = delete;
    KeyBindingScope& operator=(const KeyBindingScope&) = delete;

    // Binds the key in `bindings` (one InputBindings per scope: a scope that holds keys of
    // other bindings releases them first).
    void bind(InputBindings& bindings, KeyCode key, const std::string& buttonName);
    // Restores what the keys drove before the first bind of each (every button, in order);
    // nothing when nothing is held.
    void release();
    bool isHolding() const { return !m_previous.empty(); }

private:
    InputBindings* m_bindings = nullptr;  // not owned
    std::vector<std::pair<KeyCode, std::vector<std::string>>> m_previous;
};

}  // namespace engine
