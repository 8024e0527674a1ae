/*
 * Builds a scene that copies the director's win size once, so that size must be set before a scene
 * is made.
 */
#include "engine/scene/scene.hpp"

#include "engine/core/director.hpp"

namespace engine {

RefPtr<Scene> Scene::create()
{
    return makeRef<Scene>([](Scene& s) { return s.init(); });
}

bool Scene::init()
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.0f, 0.0f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
