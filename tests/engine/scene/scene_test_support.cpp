/*
 * Starts each scene test with a fresh Director already running an empty scene, and provides nodes
 * that append their lifecycle calls to a log. Each override calls the base class first, so lines
 * logged during that call come before the node's own.
 */
#include "tests/engine/scene/scene_test_support.hpp"

#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"

namespace engine::test {

RefPtr<LoggedNode> LoggedNode::create(const std::string& name, std::vector<std::string>* log)
{
    return makeRef<LoggedNode>([&](LoggedNode& n) {
        n.setName(name);
        n.m_log = log;
        return n.init();
    });
}

void LoggedNode::onEnter()
{
    Node::onEnter();
    m_log->push_back(getName() + " enter");
}

void LoggedNode::onExit()
{
    Node::onExit();
    m_log->push_back(getName() + " exit");
}

void LoggedNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    m_log->push_back(getName() + " finish");
}

LoggedNode::~LoggedNode()
{
    // The destructor writes too, so the log must outlive the last reference to the node.
    m_log->push_back(getName() + " released");
}

void SceneGraphTest::SetUp()
{
    engine::ServiceRegistry::resetForTests<Director>();
    scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
}

void SceneGraphTest::TearDown()
{
    // The fixture gives up its own reference before the Director is reset.
    scene = nullptr;
    engine::ServiceRegistry::resetForTests<Director>();
}

void SceneGraphTest::runFrames(int count)
{
    for (int i = 0; i < count; ++i) {
        Director::getInstance()->drawScene(nullptr, kFrame);
    }
}

}  // namespace engine::test
