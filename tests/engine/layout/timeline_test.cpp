#include "engine/layout/timeline.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/layout/layout_reader.hpp"
#include "engine/layout/node_search.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/ui/image_view.hpp"
#include "layout_test_support.hpp"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A count-down like layout: a title that moves, a number whose frame changes, a flag that
// blinks, a range for the loop.
const char* const kCountDown = R"({
  "root": {"type": "Node", "name": "CountDownLayer", "children": [
    {"type": "Node", "name": "title", "position": [0, 0]},
    {"type": "Sprite", "name": "number", "picture": {"frame": "count_3.png"}},
    {"type": "ImageView", "name": "face", "picture": {"frame": "count_3.png"}},
    {"type": "Node", "name": "flag", "children": [{"type": "Node", "name": "title"}]}
  ]},
  "timelines": {"default": {
    "fps": 60, "duration": 120,
    "ranges": {"loop_animation": [30, 59], "intro": [0, 29]},
    "tracks": {
      "title": {
        "position": [{"frame": 0, "value": [0, 0]}, {"frame": 30, "value": [300, 60]}],
        "opacity": [{"frame": 0, "value": 0, "ease": "easeIn"}, {"frame": 20, "value": 255}]
      },
      "flag/title": {
        "rotation": [{"frame": 10, "value": 90, "ease": "constant"}, {"frame": 20, "value": 180}]
      },
      "flag": {
        "visible": [{"frame": 0, "value": true}, {"frame": 40, "value": false},
                    {"frame": 50, "value": true}],
        "scale": [{"frame": 0, "value": 1, "ease": "easeOut"}, {"frame": 60, "value": [2, 3]}],
        "color": [{"frame": 0, "value": [255, 255, 255]}, {"frame": 100, "value": [55, 155, 55]}]
      },
      "number": {
        "frame": [{"frame": 0, "value": {"frame": "count_3.png"}},
                  {"frame": 60, "value": {"frame": "count_2.png"}},
                  {"frame": 90, "value": {"frame": "count_1.png"}}]
      },
      "face": {
        "frame": [{"frame": 0, "value": {"frame": "count_3.png"}},
                  {"frame": 60, "value": {"frame": "count_2.png"}}]
      },
      "nobody": {"position": [{"frame": 0, "value": [5, 5]}]}
    }
  }}
})";

class TimelineTest : public test::LayoutFixture {
protected:
    void SetUp() override
    {
        LayoutFixture::SetUp();
        for (const char* name : {"count_1.png", "count_2.png", "count_3.png"}) {
            test::registerFrame(name, 40, 40, {255, 255, 255, 255});
        }
        m_root = LayoutReader::createNodeFromString(kCountDown);
        m_timeline = LayoutReader::createTimelineFromString(kCountDown);
        ASSERT_TRUE(m_root);
        ASSERT_TRUE(m_timeline);
        m_title = findDescendantByName(m_root, "title");
        m_innerTitle = findNodeByPath(m_root, "flag/title");
        m_flag = findDescendantByName(m_root, "flag");
        m_number = findDescendantAs<Sprite>(m_root, "number");
        m_face = findDescendantAs<ImageView>(m_root, "face");
    }

    void stepFrames(int count, float dt = kFrame)
    {
        for (int i = 0; i < count; ++i) {
            m_timeline->step(dt);
        }
    }

    static SpriteFrame* frameNamed(const char* name)
    {
        return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }

    RefPtr<Node> m_root;
    RefPtr<Timeline> m_timeline;
    Node* m_title = nullptr;
    Node* m_innerTitle = nullptr;
    Node* m_flag = nullptr;
    Sprite* m_number = nullptr;
    ImageView* m_face = nullptr;
};

