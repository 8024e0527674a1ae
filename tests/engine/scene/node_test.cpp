/*
 * Checks the scene tree's nodes: drawing order, lookup by tag and name, transforms, cascading
 * colour, and what happens to callbacks and actions as nodes join and leave a running scene. The
 * tree tests visit nodes without a renderer and read the draw order that the visit leaves on them.
 * The transform tests compare results with values worked out by hand or rebuilt from the parent
 * chain. The lifecycle tests use a fixture with a running scene, step it frame by frame, and watch
 * call counters or a log of events, also while callbacks change the tree that is being walked.
 */
#include "engine/scene/node.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/action/transform_actions.hpp"
#include "engine/core/director.hpp"
#include "engine/core/scheduler.hpp"
#include "engine/scene/scene.hpp"
#include "tests/engine/scene/scene_test_support.hpp"

namespace engine {
namespace {

using test::kFrame;
using test::LoggedNode;
using test::SceneGraphTest;

// `Node* n = Node::create();` must not compile: the temporary's release at the end of the line
// would leave n dangling. Whatever keeps a node takes a RefPtr, so a new node goes straight in and
// a borrowed raw pointer has to be shared explicitly.
static_assert(!std::is_convertible_v<decltype(Node::create()), Node*>);
// Inside a template, a call that does not compile makes the concept false instead of stopping the
// build. That is what lets the assertions below state that a raw pointer is refused. The
// RefPtr<Scene> case also covers the conversion from a derived class.
template <typename Child>
concept AddableChild = requires(Node& parent, Child child)
{
    parent.addChild(child);
    parent.addChild(child, 0);
};
template <typename A>
concept RunnableAction = requires(Node& node, A action)
{
    node.runAction(action);
};
static_assert(AddableChild<RefPtr<Node>> && AddableChild<RefPtr<Scene>>);
static_assert(!AddableChild<Node*>);
static_assert(RunnableAction<RefPtr<Action>>);
static_assert(!RunnableAction<Action*>);

// Rotations go through float sine and cosine, so a quarter turn does not land exactly on whole
// numbers.
constexpr float kTolerance = 1e-3f;

void expectNear(Vec2 actual, Vec2 expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
}

RefPtr<Node> namedNode(const std::string& name)
{
    RefPtr<Node> node = Node::create();
    node->setName(name);
    return node;
}

// Names of the children in the order a visit draws them.
std::vector<std::string> drawOrderOfChildren(Node& parent)
{
    // Plain nodes can be visited without a renderer. The visit numbers the nodes it reaches, and
    // the children are then sorted by that number, so the result does not depend on the order in
    // which getChildren() lists them.
    parent.visit(nullptr, AffineTransform::identity());
    std::vector<const Node*> children;
    for (const auto& c : parent.getChildren()) {
        children.push_back(c.get());
    }
    // std::sort may swap equal elements, so this needs a draw order of its own for each child. The
    // children must therefore be visible; skipped ones would share the value 0.
    std::sort(children.begin(), children.end(),
              [](const Node* a, const Node* b) { return a->getDrawOrder() < b->getDrawOrder(); });
    std::vector<std::string> names;
    for (const Node* c : children) {
        names.push_back(c->getName());
    }
    return names;
}

TEST(NodeTree, ChildrenDrawByZOrderAndEqualZKeepsOrderOfArrival)
{
    // Lower z comes first, and equal z falls back to the order of adding. In "ties among others"
    // that gives e at -1, then b and d at 0, then a, c and f at 1.
    const struct {
        const char* name;
        std::vector<std::pair<std::string, int>> added;  // (name, z) in order of adding
        std::vector<std::string> drawn;
    } cases[] = {
        {"all equal", {{"a", 0}, {"b", 0}, {"c", 0}, {"d", 0}}, {"a", "b", "c", "d"}},
        {"descending", {{"a", 3}, {"b", 2}, {"c", 1}}, {"c", "b", "a"}},
        {"ties among others",
         {{"a", 1}, {"b", 0}, {"c", 1}, {"d", 0}, {"e", -1}, {"f", 1}},
         {"e", "b", "d", "a", "c", "f"}},
        {"many equal after a lower one",
         {{"x", 5}, {"a", 2}, {"b", 2}, {"c", 2}, {"d", 2}, {"e", 2}, {"f", 2}, {"g", 2}},
         {"a", "b", "c", "d", "e", "f", "g", "x"}},
    };
    for (const auto& c : cases) {
        RefPtr<Node> parent = Node::create();
        for (const auto& [name, z] : c.added) {
            parent->addChild(namedNode(name), z);
        }
        EXPECT_EQ(drawOrderOfChildren(*parent), c.drawn) << c.name;
    }
}

TEST(NodeTree, ManyTiesKeepOrderOfArrival)
{
    // Enough children that a sort which ignores the order of arrival would show it.
    RefPtr<Node> parent = Node::create();
    std::vector<std::pair<int, std::string>> expected;  // (z, name)
    for (int i = 0; i < 60; ++i) {
        // The z values run -2, 0, 2, -1, 1 and then repeat, so each of the five levels gets 12
        // children that arrive interleaved with those of the other levels.
        const int z = (i * 7) % 5 - 2;
        const std::string name = "n" + std::to_string(i);
        parent->addChild(namedNode(name), z);
        expected.emplace_back(z, name);
    }
    // Compares z alone. The list is in order of arrival, and a stable sort keeps that order among
    // equal z, which is the order the tree has to produce.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (const auto& e : expected) {
        names.push_back(e.second);
    }
    EXPECT_EQ(drawOrderOfChildren(*parent), names);
}

TEST(NodeTree, ChangingZOrderCountsAsANewArrival)
{
    RefPtr<Node> parent = Node::create();
    for (const char* name : {"a", "b", "c"}) {
        parent->addChild(namedNode(name), 0);
    }
    // Settles the order once, so that the changes below act on children that have already been
    // sorted and drawn.
    parent->visit(nullptr, AffineTransform::identity());
    parent->getChildByName("a")->setLocalZOrder(1);
    parent->getChildByName("a")->setLocalZOrder(0);  // back to 0, now the latest arrival
    EXPECT_EQ(drawOrderOfChildren(*parent), (std::vector<std::string>{"b", "c", "a"}));
    parent->getChildByName("c")->setLocalZOrder(0);  // unchanged: keeps its place
    EXPECT_EQ(drawOrderOfChildren(*parent), (std::vector<std::string>{"b", "c", "a"}));
}

TEST(NodeTree, NegativeZChildrenDrawBeforeTheirParent)
{
    RefPtr<Node> parent = namedNode("parent");
    parent->addChild(namedNode("front"), 0);
    parent->addChild(namedNode("back"), -1);
    RefPtr<Node> root = Node::create();
    root->addChild(parent);
    root->visit(nullptr, AffineTransform::identity());
    // Parent and children take their numbers from the same sequence, so they can be compared
    // across levels: the child at -1 comes first, then the parent, then the child at 0.
    EXPECT_LT(parent->getChildByName("back")->getDrawOrder(), parent->getDrawOrder());
    EXPECT_GT(parent->getChildByName("front")->getDrawOrder(), parent->getDrawOrder());
}

TEST(NodeTree, InvisibleNodesAreSkippedWithTheirSubtree)
{
    RefPtr<Node> root = Node::create();
    RefPtr<Node> hidden = Node::create();
    RefPtr<Node> inner = Node::create();
    hidden->addChild(inner);
    root->addChild(hidden);
    hidden->setVisible(false);
    root->visit(nullptr, AffineTransform::identity());
    // 0 is the draw order of a node that no visit has reached. The inner node is itself visible,
    // so its 0 shows that hiding a node cuts off what hangs below it.
    EXPECT_EQ(hidden->getDrawOrder(), 0u);
    EXPECT_EQ(inner->getDrawOrder(), 0u);
}

TEST(NodeTree, AddChildKeepsOrSetsTagAndName)
{
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> a = Node::create();
    a->setTag(7);
    a->setName("seven");
    a->setLocalZOrder(4);
    // With no further arguments the node keeps the z, tag and name it was given before. The longer
    // forms below override z and set either a tag or a name.
    parent->addChild(a);
    RefPtr<Node> b = Node::create();
    parent->addChild(b, 2, 9);
    RefPtr<Node> c = Node::create();
    parent->addChild(c, 1, "see");

    EXPECT_EQ(a->getLocalZOrder(), 4);
    EXPECT_EQ(parent->getChildByTag(7), a.get());
    EXPECT_EQ(parent->getChildByName("seven"), a.get());
    EXPECT_EQ(parent->getChildByTag(9), b.get());
    EXPECT_EQ(parent->getChildByName("see"), c.get());
    EXPECT_EQ(c->getTag(), Node::kInvalidTag);
    EXPECT_EQ(parent->getChildByTag(42), nullptr);
    EXPECT_EQ(b->getParent(), parent.get());

    parent->removeChildByTag(9);
    parent->removeChildByName("see");
    // Just "a" is left. The local references keep b and c alive after their removal, so b can
    // still be asked for its parent.
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(b->getParent(), nullptr);
}

// --- transforms

struct Pose {
    Vec2 position;
    // A fraction of the content size: {0.5f, 0.5f} of {40, 20} is the content point (20, 10). That
    // point lands on the position, and scaling and rotation turn around it.
    Vec2 anchor;
    Size size;
    float scaleX;
    float scaleY;
    // In degrees, clockwise when positive: 90 turns a step to the right into a step down.
    float rotation;
};

void apply(Node& n, const Pose& p)
{
    n.setPosition(p.position);
    n.setAnchorPoint(p.anchor);
    n.setContentSize(p.size);
    n.setScaleX(p.scaleX);
    n.setScaleY(p.scaleY);
    n.setRotation(p.rotation);
}

TEST(NodeTransform, MapsContentPointsIntoTheParent)
{
    // A point has the anchor point subtracted, is scaled, then rotated, and finally moved by the
    // position. In the first quarter turn (40, 10) - (20, 10) = (20, 0), which turns into (0, -20)
    // and ends at (100, 30). The last case fixes the order: (1, 0) scales to (2, 0) and turns to
    // (0, -2), whereas rotating first would give (0, -1).
    const struct {
        const char* name;
        Pose pose;
        Vec2 local;
        Vec2 inParent;
    } cases[] = {
        {"plain offset", {{100, 50}, {0, 0}, {40, 20}, 1, 1, 0}, {10, 5}, {110, 55}},
        {"anchor at the centre", {{100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0}, {20, 10}, {100, 50}},
        {"quarter turn clockwise moves right to down",
         {{100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 90},
         {40, 10},
         {100, 30}},
        {"quarter turn clockwise moves up to right",
         {{100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 90},
         {20, 20},
         {110, 50}},
        {"counter-clockwise", {{0, 0}, {0, 0}, {10, 10}, 1, 1, -90}, {10, 0}, {0, 10}},
        {"half turn", {{0, 0}, {0, 0}, {10, 10}, 1, 1, 180}, {3, 4}, {-3, -4}},
        {"scale around the anchor",
         {{100, 100}, {0.5f, 0.5f}, {40, 20}, 2, 3, 0},
         {40, 20},
         {140, 130}},
        {"mirrored in x", {{100, 100}, {0.5f, 0.5f}, {40, 20}, -1, 1, 0}, {0, 0}, {120, 90}},
        {"mirrored in y", {{100, 100}, {0.5f, 0.5f}, {40, 20}, 1, -1, 0}, {0, 0}, {80, 110}},
        {"45 degrees", {{0, 0}, {0, 0}, {10, 10}, 1, 1, 45}, {10, 0}, {7.0710678f, -7.0710678f}},
        {"scale then rotate", {{0, 0}, {0, 0}, {10, 10}, 2, 1, 90}, {1, 0}, {0, -2}},
    };
    for (const auto& c : cases) {
        RefPtr<Node> n = Node::create();
        apply(*n, c.pose);
        expectNear(n->getNodeToParentTransform().apply(c.local), c.inParent, c.name);
    }
}

TEST(NodeTransform, SpaceConversionRoundTripsThroughANestedTree)
{
    // The poses mix mirrored and uneven scales, rotations beyond a half turn and anchors away from
    // the centre. No scale is 0, since such a transform has no inverse and the round trip could
    // not return to its start.
    const Pose poses[] = {
        {{10, 20}, {0, 0}, {100, 50}, 1, 1, 0},
        {{300, 200}, {0.5f, 0.5f}, {64, 32}, 2, 2, 30},
        {{-40, 15}, {0.25f, 1}, {10, 80}, -1.5f, 0.5f, -110},
        {{5, 5}, {1, 0}, {3, 3}, 1, -2, 270},
        {{0, 0}, {0.5f, 0.5f}, {1136, 640}, 0.75f, 0.75f, 12.5f},
    };
    const Vec2 points[] = {{0, 0}, {1, 1}, {-250, 33.5f}, {1136, 640}, {17, -3}};
    // Every chain of the poses, outermost first, up to the depth of all of them.
    for (size_t depth = 1; depth <= std::size(poses); ++depth) {
        RefPtr<Node> root = Node::create();
        Node* leaf = root.get();
        for (size_t i = 0; i < depth; ++i) {
            RefPtr<Node> child = Node::create();
            apply(*child, poses[i]);
            leaf->addChild(child);
            // The raw pointer stays valid after child goes out of scope because the tree now holds
            // the node, and root holds the tree.
            leaf = child.get();
        }
        for (Vec2 p : points) {
            const std::string what = "depth " + std::to_string(depth);
            expectNear(leaf->convertToNodeSpace(leaf->convertToWorldSpace(p)), p, what);
            expectNear(leaf->convertToWorldSpace(leaf->convertToNodeSpace(p)), p, what);
            // The world map is the chain of the parents' maps.
            Vec2 manual = p;
            // Goes from the leaf outwards, root included. The order matters because rotations and
            // uneven scales give different results when swapped.
            for (const Node* n = leaf; n != nullptr; n = n->getParent()) {
                manual = n->getNodeToParentTransform().apply(manual);
            }
            expectNear(leaf->convertToWorldSpace(p), manual, what);
        }
    }
}

TEST(NodeTransform, AnchorRelativeConversion)
{
    RefPtr<Node> n = Node::create();
    // The AR conversions measure from the anchor point instead of the content corner. Here the
    // anchor is content point (20, 10), and it stays at (200, 100) whatever the scale and
    // rotation, because both turn around it.
    apply(*n, {{200, 100}, {0.5f, 0.5f}, {40, 20}, 2, 2, 90});
    expectNear(n->convertToWorldSpaceAR({0, 0}), {200, 100}, "anchor lands on the position");
    expectNear(n->convertToNodeSpaceAR({200, 100}), {0, 0}, "and back");
    expectNear(n->convertToNodeSpace({200, 100}), {20, 10}, "content point of the anchor");
}

TEST(NodeTransform, BoundingBoxIsInTheParentsSpace)
{
    // The box is the smallest upright rectangle around the four transformed corners. At 45 degrees
    // the half sides 20 and 10 give (20 + 10) * 0.7071 = 21.2132 in both directions, so the box
    // becomes a square of 42.4264. In the last case the corners (10, 0) and (0, 20) go to (0, -10)
    // and (20, 0). Mirroring moves the origin, but the size stays positive.
    const struct {
        const char* name;
        Pose pose;
        Rect box;
    } cases[] = {
        {"unrotated", {{100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0}, {80, 40, 40, 20}},
        {"quarter turn swaps the sides",
         {{100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 90},
         {90, 30, 20, 40}},
        {"half turn", {{100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 180}, {80, 40, 40, 20}},
        {"45 degrees grows the box",
         {{0, 0}, {0.5f, 0.5f}, {40, 20}, 1, 1, 45},
         {-21.2132f, -21.2132f, 42.4264f, 42.4264f}},
        {"mirrored and scaled", {{0, 0}, {0, 0}, {10, 10}, -2, 1, 0}, {-20, 0, 20, 10}},
        {"corner anchor rotated", {{0, 0}, {0, 0}, {10, 20}, 1, 1, 90}, {0, -10, 20, 10}},
    };
    for (const auto& c : cases) {
        RefPtr<Node> n = Node::create();
        apply(*n, c.pose);
        const Rect box = n->getBoundingBox();
        EXPECT_NEAR(box.origin.x, c.box.origin.x, kTolerance) << c.name;
        EXPECT_NEAR(box.origin.y, c.box.origin.y, kTolerance) << c.name;
        EXPECT_NEAR(box.size.width, c.box.size.width, kTolerance) << c.name;
        EXPECT_NEAR(box.size.height, c.box.size.height, kTolerance) << c.name;
    }
}

// Whatever can change a node's transform to its parent, or which parent it has, renews its stamp
// with a number above every stamp before; reading the node does not.
TEST(NodeTransform, EveryChangeOfTheTransformOrParentRenewsTheStamp)
{
    // Each change gets the node and its parent and uses the one it needs. Setting the same
    // position again is among the cases: the stamp counts calls that may change the transform, so
    // a newer stamp does not prove that a value differs.
    const struct {
        const char* name;
        void (*change)(Node& node, Node& parent);
    } cases[] = {
        {"position", [](Node& n, Node&) { n.setPosition(1, 2); }},
        {"position x", [](Node& n, Node&) { n.setPositionX(3); }},
        {"position y", [](Node& n, Node&) { n.setPositionY(4); }},
        {"the same position again", [](Node& n, Node&) { n.setPosition(n.getPosition()); }},
        {"anchor",
         [](Node& n, Node&) {
             n.setAnchorPoint({0.5f, 0.5f});
         }},
        {"content size",
         [](Node& n, Node&) {
             n.setContentSize({10, 20});
         }},
        {"scale", [](Node& n, Node&) { n.setScale(2); }},
        {"scale x", [](Node& n, Node&) { n.setScaleX(2); }},
        {"scale y", [](Node& n, Node&) { n.setScaleY(2); }},
        {"rotation", [](Node& n, Node&) { n.setRotation(30); }},
        {"removed from its parent", [](Node& n, Node&) { n.removeFromParent(); }},
        {"the parent's children removed", [](Node&, Node& p) { p.removeAllChildren(); }},
        {"moved to another parent",
         [](Node& n, Node&) {
             // This parent goes away when the lambda returns, while the test's own reference keeps
             // the node. The checks that follow therefore see the node after its new parent has
             // gone.
             RefPtr<Node> other = Node::create();
             n.removeFromParent();
             other->addChild(RefPtr<Node>(&n));
         }},
    };
    for (const auto& c : cases) {
        RefPtr<Node> parent = Node::create();
        RefPtr<Node> node = Node::create();
        parent->addChild(node);
        const uint64_t before = node->getTransformStamp();
        EXPECT_EQ(before, Node::getLatestTransformStamp()) << c.name << ": joining renews it";
        // Both reads are made just to see that they leave the stamp alone, and the casts drop
        // their results.
        static_cast<void>(node->getNodeToWorldTransform());
        static_cast<void>(node->getPosition());
        EXPECT_EQ(node->getTransformStamp(), before) << c.name << ": reading keeps it";
        c.change(*node, *parent);
        EXPECT_GT(node->getTransformStamp(), before) << c.name;
        // Not merely newer than before: the node holds the latest number handed out to any node.
        EXPECT_EQ(node->getTransformStamp(), Node::getLatestTransformStamp()) << c.name;
    }
}

TEST(NodeTransform, VisitHandsEachNodeItsWorldMap)
{
    // A node records the map visit gave it; it must equal getNodeToWorldTransform().
    class Probe : public Node {
    public:
        void visit(Renderer* r, const AffineTransform& parentToWorld) override
        {
            // The map passed in ends at the parent, so the node's own transform still has to be
            // joined to it. The local map applies first and the parent's map after it.
            seen = parentToWorld.concat(getNodeToParentTransform());
            Node::visit(r, parentToWorld);
        }
        AffineTransform seen;
    };
    RefPtr<Node> root = Node::create();
    apply(*root, {{30, 40}, {0.5f, 0.5f}, {100, 100}, 2, 1, 15});
    // The node comes straight from new, so adopt() takes over its first reference; sharing it the
    // way a borrowed pointer is shared would count one reference too many.
    RefPtr<Probe> probe = RefPtr<Probe>::adopt(new Probe());
    apply(*probe, {{-10, 5}, {1, 1}, {8, 8}, -1, 3, 200});
    root->addChild(probe);
    root->visit(nullptr, AffineTransform::identity());
    const AffineTransform expected = probe->getNodeToWorldTransform();
    // Three points that are not on one line determine an affine map, so agreement here means that
    // the two maps agree everywhere, within the tolerance.
    for (Vec2 p : {Vec2{0, 0}, Vec2{8, 8}, Vec2{-3, 7}}) {
        expectNear(probe->seen.apply(p), expected.apply(p), "visit map");
    }
}

// --- colour

TEST(NodeColour, OpacityAndColourCascadeByMultiplying)
{
    // Opacity and each colour channel are multiplied and divided by 255: 128 * 128 / 255 = 64.25
    // gives 64. A factor of 255 leaves the other value as it is, and 0 wins over anything.
    const struct {
        const char* name;
        uint8_t parentOpacity, childOpacity, expectedOpacity;
        Color3B parentColor, childColor, expectedColor;
    } cases[] = {
        {"opaque white", 255, 255, 255, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}},
        {"half of half", 128, 128, 64, {255, 128, 0}, {128, 128, 255}, {128, 64, 0}},
        {"transparent parent", 0, 255, 0, {0, 0, 0}, {200, 100, 50}, {0, 0, 0}},
        {"own value under an opaque parent",
         255,
         77,
         77,
         {255, 255, 255},
         {10, 20, 30},
         {10, 20, 30}},
        {"parent value under an opaque child",
         51,
         255,
         51,
         {90, 80, 70},
         {255, 255, 255},
         {90, 80, 70}},
    };
    for (const auto& c : cases) {
        RefPtr<Node> parent = Node::create();
        RefPtr<Node> child = Node::create();
        parent->addChild(child);
        // The values are set after the child has joined, so a change on the parent has to show in
        // what the child displays.
        parent->setOpacity(c.parentOpacity);
        child->setOpacity(c.childOpacity);
        parent->setColor(c.parentColor);
        child->setColor(c.childColor);
        EXPECT_EQ(child->getDisplayedOpacity(), c.expectedOpacity) << c.name;
        EXPECT_EQ(child->getDisplayedColor(), c.expectedColor) << c.name;
        // The cascade affects displayed values alone; the child's own setting must survive it.
        EXPECT_EQ(child->getOpacity(), c.childOpacity) << c.name;
    }
}

TEST(NodeColour, CascadeFollowsReparentingAndGrandparents)
{
    RefPtr<Node> grand = Node::create();
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> child = Node::create();
    grand->addChild(parent);
    parent->addChild(child);
    grand->setOpacity(255 / 5 * 4);  // 204
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 102);  // 204 * 128 / 255 = 102.4
    // On its own again, the child shows its own opacity of 255 and nothing of its former ancestors
    // remains. The argument false skips the clean-up, which plays no part here.
    child->removeFromParentAndCleanup(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
}

TEST_F(SceneGraphTest, SceneFadeFoldsIntoTheWholeTree)
{
    RefPtr<Node> child = Node::create();
    scene->addChild(child);
    child->setOpacity(200);
    scene->setFadeOpacity(128);
    EXPECT_EQ(scene->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedOpacity(), 100);  // 200 * 128 / 255
    // The fade is a separate factor, so the scene's own opacity is untouched and need not be
    // restored when a fade ends.
    EXPECT_EQ(scene->getOpacity(), 255);
}

// --- lifecycle, removal and clean-up (with a running scene)

TEST_F(SceneGraphTest, SubtreesEnterAndExitWithTheRunningScene)
{
    // Declared before the nodes so that it outlives them: they hold a pointer to it and still
    // write to it when they are released.
    std::vector<std::string> log;
    RefPtr<LoggedNode> parent = LoggedNode::create("parent", &log);
    parent->addChild(LoggedNode::create("child", &log));
    EXPECT_TRUE(log.empty());  // not in a running scene yet
    // Joining a running scene brings in the whole subtree in two rounds: both nodes have entered
    // before the first of them reports that it has finished.
    scene->addChild(parent);
    // The logging runs after the base call, which reaches the children first.
    EXPECT_EQ(log, (std::vector<std::string>{"child enter", "parent enter", "child finish",
                                             "parent finish"}));
    EXPECT_TRUE(parent->isRunning());
    EXPECT_EQ(parent->getChildren()[0]->getScene(), scene.get());

    log.clear();
    // The local reference keeps the parent alive, so the log shows exits and no releases. The
    // child leaves the running scene too but stays attached to its parent.
    parent->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"child exit", "parent exit"}));
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(parent->getChildren()[0]->isRunning());
    EXPECT_EQ(parent->getScene(), nullptr);

    log.clear();
    // Drops the last reference to the parent, and the child goes with it since nothing else held
    // it.
    parent = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"parent released", "child released"}));
}

