#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/event/key_code.hpp"

namespace engine {

class Node;

// Keys and gamepad buttons standing in for the game's on-screen buttons. A key is bound to a
// virtual button by name ("JUMP"); the game tells which node is that button on screen now. The
// event dispatcher turns a press of a bound key into a touch at the centre of that node, sent
// through the same touch dispatch as a finger, and the release into the end of that touch.
//
// A key may drive several buttons, in an order: a press goes to the first of them that is on
// screen (its node set, running and visible), so one key can answer a dialog's OK while the
// dialog is up and jump once it is gone.
//
// Nothing is bound by default: the game sets its own bindings. The button nodes are not
// retained: a node's registration ends when the node is cleaned up or destroyed (the dispatcher
// forgets it together with the node's listeners), or when another node takes the name.
class InputBindings {
public:
    // The key drives this one button; binding it again moves it. Several keys may drive one
    // button.
    void bind(KeyCode key, const std::string& buttonName);
    // The key also drives this button, after those it drives already (no effect when it
    // drives it already).
    void addBinding(KeyCode key, const std::string& buttonName);
    void unbind(KeyCode key);
    // Unbinds every key of that button.
    void unbindButton(const std::string& buttonName);
    void clearBindings();
    // The first button a key drives, or nullopt.
    std::optional<std::string> getButtonForKey(KeyCode key) const;
    // Every button a key drives, in order.
    std::vector<std::string> getButtonsForKey(KeyCode key) const;
    // In ascending key-code order.
    std::vector<KeyCode> getKeysForButton(const std::string& buttonName) const;

    // Null clears the name.
    void setButtonNode(const std::string& buttonName, Node* node);
    void clearButtonNode(const std::string& buttonName) { setButtonNode(buttonName, nullptr); }
    Node* getButtonNode(const std::string& buttonName) const;
    // Drops every name registered to that node.
    void forgetNode(const Node* node);

private:
    std::map<KeyCode, std::vector<std::string>> m_buttonsByKey;
    std::map<std::string, Node*> m_nodeByButton;  // nodes not owned
};

}  // namespace engine