TEST_F(TimelineTest, KeysInterpolateAtExactFrames)
{
    const struct {
        int frame;
        Vec2 position;
        uint8_t opacity;  // 255 t^2 over frames 0..20, rounded
        float innerRotation;
        bool flagVisible;
        const char* number;
    } cases[] = {
        {0, {0, 0}, 0, 90, true, "count_3.png"},
        {1, {10, 2}, 1, 90, true, "count_3.png"},
        {10, {100, 20}, 64, 90, true, "count_3.png"},
        {15, {150, 30}, 143, 90, true, "count_3.png"},
        {19, {190, 38}, 230, 90, true, "count_3.png"},
        {20, {200, 40}, 255, 180, true, "count_3.png"},
        {30, {300, 60}, 255, 180, true, "count_3.png"},
        {39, {300, 60}, 255, 180, true, "count_3.png"},
        {40, {300, 60}, 255, 180, false, "count_3.png"},
        {49, {300, 60}, 255, 180, false, "count_3.png"},
        {50, {300, 60}, 255, 180, true, "count_3.png"},
        {59, {300, 60}, 255, 180, true, "count_3.png"},
        {60, {300, 60}, 255, 180, true, "count_2.png"},
        {89, {300, 60}, 255, 180, true, "count_2.png"},
        {90, {300, 60}, 255, 180, true, "count_1.png"},
        {119, {300, 60}, 255, 180, true, "count_1.png"},
    };
    m_timeline->startWithTarget(m_root);
    for (const auto& c : cases) {
        m_timeline->gotoFrameAndPause(c.frame);
        EXPECT_NEAR(m_title->getPositionX(), c.position.x, 1e-4) << c.frame;
        EXPECT_NEAR(m_title->getPositionY(), c.position.y, 1e-4) << c.frame;
        EXPECT_EQ(m_title->getOpacity(), c.opacity) << c.frame;
        EXPECT_FLOAT_EQ(m_innerTitle->getRotation(), c.innerRotation) << c.frame;
        EXPECT_EQ(m_flag->isVisible(), c.flagVisible) << c.frame;
        EXPECT_EQ(m_number->getSpriteFrame(), frameNamed(c.number)) << c.frame;
        // Scale eases out from 1 to (2, 3) over frames 0..60; colour falls linearly to frame 100.
        const float t = std::min(1.0f, float(c.frame) / 60.0f);
        const float e = 1.0f - (1.0f - t) * (1.0f - t);
        EXPECT_NEAR(m_flag->getScaleX(), 1 + e, 1e-5) << c.frame;
        EXPECT_NEAR(m_flag->getScaleY(), 1 + 2 * e, 1e-5) << c.frame;
        const int fall = std::min(c.frame, 100);
        EXPECT_EQ(m_flag->getColor(),
                  (Color3B{uint8_t(255 - 2 * fall), uint8_t(255 - fall), uint8_t(255 - 2 * fall)}))
            << c.frame;
    }
}

TEST_F(TimelineTest, EasesShapeTheWayBetweenKeys)
{
    const struct {
        KeyEase ease;
        float atQuarter;
        float atHalf;
    } cases[] = {
        {KeyEase::Constant, 0, 0},
        {KeyEase::Linear, 0.25f, 0.5f},
        {KeyEase::EaseIn, 0.0625f, 0.25f},
        {KeyEase::EaseOut, 0.4375f, 0.75f},
        {KeyEase::EaseInOut, 0.125f, 0.5f},
        {KeyEase::SineIn, 1 - std::cos(0.125f * 3.14159265f), 1 - std::cos(0.25f * 3.14159265f)},
        {KeyEase::SineOut, std::sin(0.125f * 3.14159265f), std::sin(0.25f * 3.14159265f)},
        {KeyEase::SineInOut, 0.5f * (1 - std::cos(0.25f * 3.14159265f)), 0.5f},
    };
    for (const auto& c : cases) {
        TimelineTrack track;
        track.property = TimelineProperty::Rotation;
        track.keys = {{0, {0, 0, 0}, {}, c.ease}, {40, {100, 0, 0}, {}, KeyEase::Linear}};
        EXPECT_NEAR(track.valueAt(10)[0], 100 * c.atQuarter, 1e-3) << int(c.ease);
        EXPECT_NEAR(track.valueAt(20)[0], 100 * c.atHalf, 1e-3) << int(c.ease);
        EXPECT_FLOAT_EQ(track.valueAt(40)[0], 100) << int(c.ease);
        EXPECT_FLOAT_EQ(track.valueAt(-5)[0], 0) << int(c.ease);
        EXPECT_FLOAT_EQ(track.valueAt(500)[0], 100) << int(c.ease);
    }
}