TEST_F(SceneGraphTest, RemovalWithCleanupStopsSchedulesAndActionsOfTheSubtree)
{
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int calls = 0;
    child->schedule([&](float) { ++calls; }, "tick");
    child->runAction(MoveBy::create(1.0f, {60, 0}));
    runFrames(2);
    EXPECT_EQ(calls, 2);

    // Called on the parent, yet the child loses its callback and its action as well: clean-up
    // covers the subtree and is what plain removeFromParent() does.
    parent->removeFromParent();
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    const Vec2 stoppedAt = child->getPosition();
    scene->addChild(parent);  // back in: nothing resumes, it was cleaned up
    runFrames(3);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(child->getPosition(), stoppedAt);
}

TEST_F(SceneGraphTest, RemovalWithoutCleanupPausesAndReaddingResumes)
{
    RefPtr<Node> node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "tick");
    // The move covers 60 units in 60 frames, one unit a frame. The 10 frames before the removal
    // and the 50 after the return complete it; the 10 frames in between count neither for the move
    // nor for the callback.
    node->runAction(MoveBy::create(1.0f, {60, 0}));
    runFrames(10);
    node->removeFromParentAndCleanup(false);
    const Vec2 pausedAt = node->getPosition();
    runFrames(10);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(node->getPosition(), pausedAt);
    scene->addChild(node);
    runFrames(50);
    EXPECT_EQ(calls, 60);
    EXPECT_NEAR(node->getPositionX(), 60.0f, kTolerance);
}

