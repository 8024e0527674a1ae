/*
 * Sets up a window-sized node on top of Node::init(), giving up before asking the director if that
 * fails.
 */
#include "engine/scene/layer.hpp"

#include "engine/core/director.hpp"

namespace engine {

RefPtr<Layer> Layer::create()
{
    return makeRef<Layer>([](Layer& l) { return l.init(); });
}

bool Layer::init()
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.0f, 0.0f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
