#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.hpp"
#include "engine/base/ref_ptr.hpp"
#include "engine/math/color.hpp"
#include "engine/math/geometry.hpp"
#include "engine/scene/node_component.hpp"

namespace engine {

class Renderer;       // engine/render/renderer.hpp
class Scene;          // engine/scene/scene.hpp
class ActionManager;  // engine/action/action_manager.hpp
class Action;         // engine/action/action.hpp
class Scheduler;      // engine/core/scheduler.hpp
class Touch;          // engine/event/touch.hpp

// An element of the scene graph: a transform, a colour and opacity that cascade to its
// children, and a list of children it owns.
//
// Geometry is in design points with the origin bottom-left and y up. The node's content box is
// (0, 0) .. contentSize in its own space; the anchor point (fractions of the content size) is
// the point that sits at `position` in the parent's space and around which the node scales and
// rotates. Rotation is in degrees, clockwise on screen; a negative scale mirrors.
//
// Ownership: a parent retains its children; running actions retain their target. Schedules and
// event listeners do not retain the node; cleanup() (run on removal with cleanup, and by the
// destructor for schedules and listeners) drops them.
//
// Running: a node is running while it is part of the running scene's tree. onEnter() and
// onExit() propagate to the whole subtree when it joins or leaves. A node that is not running
// keeps its actions and schedules paused: what it starts before it joins the tree waits for
// onEnter(), and onExit() pauses them again.
//
// Changing the tree from inside callbacks (a scheduled callback removing its own node, an
// onExit adding a sibling, a draw removing children) is safe: iteration always walks a
// retained copy of the child list.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    [[nodiscard]] static RefPtr<Node> create();
    // Two-phase creation: false means no object.
    [[nodiscard]] virtual bool init();

    // --- tree
    // The parent shares ownership of the child. The child keeps its own z-order, tag and name. A
    // child already with a parent is an error.
    void addChild(RefPtr<Node> child);
    void addChild(RefPtr<Node> child, int localZOrder);
    void addChild(RefPtr<Node> child, int localZOrder, int tag);
    void addChild(RefPtr<Node> child, int localZOrder, const std::string& name);
    Node* getParent() const { return m_parent; }
    // In order of arrival until the next visit or sortAllChildren(), then by (z, arrival).
    const std::vector<RefPtr<Node>>& getChildren() const { return m_children; }
    size_t getChildrenCount() const { return m_children.size(); }
    // The first child with that tag / name, or null (not recursive).
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    void removeFromParent();  // with cleanup
    void removeFromParentAndCleanup(bool cleanup);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren();  // with cleanup
    void removeAllChildrenWithCleanup(bool cleanup);
    // Sorts the children by (z-order, order of arrival) if anything changed since the last sort.
    void sortAllChildren();
    // Stops this node's actions and schedules and removes its event listeners, recursively.
    virtual void cleanup();

    // --- components (owned; see node_component.hpp)
    // A component already attached elsewhere is an error.
    void addComponent(RefPtr<NodeComponent> component);
    // No effect when the component is not this node's.
    void removeComponent(NodeComponent* component);
    const std::vector<RefPtr<NodeComponent>>& getComponents() const { return m_components; }
    // The first component of type T, or null.
    template <typename T>
    T* getComponent() const
    {
        for (const auto& component : m_components) {
            if (T* found = dynamic_cast<T*>(component.get())) {
                return found;
            }
        }
        return nullptr;
    }