TEST_F(SceneGraphTest, WorkStartedBeforeJoiningWaitsForTheScene)
{
    RefPtr<Node> node = Node::create();
    int calls = 0;
    node->scheduleOnce([&](float) { ++calls; }, 0.5f, "once");
    node->runAction(MoveBy::create(0.5f, {30, 0}));
    // 40 frames are longer than the half second that both jobs need, so any time counted before
    // joining would show here.
    runFrames(40);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    scene->addChild(node);
    // Half a second is 30 frames, counted from the joining. After 29 the callback must not have
    // run; the next frame fires it and completes the move.
    runFrames(29);
    EXPECT_EQ(calls, 0);
    runFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(node->getPositionX(), 30.0f, kTolerance);
}

TEST_F(SceneGraphTest, PauseAndResumeOfOneNode)
{
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int parentCalls = 0;
    int childCalls = 0;
    parent->schedule([&](float) { ++parentCalls; }, "tick");
    child->schedule([&](float) { ++childCalls; }, "tick");
    parent->pause();
    runFrames(5);
    EXPECT_EQ(parentCalls, 0);
    EXPECT_EQ(childCalls, 5);  // pausing does not reach the children
    parent->resume();
    runFrames(1);
    // The five frames missed while paused are not made up: the count is 1, not 6.
    EXPECT_EQ(parentCalls, 1);
}

