/*
 * Gives event tests a fresh director with a running scene, boxes to touch and listeners that write
 * what they see into one log. SetUp() must run before addBox(), which falls back to m_scene, and
 * draw() should follow changes to the tree so that touches meet current draw orders. Text goes
 * through formatPoint(), so tests compare plain strings.
 */
#include "event_test_support.hpp"

#include <cmath>

#include "engine/base/service_registry.hpp"
#include "engine/event/touch.hpp"

namespace engine::test {

std::string formatPoint(Vec2 p)
{
    // Rounds to the nearest whole number, so a coordinate such as 439.9998 from float transforms
    // still logs as 440.
    return std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y));
}

void EventFixture::SetUp()
{
    engine::ServiceRegistry::resetForTests<Director>();
    m_log.clear();
    m_scene = Scene::create();
    Director::getInstance()->runWithScene(m_scene);
}

void EventFixture::TearDown()
{
    m_scene = nullptr;
    engine::ServiceRegistry::resetForTests<Director>();
}

Node* EventFixture::addBox(Rect box, int z, Node* parent)
{
    RefPtr<Node> node = Node::create();
    node->setPosition(box.origin);
    node->setContentSize(box.size);
    (parent != nullptr ? parent : m_scene.get())->addChild(node, z);
    // The local reference ends here and the tree keeps the node alive; a caller that removes it
    // needs its own RefPtr to go on using it.
    return node.get();
}

void EventFixture::draw()
{
    Director::getInstance()->drawScene(nullptr, 1.0f / 60.0f);
}

RefPtr<EventListenerTouchOneByOne> EventFixture::makeRecorder(const std::string& name, bool claims,
                                                              bool swallows)
{
    RefPtr<EventListenerTouchOneByOne> listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallows);
    // Callbacks write through this pointer, so they must not run after the fixture is gone.
    CallLog* log = &m_log;
    listener->onTouchBegan = [log, name, claims](Touch* touch, Event*) {
        log->push_back(name + " began " + formatPoint(touch->getLocation()));
        return claims;
    };
    listener->onTouchMoved = [log, name](Touch* touch, Event*) {
        log->push_back(name + " moved " + formatPoint(touch->getLocation()));
    };
    listener->onTouchEnded = [log, name](Touch* touch, Event*) {
        log->push_back(name + " ended " + formatPoint(touch->getLocation()));
    };
    listener->onTouchCancelled = [log, name](Touch* touch, Event*) {
        log->push_back(name + " cancelled " + formatPoint(touch->getLocation()));
    };
    return listener;
}

EventListenerTouchOneByOne* EventFixture::listenOn(Node* node, const std::string& name, bool claims,
                                                   bool swallows)
{
    RefPtr<EventListenerTouchOneByOne> listener = makeRecorder(name, claims, swallows);
    dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
    return listener.get();
}

}  // namespace engine::test
