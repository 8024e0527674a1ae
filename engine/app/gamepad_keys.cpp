/*
 * Keeps the set of held keys per pad and derives the merged state by searching them all. Each
 * change to the sets is reported only if it alters that merged state, so callers must pass on the
 * returned changes to keep listeners in step.
 */
#include "engine/app/gamepad_keys.hpp"

namespace engine {

bool GamepadKeys::isDown(KeyCode key) const
{
    for (const auto& [pad, keys] : m_held) {
        if (keys.count(key) != 0) {
            return true;
        }
    }
    return false;
}

std::optional<GamepadKeys::Change> GamepadKeys::button(int pad, KeyCode key, bool down)
{
    // Read before the sets change: if pad 1 holds the key and pad 2 presses it, both readings are
    // true and nothing is reported.
    const bool wasDown = isDown(key);
    if (down) {
        m_held[pad].insert(key);
    } else if (auto it = m_held.find(pad); it != m_held.end()) {
        it->second.erase(key);
        if (it->second.empty()) {
            m_held.erase(it);
        }
    }
    const bool isNowDown = isDown(key);
    if (wasDown == isNowDown) {
        return std::nullopt;
    }
    return Change{key, isNowDown};
}

std::optional<GamepadKeys::Change> GamepadKeys::trigger(int pad, KeyCode key, float travel)
{
    auto it = m_held.find(pad);
    const bool held = it != m_held.end() && it->second.count(key) != 0;
    // With 0.5 and 0.25 as limits, a travel of 0.6 presses, 0.4 then changes nothing, and 0.2
    // releases.
    if (!held && travel >= kTriggerDown) {
        return button(pad, key, true);
    }
    if (held && travel <= kTriggerUp) {
        return button(pad, key, false);
    }
    return std::nullopt;
}

std::vector<GamepadKeys::Change> GamepadKeys::removePad(int pad)
{
    std::vector<Change> changes;
    auto it = m_held.find(pad);
    if (it == m_held.end()) {
        return changes;
    }
    const std::set<KeyCode> keys = std::move(it->second);
    // Erased before the loop, so isDown sees only the other pads.
    m_held.erase(it);
    for (KeyCode key : keys) {
        if (!isDown(key)) {
            changes.push_back({key, false});
        }
    }
    return changes;
}

std::vector<GamepadKeys::Change> GamepadKeys::releaseAll()
{
    std::set<KeyCode> keys;
    for (const auto& [pad, held] : m_held) {
        keys.insert(held.begin(), held.end());
    }
    m_held.clear();
    std::vector<Change> changes;
    for (KeyCode key : keys) {
        changes.push_back({key, false});
    }
    return changes;
}

}  // namespace engine