TEST_F(SceneGraphTest, ANodeMayRemoveItselfInItsOwnScheduledCallback)
{
    std::vector<std::string> log;
    RefPtr<LoggedNode> node = LoggedNode::create("self", &log);
    scene->addChild(node);
    int calls = 0;
    // The callback copies the raw pointer because node is already null when it runs. A RefPtr
    // stored there would let the node's own schedule keep it alive, and it would not be released
    // after removal.
    node->schedule(
        [&, raw = node.get()](float) {
            ++calls;
            if (calls == 2) {
                // The scene holds the last reference at this point, so whoever runs the callback
                // has to keep the node alive until it returns.
                raw->removeFromParent();
                // Still alive until the callback returns.
                EXPECT_EQ(raw->getParent(), nullptr);
                EXPECT_EQ(raw->getName(), "self");
            }
        },
        "tick");
    node = nullptr;  // only the scene owns it now
    runFrames(5);
    // Five frames ran, but the callback stopped with the second, the one that removed the node.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(log.back(), "self released");
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SceneGraphTest, AnUpdateMayRemoveItsNodeAndASibling)
{
    std::vector<std::string> log;
    class Remover : public Node {
    public:
        void update(float) override
        {
            ++updates;
            // The sibling may be released by its removal, so the pointer is cleared at once and
            // not used again.
            if (sibling != nullptr) {
                sibling->removeFromParent();
                sibling = nullptr;
            }
            removeFromParent();
        }
        Node* sibling = nullptr;
        int updates = 0;
    };
    RefPtr<Remover> remover = RefPtr<Remover>::adopt(new Remover());
    RefPtr<LoggedNode> sibling = LoggedNode::create("sibling", &log);
    remover->sibling = sibling.get();
    scene->addChild(remover);
    scene->addChild(sibling);
    // The sibling's tick is due in the same first frame. Its count stays 0 because this update
    // runs ahead of it and the removal drops the tick that was still waiting.
    remover->scheduleUpdate();
    int siblingCalls = 0;
    sibling->schedule([&](float) { ++siblingCalls; }, "tick");
    sibling = nullptr;
    runFrames(3);
    // The test still holds remover, so its counter can be read after it has left the scene. The
    // sibling was handed over to the scene and is gone.
    EXPECT_EQ(remover->updates, 1);
    EXPECT_EQ(siblingCalls, 0);  // removed before its turn in the same frame
    EXPECT_EQ(log.back(), "sibling released");
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SceneGraphTest, TreeChangesFromLifecycleCallbacksAreSafe)
{
    // On exit a node removes its sibling and adds a new child to the scene.
    class Meddler : public Node {
    public:
        void onExit() override
        {
            Node::onExit();
            // The parent is still set while a node exits. The siblings are therefore changed from
            // inside the parent's own removal, while it is still at work on its children.
            if (Node* parent = getParent()) {
                parent->removeChildByName("victim");
                parent->addChild(Node::create(), 0, "newcomer");
            }
        }
    };
    RefPtr<Node> holder = Node::create();
    scene->addChild(holder);
    holder->addChild(RefPtr<Meddler>::adopt(new Meddler()), 0, "meddler");
    holder->addChild(Node::create(), 0, "victim");
    holder->addChild(Node::create(), 0, "bystander");

    // The holder has the one reference to this node, so the node must survive its own onExit()
    // before it is let go.
    holder->removeChildByName("meddler");
    EXPECT_EQ(holder->getChildByName("victim"), nullptr);
    ASSERT_NE(holder->getChildByName("newcomer"), nullptr);
    EXPECT_TRUE(holder->getChildByName("newcomer")->isRunning());

    // The same from a whole-scene removal: every child exits once, none is left half-attached.
    holder->addChild(RefPtr<Meddler>::adopt(new Meddler()), 0, "meddler");
    holder->addChild(Node::create(), 0, "victim");
    // The meddler now takes out a child and adds another while the whole list is being emptied.
    // The loop leaves open whether a newcomer remains, but a child that does must be attached to
    // the holder, and neither "victim" nor "bystander" may be left.
    holder->removeAllChildren();
    for (const auto& c : holder->getChildren()) {
        EXPECT_EQ(c->getParent(), holder.get());
        EXPECT_EQ(c->getName(), "newcomer");
    }
}