    // --- identity
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }  // default kInvalidTag
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    // Children draw by ascending z; equal z keeps the order of arrival. Changing the z-order
    // counts as a new arrival among the siblings of the new z.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZOrder; }

    // --- geometry
    void setPosition(Vec2 position)
    {
        m_position = position;
        transformChanged();
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return m_position; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    float getPositionX() const { return m_position.x; }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    float getPositionY() const { return m_position.y; }
    // Fractions of the content size; Node (0, 0).
    void setAnchorPoint(Vec2 anchor)
    {
        m_anchorPoint = anchor;
        transformChanged();
    }
    Vec2 getAnchorPoint() const { return m_anchorPoint; }
    // The anchor in points of the content box.
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(Size size)
    {
        m_contentSize = size;
        transformChanged();
    }
    virtual Size getContentSize() const { return m_contentSize; }
    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float scaleX, float scaleY)
    {
        m_scaleX = scaleX;
        m_scaleY = scaleY;
        transformChanged();
    }
    void setScaleX(float scaleX) { setScale(scaleX, m_scaleY); }
    void setScaleY(float scaleY) { setScale(m_scaleX, scaleY); }
    // Meaningful when x and y scale are equal; returns the x scale.
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    void setRotation(float degrees)
    {
        m_rotation = degrees;
        transformChanged();
    }
    float getRotation() const { return m_rotation; }
    // A number from one counter shared by every node, renewed whenever something that makes up
    // getNodeToParentTransform() is set (position, anchor, content size, scale, rotation, even to
    // the same value) or the node gets or loses a parent. A transform to an ancestor is unchanged
    // while no node on the way up has a stamp above the counter's value when it was computed.
    uint64_t getTransformStamp() const { return m_transformStamp; }
    static uint64_t getLatestTransformStamp() { return s_latestTransformStamp; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }

    // --- colour (cascading: displayed = own * parent's displayed / 255, per channel)
    virtual void setOpacity(uint8_t opacity) { m_opacity = opacity; }
    uint8_t getOpacity() const { return m_opacity; }
    // Own opacity times every ancestor's, times the scene's fade during a cross-fade.
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(Color3B color) { m_color = color; }
    Color3B getColor() const { return m_color; }
    Color3B getDisplayedColor() const;

    // --- transforms
    // The content box mapped into the parent's space (axis-aligned bounds).
    Rect getBoundingBox() const;
    // Maps this node's content space into its parent's.
    AffineTransform getNodeToParentTransform() const;
    // Maps this node's content space into the root's parent space (world design points).
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    AffineTransform getParentToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // Relative to the anchor point rather than the content box's corner.
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
    // A touch's location (world design points) in this node's content space.
    Vec2 convertTouchToNodeSpace(const Touch& touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch& touch) const;

    // --- lifecycle
    // Overrides must call the base version: it marks the node running, resumes its actions,
    // schedules and listeners, and propagates to the children.
    virtual void onEnter();
    // Called on the subtree once the scene it joined has finished its entry transition (at once
    // for a subtree joining a scene that is already shown).
    virtual void onEnterTransitionDidFinish();
    // Overrides must call the base version: it pauses the node and propagates to the children.
    virtual void onExit();
    bool isRunning() const { return m_running; }
    // The scene at the root of this node's tree, or null.
    Scene* getScene() const;

    // --- actions (through Director::getInstance()->getActionManager())
    // The action manager retains the action and this node until the action is done.
    Action* runAction(RefPtr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- scheduling (through Director::getInstance()->getScheduler()); dt in seconds
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);  // lower runs first
    void unscheduleUpdate();
    virtual void update(float dt);
    // Every `interval` seconds (0 = every frame), `repeat` times after the first call
    // (Scheduler::kRepeatForever), the first call after `delay` seconds (or after `interval`
    // when delay is 0). A key already scheduled on this node gets the new timing.
    void schedule(std::function<void(float)> callback, float interval, unsigned int repeat,
                  float delay, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, const std::string& key);  // every frame
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();  // including update()
    // Pauses / resumes this node's actions, schedules and event listeners (not its children's).
    void pause();
    void resume();

    // --- drawing
    // Called by visit() for visible nodes; nodeToWorld maps this node's content space
    // (0..contentSize, bottom-left origin) to world design points. Default draws nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);
    // Walks the subtree in draw order (z < 0 children, self, the rest); renderer may be null
    // (--no-render): transforms and draw order are still computed. Invisible nodes are skipped
    // with their subtree.
    virtual void visit(Renderer* renderer, const AffineTransform& parentToWorld);
    // Position of this node in the last visit (larger = drawn later = on top); 0 = never drawn.
    // The counter runs across frames, so the nodes of the latest visit are above stale ones.
    uint64_t getDrawOrder() const { return m_drawOrder; }

    Node() = default;

protected:
    ~Node() override;

    // The opacity the root of a tree passes down (a scene's cross-fade); 255 for other nodes.
    virtual uint8_t getRootOpacityFactor() const { return 255; }

private:
    void insertChild(RefPtr<Node> child, int localZOrder);
    void transformChanged() { m_transformStamp = ++s_latestTransformStamp; }
    static inline uint64_t s_latestTransformStamp = 0;
    void detachChild(Node* child, bool cleanup);

    Node* m_parent = nullptr;  // not owned
    std::vector<RefPtr<Node>> m_children;
    bool m_childrenOrderDirty = false;
    std::vector<RefPtr<NodeComponent>> m_components;

    int m_tag = kInvalidTag;
    std::string m_name;
    int m_localZOrder = 0;
    uint64_t m_arrival = 0;  // order of arrival among siblings (a global, increasing counter)

    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotation = 0.0f;
    uint64_t m_transformStamp = 0;
    bool m_visible = true;
    uint8_t m_opacity = 255;
    Color3B m_color = Color3B::white();

    bool m_running = false;
    uint64_t m_drawOrder = 0;
};

}  // namespace engine