TEST_F(TimelineTest, PlaysOnceOrLoopsWithTheLastFrameCallback)
{
    const struct {
        const char* what;
        int start, end;
        bool loop;
        int steps;
        std::vector<int> frames;  // after each step
        int lastFrameCalls;
        bool playingAfter;
    } cases[] = {
        {"once", 0, 3, false, 5, {1, 2, 3, 3, 3}, 1, false},
        {"loop", 0, 2, true, 7, {1, 2, 0, 1, 2, 0, 1}, 2, true},
        {"loop from the middle", 5, 7, true, 4, {6, 7, 5, 6}, 1, true},
        {"a single frame, once", 9, 9, false, 2, {9, 9}, 1, false},
        {"a single frame, looping", 9, 9, true, 3, {9, 9, 9}, 3, true},
    };
    for (const auto& c : cases) {
        restart();
        int calls = 0;
        m_timeline->setLastFrameCallback([&calls] { ++calls; });
        m_timeline->startWithTarget(m_root);
        m_timeline->gotoFrameAndPlay(c.start, c.end, c.loop);
        EXPECT_EQ(m_timeline->getCurrentFrame(), c.start) << c.what;
        std::vector<int> frames;
        for (int i = 0; i < c.steps; ++i) {
            m_timeline->step(kFrame);
            frames.push_back(m_timeline->getCurrentFrame());
        }
        EXPECT_EQ(frames, c.frames) << c.what;
        EXPECT_EQ(calls, c.lastFrameCalls) << c.what;
        EXPECT_EQ(m_timeline->isPlaying(), c.playingAfter) << c.what;
    }
}

TEST_F(TimelineTest, ANamedRangeLoopsOverItsFramesOnly)
{
    int loops = 0;
    m_timeline->setLastFrameCallback([&loops] { ++loops; });
    m_root->runAction(m_timeline);
    EXPECT_FALSE(m_timeline->play("no_such_range", true));
    ASSERT_TRUE(m_timeline->play("loop_animation", true));
    EXPECT_EQ(m_timeline->getStartFrame(), 30);
    EXPECT_EQ(m_timeline->getEndFrame(), 59);
    // The node is not in the running scene until added: nothing moves meanwhile.
    frame(10);
    EXPECT_EQ(m_timeline->getCurrentFrame(), 30);
    m_scene->addChild(m_root);
    frame(29);
    EXPECT_EQ(m_timeline->getCurrentFrame(), 59);
    EXPECT_EQ(loops, 1);
    frame();
    EXPECT_EQ(m_timeline->getCurrentFrame(), 30);
    frame(30 * 3);
    EXPECT_EQ(m_timeline->getCurrentFrame(), 30);
    EXPECT_EQ(loops, 4);
    // Never frames outside the range: the flag (hidden from 40 to 49) blinks each loop.
    frame(10);
    EXPECT_FALSE(m_flag->isVisible());
    frame(10);
    EXPECT_TRUE(m_flag->isVisible());
}

TEST_F(TimelineTest, APausedTimelineAdvancesOnlyWhenSteppedByHand)
{
    // The count-down pattern: run on the node, pause at once; each game step resumes, steps
    // by the game's own increment and pauses again.
    m_scene->addChild(m_root);
    m_root->runAction(m_timeline);
    m_timeline->gotoFrameAndPlay(0, false);
    m_timeline->pause();
    frame(30);
    EXPECT_EQ(m_timeline->getCurrentFrame(), 0);
    const struct {
        float dt;
        int frame;
    } steps[] = {
        {kFrame, 1}, {kFrame, 2}, {0, 2}, {2.5f * kFrame, 4}, {kFrame / 2, 5}, {10 * kFrame, 15},
    };
    for (const auto& s : steps) {
        m_timeline->resume();
        m_timeline->step(s.dt);
        m_timeline->pause();
        frame();
        EXPECT_EQ(m_timeline->getCurrentFrame(), s.frame) << s.dt;
        EXPECT_NEAR(m_title->getPositionX(), 10.0f * float(s.frame), 1e-4) << s.dt;
    }
}

TEST_F(TimelineTest, FrameTimesRoundedDownStillAdvanceOnTheirFrame)
{
    m_timeline->startWithTarget(m_root);
    m_timeline->gotoFrameAndPlay(0, false);
    stepFrames(30, 0.0166666f);
    EXPECT_EQ(m_timeline->getCurrentFrame(), 30);
    // Twice the speed: two frames a step.
    m_timeline->setTimeSpeed(2);
    stepFrames(5);
    EXPECT_EQ(m_timeline->getCurrentFrame(), 40);
}

