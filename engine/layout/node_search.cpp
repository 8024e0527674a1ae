/*
 * Finds nodes by name, depth first, and resolves slash-joined paths by running one such search per
 * part, each below the node found before.
 */
#include "engine/layout/node_search.hpp"

namespace engine {

Node* findDescendantByName(const Node* root, const std::string& name)
{
    if (root == nullptr) {
        return nullptr;
    }
    for (const auto& child : root->getChildren()) {
        if (child->getName() == name) {
            return child.get();
        }
        if (Node* found = findDescendantByName(child.get(), name)) {
            return found;
        }
    }
    return nullptr;
}

Node* findNodeByPath(Node* root, const std::string& path)
{
    if (root == nullptr || path.empty() || path == ".") {
        return root;
    }
    if (path.find('/') == std::string::npos) {
        // Only a lone name can match root itself: with a root "menu", "menu/ok" needs a descendant
        // called "menu".
        return root->getName() == path ? root : findDescendantByName(root, path);
    }
    Node* node = root;
    size_t start = 0;
    while (node != nullptr && start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Empty and "." parts stay on the current node, so "a//b/" means "a/b". The first match is
        // final: no later "a" is tried when this one has no "b".
        if (!part.empty() && part != ".") {
            node = findDescendantByName(node, part);
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return node;
}

}  // namespace engine