TEST_F(SceneGraphTest, DrawingMayChangeTheTree)
{
    // A visit override that removes a later sibling and adds a child: the removed sibling is
    // not visited, nothing is visited twice, and the new child is drawn next frame.
    class Gardener : public Node {
    public:
        void visit(Renderer* r, const AffineTransform& t) override
        {
            // The node's own children are visited before the new one is added, which is why
            // "sprout" has to wait for the next frame.
            Node::visit(r, t);
            if (Node* parent = getParent(); parent != nullptr && !done) {
                // Limits the change to the first frame; without it each later visit would add
                // another child.
                done = true;
                parent->removeChildByName("later");
                addChild(Node::create(), 0, "sprout");
            }
        }
        bool done = false;
    };
    RefPtr<Gardener> gardener = RefPtr<Gardener>::adopt(new Gardener());
    // The lower z has this node visited before "later", so the removal happens while that sibling
    // is still waiting for its turn.
    scene->addChild(gardener, 0);
    RefPtr<Node> later = Node::create();
    scene->addChild(later, 1, "later");
    runFrames(1);
    // Still 0, so the removed sibling was not visited in that frame. The local reference is what
    // allows it to be asked.
    EXPECT_EQ(later->getDrawOrder(), 0u);
    EXPECT_EQ(later->getParent(), nullptr);
    runFrames(1);
    // The second frame reaches the new child. With z 0 it is drawn after its parent, so its number
    // is the higher one.
    EXPECT_GT(gardener->getChildByName("sprout")->getDrawOrder(), gardener->getDrawOrder());
}

}  // namespace
}  // namespace engine
