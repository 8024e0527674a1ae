#include "engine/event/input_bindings.hpp"

#include <iterator>

namespace engine {

void InputBindings::bind(KeyCode key, const std::string& buttonName)
{
    if (key == KeyCode::None || key == KeyCode::Count || buttonName.empty()) {
        return;
    }
    m_buttonByKey[key] = buttonName;
}

void InputBindings::unbind(KeyCode key)
{
    m_buttonByKey.erase(key);
}

void InputBindings::unbindButton(const std::string& buttonName)
{
    std::erase_if(m_buttonByKey, [&](const auto& entry) { return entry.second == buttonName; });
}

void InputBindings::clearBindings()
{
    m_buttonByKey.clear();
}

std::optional<std::string> InputBindings::getButtonForKey(KeyCode key) const
{
    auto it = m_buttonByKey.find(key);
    if (it == m_buttonByKey.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::vector<KeyCode> InputBindings::getKeysForButton(const std::string& buttonName) const
{
    std::vector<KeyCode> keys;
    for (const auto& [key, button] : m_buttonByKey) {
        if (button == buttonName) {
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

Node* InputBindings::getNodeForKey(KeyCode key) const
{
    auto it = m_buttonByKey.find(key);
    return it == m_buttonByKey.end() ? nullptr : getButtonNode(it->second);
}

void InputBindings::forgetNode(const Node* node)
{
    std::erase_if(m_nodeByButton, [node](const auto& entry) { return entry.second == node; });
}

}  // namespace engine
