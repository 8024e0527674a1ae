/*
 * Gives the physics tests a running scene, boxes to fill it and a record of contacts. SetUp puts a
 * new scene on a fresh director, addBox places nodes with bodies in it, and runFrames drives the
 * director, which steps the world and so calls the listener made by listen. SetUp has to come
 * first, since the other steps go through its scene.
 */
#include "tests/engine/physics/physics_test_support.hpp"

#include <algorithm>

#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"

namespace engine::test {

int ContactLog::count(const std::string& kind) const
{
    // The kind must open the entry, and the added space makes it match as a whole word, so a node
    // named "begin" is not counted.
    return static_cast<int>(std::count_if(
        events.begin(), events.end(), [&](const auto& e) { return e.rfind(kind + " ", 0) == 0; }));
}

std::string nameOf(const PhysicsBody* body)
{
    return body != nullptr && body->getNode() != nullptr ? body->getNode()->getName() : "?";
}

void PhysicsTest::SetUp()
{
    engine::ServiceRegistry::resetForTests<Director>();
    scene = PhysicsScene::create();
    ASSERT_TRUE(scene);
    Director::getInstance()->runWithScene(scene);
}

void PhysicsTest::TearDown()
{
    scene = nullptr;
    engine::ServiceRegistry::resetForTests<Director>();
}

void PhysicsTest::runFrames(int count)
{
    for (int i = 0; i < count; ++i) {
        Director::getInstance()->drawScene(nullptr, kFrame);
    }
}

Node* PhysicsTest::addBox(const std::string& name, Vec2 corner, Size size, bool dynamic,
                          Node* parent)
{
    auto node = Node::create();
    node->setName(name);
    node->setContentSize(size);
    node->setPosition(corner);
    auto body = PhysicsBody::createBox(size);
    EXPECT_TRUE(body);
    body->setDynamic(dynamic);
    // The node gets its body before it joins its parent, so it enters a running scene complete.
    setPhysicsBody(*node, body);
    (parent != nullptr ? parent : scene.get())->addChild(node);
    // The parent keeps the node alive; the pointer is good only while something holds it.
    return node.get();
}

RefPtr<PhysicsContactListener> PhysicsTest::listen(ContactLog& log, bool begin, bool preSolve)
{
    auto listener = PhysicsContactListener::create();
    auto pair = [](const PhysicsContact& c) { return nameOf(c.bodyA) + " " + nameOf(c.bodyB); };
    // The callbacks hold the log by reference, so it must outlive the listener's registration.
    listener->onContactBegin = [&log, begin, pair](PhysicsContact& c) {
        log.events.push_back("begin " + pair(c));
        log.beginNormals.push_back(c.normal);
        return begin;
    };
    listener->onContactPreSolve = [&log, preSolve, pair](PhysicsContact& c) {
        log.events.push_back("presolve " + pair(c));
        return preSolve;
    };
    listener->onContactSeparate = [&log, pair](PhysicsContact& c) {
        log.events.push_back("separate " + pair(c));
    };
    world().addContactListener(listener);
    return listener;
}

}  // namespace engine::test