TEST_F(TimelineTest, OnlyChangedValuesAreSetSoTheGameCanMoveANodeBetweenKeys)
{
    m_timeline->startWithTarget(m_root);
    m_timeline->gotoFrameAndPlay(30, false);  // the title holds (300, 60) from here on
    m_title->setPosition(5, 5);
    m_flag->setVisible(false);  // the timeline shows it again only at its next key (40: hide)
    stepFrames(5);
    EXPECT_EQ(m_title->getPosition(), Vec2(5, 5));
    EXPECT_FALSE(m_flag->isVisible());
    stepFrames(15);  // frame 50: shown by its key
    EXPECT_TRUE(m_flag->isVisible());
    // Going to a frame sets everything again.
    m_timeline->setCurrentFrame(31);
    EXPECT_EQ(m_title->getPosition(), Vec2(300, 60));
}

TEST_F(TimelineTest, ATimelineLeavesItsNodesAloneUntilPlayed)
{
    m_title->setPosition(7, 7);
    m_root->runAction(m_timeline);
    m_scene->addChild(m_root);
    frame(10);
    EXPECT_EQ(m_title->getPosition(), Vec2(7, 7));
    EXPECT_FALSE(m_timeline->isPlaying());
    // Missing nodes ("nobody") are skipped without harm.
    m_timeline->gotoFrameAndPlay(0, true);
    EXPECT_EQ(m_title->getPosition(), Vec2(0, 0));
    frame(10);
    EXPECT_EQ(m_title->getPosition(), Vec2(100, 20));
}

TEST_F(TimelineTest, SpriteFrameKeysChangeSpritesAndImageViews)
{
    m_timeline->startWithTarget(m_root);
    m_timeline->gotoFrameAndPlay(58, false);
    EXPECT_EQ(m_face->getSpriteFrame(), frameNamed("count_3.png"));
    stepFrames(2);
    EXPECT_EQ(m_number->getSpriteFrame(), frameNamed("count_2.png"));
    EXPECT_EQ(m_face->getSpriteFrame(), frameNamed("count_2.png"));
}

TEST_F(TimelineTest, AnAnimatedRootLetsTheTimelineRunOnAnotherNode)
{
    // Run on the screen layer, animating the layout it holds.
    RefPtr<Node> layer = Node::create();
    layer->addChild(m_root);
    m_scene->addChild(layer);
    m_timeline->setAnimatedRoot(m_root);
    layer->runAction(m_timeline);
    m_timeline->gotoFrameAndPlay(0, false);
    frame(15);
    EXPECT_EQ(m_title->getPosition(), Vec2(150, 30));
    EXPECT_EQ(m_timeline->getTarget(), layer.get());
    // Stopping it on the layer lets the nodes go.
    layer->stopAction(m_timeline);
    EXPECT_EQ(m_timeline->getTrackNode(0), nullptr);
    frame(15);
    EXPECT_EQ(m_title->getPosition(), Vec2(150, 30));
}

TEST_F(TimelineTest, TheLastFrameCallbackMayRemoveTheAnimatedNode)
{
    // The start animation: played once, and at its last frame the node goes away.
    m_scene->addChild(m_root, 2, "ReadyGoLayer.csb");
    m_root->runAction(m_timeline);
    m_timeline->play("intro", false);
    int calls = 0;
    Node* root = m_root.get();
    m_timeline->setLastFrameCallback([&calls, root] {
        ++calls;
        root->removeFromParent();
    });
    m_root = nullptr;
    frame(40);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(m_scene->getChildByName("ReadyGoLayer.csb"), nullptr);
    EXPECT_EQ(m_timeline->getTarget(), nullptr);
}

TEST_F(TimelineTest, ClonesShareTheDataButNotThePlay)
{
    RefPtr<Timeline> copy = cloneAction(*m_timeline);
    ASSERT_TRUE(copy);
    EXPECT_EQ(&copy->getData(), &m_timeline->getData());
    m_timeline->startWithTarget(m_root);
    m_timeline->gotoFrameAndPlay(10, true);
    EXPECT_EQ(copy->getCurrentFrame(), 0);
    EXPECT_FALSE(copy->isPlaying());
}

}  // namespace
}  // namespace engine
