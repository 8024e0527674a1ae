/*
 * Keeps two independent tables: key to an ordered list of button names, and button name to the
 * node standing for it now. A key reaches a node by taking its names in order and looking each one
 * up in the second table. Changing bindings leaves the nodes alone, and forgetting a node leaves
 * the bindings.
 */
#include "engine/event/input_bindings.hpp"

#include <algorithm>

namespace engine {

void InputBindings::bind(KeyCode key, const std::string& buttonName)
{
    if (key == KeyCode::None || key == KeyCode::Count || buttonName.empty()) {
        return;
    }
    // Replaces the whole list: a key driving OK and JUMP, once bound to DASH, drives DASH alone.
    m_buttonsByKey[key] = {buttonName};
}

void InputBindings::addBinding(KeyCode key, const std::string& buttonName)
{
    if (key == KeyCode::None || key == KeyCode::Count || buttonName.empty()) {
        return;
    }
    std::vector<std::string>& buttons = m_buttonsByKey[key];
    // A name already in the list keeps its place, so adding OK again to JUMP, OK does not move it.
    if (std::find(buttons.begin(), buttons.end(), buttonName) == buttons.end()) {
        buttons.push_back(buttonName);
    }
}

void InputBindings::unbind(KeyCode key)
{
    m_buttonsByKey.erase(key);
}

void InputBindings::unbindButton(const std::string& buttonName)
{
    for (auto& [key, buttons] : m_buttonsByKey) {
        std::erase(buttons, buttonName);
    }
    // Emptied keys go in a second pass, since erasing map entries inside the loop above would
    // invalidate its iterator.
    std::erase_if(m_buttonsByKey, [](const auto& entry) { return entry.second.empty(); });
}

void InputBindings::clearBindings()
{
    m_buttonsByKey.clear();
}

std::optional<std::string> InputBindings::getButtonForKey(KeyCode key) const
{
    auto it = m_buttonsByKey.find(key);
    if (it == m_buttonsByKey.end() || it->second.empty()) {
        return std::nullopt;
    }
    return it->second.front();
}

std::vector<std::string> InputBindings::getButtonsForKey(KeyCode key) const
{
    auto it = m_buttonsByKey.find(key);
    return it == m_buttonsByKey.end() ? std::vector<std::string>{} : it->second;
}

std::vector<KeyCode> InputBindings::getKeysForButton(const std::string& buttonName) const
{
    std::vector<KeyCode> keys;
    for (const auto& [key, buttons] : m_buttonsByKey) {
        if (std::find(buttons.begin(), buttons.end(), buttonName) != buttons.end()) {
            keys.push_back(key);
        }
    }
    return keys;
}

void InputBindings::setButtonNode(const std::string& buttonName, Node* node)
{
    if (node == nullptr) {
        m_nodeByButton.erase(buttonName);
    } else {
        m_nodeByButton[buttonName] = node;
    }
}

Node* InputBindings::getButtonNode(const std::string& buttonName) const
{
    auto it = m_nodeByButton.find(buttonName);
    return it == m_nodeByButton.end() ? nullptr : it->second;
}

void InputBindings::forgetNode(const Node* node)
{
    // The node is compared by address and not dereferenced, so this also works while it is being
    // destroyed.
    std::erase_if(m_nodeByButton, [node](const auto& entry) { return entry.second == node; });
}

}  // namespace engine
