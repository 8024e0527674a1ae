/*
 * Carries the scene tree through its life: joining, entering, drawing, leaving and cleanup.
 * insertChild() and detachChild() link and unlink children and fire the enter and exit hooks when
 * the parent is running. Actions, schedules and listeners live in the director's managers under
 * the node's address, so the methods for them forward there, and m_running decides whether new
 * actions and schedules start paused. visit() passes transforms down and numbers the nodes as it
 * draws. The enter, exit and draw loops check that a child still belongs here before calling it,
 * since an earlier hook may have removed it.
 */
#include "engine/scene/node.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/action/action.hpp"
#include "engine/action/action_manager.hpp"
#include "engine/base/assert.hpp"
#include "engine/core/director.hpp"
#include "engine/core/scheduler.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/touch.hpp"
#include "engine/scene/scene.hpp"

namespace engine {

namespace {

// Both counters only grow, so a larger value is always later (main thread only).
uint64_t s_arrivalCounter = 0;
// Raised before use, so the first node drawn gets 1 and 0 stays free for a node never drawn.
uint64_t s_drawCounter = 0;

// Scales a by b / 255, rounding down: 200 and 100 give 20000 / 255 = 78. Widening first avoids
// overflow, and 255 leaves the other factor unchanged.
uint8_t multiply(uint8_t a, uint8_t b)
{
    return static_cast<uint8_t>(static_cast<unsigned>(a) * b / 255u);
}

// cos and sin of a clockwise angle; exact at multiples of 90 degrees so that quarter turns
// map integer points to integer points.
void clockwiseCosSin(float degrees, float& c, float& s)
{
    const float turns = degrees / 90.0f;
    // The size limit keeps the cast to int below in range; larger angles take the general path.
    if (turns == std::floor(turns) && std::abs(turns) < 1e6f) {
        static constexpr float kCos[4] = {1.0f, 0.0f, -1.0f, 0.0f};
        static constexpr float kSin[4] = {0.0f, 1.0f, 0.0f, -1.0f};
        // The second modulo brings negative turns into 0..3: -90 degrees is -1 turn, -1 % 4 is -1,
        // plus 4 is 3, which gives cos 0 and sin -1.
        const int quarter = ((static_cast<int>(turns) % 4) + 4) % 4;
        c = kCos[quarter];
        s = kSin[quarter];
        return;
    }
    const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    c = static_cast<float>(std::cos(radians));
    s = static_cast<float>(std::sin(radians));
}

}  // namespace

RefPtr<Node> Node::create()
{
    return makeRef<Node>([](Node& n) { return n.init(); });
}

bool Node::init()
{
    return true;
}

Node::~Node()
{
    // Components may reach back to the node; it is still whole here.
    const std::vector<RefPtr<NodeComponent>> components = std::move(m_components);
    m_components.clear();
    for (const auto& component : components) {
        // The link is cut before the hook, as in removeComponent(), so onDetached() runs on a
        // component without an owner.
        component->m_owner = nullptr;
        component->onDetached();
    }
    for (auto& child : m_children) {
        // A child held elsewhere outlives this node, and its parent pointer would dangle if it
        // were not cleared.
        child->m_parent = nullptr;
        child->transformChanged();
    }
    // Schedules and listeners hold this node unretained; drop them before it goes.
    if (Director* director = Director::peekInstance()) {
        if (Scheduler* scheduler = director->getScheduler()) {
            scheduler->unscheduleAllForTarget(this);
        }
        if (EventDispatcher* dispatcher = director->getEventDispatcher()) {
            dispatcher->removeEventListenersForTarget(this);
        }
    }
}

// --- components

void Node::addComponent(RefPtr<NodeComponent> component)
{
    ENGINE_ASSERT(component, "addComponent of null");
    ENGINE_ASSERT(component->m_owner == nullptr, "the component already has an owner");
    component->m_owner = this;
    m_components.push_back(component);
    component->onAttached();
    // onAttached() may have removed the component again, which clears its owner; it then must not
    // be told that the owner entered.
    if (m_running && component->m_owner == this) {
        component->onOwnerEnter();
    }
}

void Node::removeComponent(NodeComponent* component)
{
    const auto it = std::find_if(m_components.begin(), m_components.end(),
                                 [component](const auto& c) { return c.get() == component; });
    if (it == m_components.end()) {
        return;
    }
    const RefPtr<NodeComponent> kept = *it;  // alive through its hooks
    // Taken out before the hooks run, so a hook that removes the same component again finds
    // nothing and returns.
    m_components.erase(it);
    // The exit hook runs while the owner is still set; only then is the link cut.
    if (m_running) {
        kept->onOwnerExit();
    }
    kept->m_owner = nullptr;
    kept->onDetached();
}

// --- tree

void Node::addChild(RefPtr<Node> child)
{
    ENGINE_ASSERT(child, "addChild of null");
    // Read before the move below, which empties `child`.
    const int localZOrder = child->m_localZOrder;
    insertChild(std::move(child), localZOrder);
}

void Node::addChild(RefPtr<Node> child, int localZOrder)
{
    insertChild(std::move(child), localZOrder);
}

void Node::addChild(RefPtr<Node> child, int localZOrder, int tag)
{
    ENGINE_ASSERT(child, "addChild of null");
    child->m_tag = tag;
    insertChild(std::move(child), localZOrder);
}

void Node::addChild(RefPtr<Node> child, int localZOrder, const std::string& name)
{
    ENGINE_ASSERT(child, "addChild of null");
    child->m_name = name;
    insertChild(std::move(child), localZOrder);
}

void Node::insertChild(RefPtr<Node> child, int localZOrder)
{
    ENGINE_ASSERT(child, "addChild of null");
    ENGINE_ASSERT(child->m_parent == nullptr, "the child already has a parent");
    ENGINE_ASSERT(child != this, "a node cannot be its own child");
    child->m_localZOrder = localZOrder;
    child->m_arrival = ++s_arrivalCounter;
    // The new child has the highest arrival number, so in a sorted list only a lower z than the
    // last child's breaks the order. After z 0, 2, adding another 2 keeps it sorted, while adding
    // 1 sets the flag. A flag already set stays set until the next sort.
    if (!m_children.empty() && m_children.back()->m_localZOrder > localZOrder) {
        m_childrenOrderDirty = true;
    }
    m_children.push_back(child);
    child->m_parent = this;
    child->transformChanged();
    // The child is fully linked by now, so its onEnter() can use its parent and its world
    // transform.
    if (m_running) {
        // `child` keeps it alive even if onEnter removes it again.
        child->onEnter();
        // Skipped when onEnter() took the child out again or left it not running.
        if (child->m_parent == this && child->m_running) {
            child->onEnterTransitionDidFinish();
        }
    }
}

Node* Node::getChildByTag(int tag) const
{
    for (const auto& child : m_children) {
        if (child->m_tag == tag) {
            return child.get();
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    for (const auto& child : m_children) {
        if (child->m_name == name) {
            return child.get();
        }
    }
    return nullptr;
}

void Node::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (m_parent != nullptr) {
        // This may release the last reference to the node, so nothing here may touch a member
        // afterwards.
        m_parent->removeChild(this, cleanup);
    }
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (child == nullptr || child->m_parent != this) {
        return;
    }
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    // A tag that matches no child gives null, which removeChild() ignores.
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    removeChild(getChildByName(name), cleanup);
}

void Node::detachChild(Node* child, bool cleanup)
{
    RefPtr<Node> keep(child);  // the list may hold the last reference
    // Exit and cleanup come before the unlinking, so their callbacks can still reach the parent
    // and the scene.
    if (child->m_running) {
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    if (child->m_parent != this) {
        return;  // a callback above already took it out
    }
    child->m_parent = nullptr;
    child->transformChanged();
    // Looked up only now, because the callbacks may have changed the list and made an earlier
    // iterator invalid.
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [child](const RefPtr<Node>& c) { return c.get() == child; });
    // The child is missing from the list when a callback of removeAllChildrenWithCleanup() removes
    // it, as that method has already emptied the list.
    if (it != m_children.end()) {
        m_children.erase(it);
    }
}

void Node::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    // Children added by the callbacks below stay.
    std::vector<RefPtr<Node>> children = std::move(m_children);
    m_children.clear();
    for (auto& child : children) {
        // During these callbacks the child still has its parent but is no longer among
        // getChildren(), unlike in detachChild().
        if (child->m_running) {
            child->onExit();
        }
        if (cleanup) {
            child->cleanup();
        }
        // A callback may already have removed the child or given it to another parent, whose link
        // must stay.
        if (child->m_parent == this) {
            child->m_parent = nullptr;
            child->transformChanged();
        }
    }
}

void Node::sortAllChildren()
{
    if (!m_childrenOrderDirty) {
        return;
    }
    // Arrival numbers are unique, so no two children compare equal and the unstable std::sort
    // still gives one fixed order.
    std::sort(m_children.begin(), m_children.end(), [](const auto& a, const auto& b) {
        return a->m_localZOrder != b->m_localZOrder ? a->m_localZOrder < b->m_localZOrder
                                                    : a->m_arrival < b->m_arrival;
    });
    m_childrenOrderDirty = false;
}

void Node::cleanup()
{
    if (Director* director = Director::peekInstance()) {
        if (ActionManager* actions = director->getActionManager()) {
            actions->removeAllActionsFromTarget(this);
        }
        if (Scheduler* scheduler = director->getScheduler()) {
            scheduler->unscheduleAllForTarget(this);
        }
        if (EventDispatcher* dispatcher = director->getEventDispatcher()) {
            dispatcher->removeEventListenersForTarget(this);
        }
    }
    // cleanup() is virtual and an override may change the child list, so a retained copy is
    // walked.
    const std::vector<RefPtr<Node>> children = m_children;
    for (const auto& child : children) {
        child->cleanup();
    }
}

void Node::setLocalZOrder(int z)
{
    if (z == m_localZOrder) {
        return;
    }
    m_localZOrder = z;
    // A fresh arrival number puts the node behind siblings that already have this z. The early
    // return above keeps its place when z does not change.
    m_arrival = ++s_arrivalCounter;
    if (m_parent != nullptr) {
        // Only marks the parent; the sorting waits for its next visit() or sortAllChildren(), so
        // many changes cost one sort.
        m_parent->m_childrenOrderDirty = true;
    }
}

// --- colour

uint8_t Node::getDisplayedOpacity() const
{
    const uint8_t own = multiply(m_opacity, getRootOpacityFactor());
    // Recurses to the root on every call and rounds down at each level: three nested nodes of
    // opacity 128 show as 128, 64 and 32.
    return m_parent != nullptr ? multiply(own, m_parent->getDisplayedOpacity()) : own;
}

Color3B Node::getDisplayedColor() const
{
    if (m_parent == nullptr) {
        return m_color;
    }
    const Color3B p = m_parent->getDisplayedColor();
    return {multiply(m_color.r, p.r), multiply(m_color.g, p.g), multiply(m_color.b, p.b)};
}

// --- transforms

Vec2 Node::getAnchorPointInPoints() const
{
    // Asked through the virtual getter, so a subclass that reports its own size also gets a
    // matching anchor.
    const Size size = getContentSize();
    return {m_anchorPoint.x * size.width, m_anchorPoint.y * size.height};
}

AffineTransform Node::getNodeToParentTransform() const
{
    float c = 1.0f;
    float s = 0.0f;
    if (m_rotation != 0.0f) {
        clockwiseCosSin(m_rotation, c, s);
    }
    // Scale, then rotate clockwise (y up: (x, y) -> (x c + y s, -x s + y c)), then move the
    // anchor onto the position.
    AffineTransform t;
    t.a = c * m_scaleX;
    t.b = -s * m_scaleX;
    t.c = s * m_scaleY;
    t.d = c * m_scaleY;
    const Vec2 anchor = getAnchorPointInPoints();
    // Chosen so that the anchor lands on the position. With position (100, 50), size 40 x 20,
    // anchor (0.5, 0.5), scale 2 and rotation 90, the anchor is (20, 10) and a, b, c, d are 0, -2,
    // 2, 0. That gives tx = 100 - 20 = 80 and ty = 50 + 40 = 90, and (20, 10) maps back to (100,
    // 50).
    t.tx = m_position.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = m_position.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getParentToNodeTransform() const
{
    return getNodeToParentTransform().inverse();
}

AffineTransform Node::getNodeToWorldTransform() const
{
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = m_parent; p != nullptr; p = p->m_parent) {
        // The ancestor goes on the left because its transform applies after those gathered so far;
        // visit() composes in the same order from the top down.
        t = p->getNodeToParentTransform().concat(t);
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const
{
    return getNodeToWorldTransform().inverse();
}

Rect Node::getBoundingBox() const
{
    const Size size = getContentSize();
    return getNodeToParentTransform().applyToRect({0.0f, 0.0f, size.width, size.height});
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const
{
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const
{
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const
{
    // The offset is taken off in node space, after the inverse transform, so scale and rotation do
    // not distort it.
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const
{
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch& touch) const
{
    return convertToNodeSpace(touch.getLocation());
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch& touch) const
{
    return convertToNodeSpaceAR(touch.getLocation());
}

// --- lifecycle

void Node::onEnter()
{
    // Set before the hooks, so that actions, schedules and children added by them start at once
    // instead of waiting paused.
    m_running = true;
    resume();
    const std::vector<RefPtr<NodeComponent>> components = m_components;
    for (const auto& component : components) {
        if (component->m_owner == this) {
            component->onOwnerEnter();
        }
    }
    const std::vector<RefPtr<Node>> children = m_children;
    for (const auto& child : children) {
        // A child added by a component hook above has already been entered by insertChild(), as
        // m_running was set; the check avoids a second onEnter().
        if (child->m_parent == this && !child->m_running) {
            child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish()
{
    const std::vector<RefPtr<Node>> children = m_children;
    for (const auto& child : children) {
        if (child->m_parent == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExit()
{
    pause();
    // Cleared before the hooks, so anything they start on this node is created paused.
    m_running = false;
    const std::vector<RefPtr<NodeComponent>> components = m_components;
    for (const auto& component : components) {
        if (component->m_owner == this) {
            component->onOwnerExit();
        }
    }
    const std::vector<RefPtr<Node>> children = m_children;
    for (const auto& child : children) {
        // A child that a hook has already removed has had its onExit() and is passed over.
        if (child->m_parent == this && child->m_running) {
            child->onExit();
        }
    }
}

Scene* Node::getScene() const
{
    Node* root = const_cast<Node*>(this);
    while (root->m_parent != nullptr) {
        root = root->m_parent;
    }
    return dynamic_cast<Scene*>(root);
}

// --- actions

Action* Node::runAction(RefPtr<Action> action)
{
    ENGINE_ASSERT(action, "runAction of null");
    // Taken before the move, which leaves `action` empty.
    Action* running = action.get();
    // The last argument starts the action paused on a node outside the running tree; resume() in
    // onEnter() sets it going.
    Director::getInstance()->getActionManager()->addAction(std::move(action), this, !m_running);
    return running;
}

void Node::stopAllActions()
{
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    if (action != nullptr) {
        Director::getInstance()->getActionManager()->removeAction(action);
    }
}

void Node::stopActionByTag(int tag)
{
    Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag)
{
    Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const
{
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const
{
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- scheduling

void Node::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority)
{
    // Paused by the same rule as in runAction().
    Director::getInstance()->getScheduler()->scheduleUpdate(this, priority, !m_running);
}

void Node::unscheduleUpdate()
{
    Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void Node::update(float /*dt*/) {}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned int repeat,
                    float delay, const std::string& key)
{
    // Keeps the node alive while its own callback runs, so that a callback removing its node
    // from the tree can still finish.
    auto call = [this, callback = std::move(callback)](float dt) {
        RefPtr<Node> keep(this);
        callback(dt);
    };
    Director::getInstance()->getScheduler()->schedule(std::move(call), this, interval, repeat,
                                                      delay, !m_running, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key)
{
    schedule(std::move(callback), interval, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::schedule(std::function<void(float)> callback, const std::string& key)
{
    schedule(std::move(callback), 0.0f, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key)
{
    // A repeat count of 0 leaves just the first call.
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key)
{
    Director::getInstance()->getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const
{
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks()
{
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

// Leaves m_running alone. Actions and schedules started later go by m_running, so an earlier call
// to this does not make them start paused.
void Node::pause()
{
    if (Director* director = Director::peekInstance()) {
        if (ActionManager* actions = director->getActionManager()) {
            actions->pauseTarget(this);
        }
        if (Scheduler* scheduler = director->getScheduler()) {
            scheduler->pauseTarget(this);
        }
        if (EventDispatcher* dispatcher = director->getEventDispatcher()) {
            dispatcher->pauseEventListenersForTarget(this);
        }
    }
}

// Also called by onEnter(), so joining the running tree undoes a pause made by hand.
void Node::resume()
{
    if (Director* director = Director::peekInstance()) {
        if (ActionManager* actions = director->getActionManager()) {
            actions->resumeTarget(this);
        }
        if (Scheduler* scheduler = director->getScheduler()) {
            scheduler->resumeTarget(this);
        }
        if (EventDispatcher* dispatcher = director->getEventDispatcher()) {
            dispatcher->resumeEventListenersForTarget(this);
        }
    }
}

// --- drawing

void Node::draw(Renderer& /*renderer*/, const AffineTransform& /*nodeToWorld*/) {}

void Node::visit(Renderer* renderer, const AffineTransform& parentToWorld)
{
    if (!m_visible) {
        return;
    }
    const AffineTransform nodeToWorld = parentToWorld.concat(getNodeToParentTransform());
    // A leaf needs no sorting and no copy of the list.
    if (m_children.empty()) {
        m_drawOrder = ++s_drawCounter;
        if (renderer != nullptr) {
            draw(*renderer, nodeToWorld);
        }
        return;
    }
    // Must come before the copy: the loops below rely on negative z standing first.
    sortAllChildren();
    // A retained copy: drawing may add or remove children anywhere in the tree. A child taken
    // out of this node meanwhile is skipped.
    const std::vector<RefPtr<Node>> children = m_children;
    size_t i = 0;
    // Stops at the first child with z 0 or more, and the last loop carries on from the same i.
    // Children of z -1, 0 and 2 are drawn as -1, this node, 0, 2.
    for (; i < children.size() && children[i]->m_localZOrder < 0; ++i) {
        if (children[i]->m_parent == this) {
            children[i]->visit(renderer, nodeToWorld);
        }
    }
    // Numbered between the two loops, so the node ranks above its negative children and below the
    // others; this happens without a renderer too.
    m_drawOrder = ++s_drawCounter;
    if (renderer != nullptr) {
        draw(*renderer, nodeToWorld);
    }
    for (; i < children.size(); ++i) {
        if (children[i]->m_parent == this) {
            children[i]->visit(renderer, nodeToWorld);
        }
    }
}

}  // namespace engine
