/*
 * Steps Animate actions by hand on one sprite and checks which sprite frame it shows at chosen
 * frame numbers. The fixture cuts the frames from one texture, and the tests compare frame
 * pointers, not pixels. Most tests build their animation with abc() and walk it with
 * expectFrames(), paying most attention to the frames just before and after a change.
 */
#include "engine/action/animate.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/action/composite_actions.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/texture.hpp"
#include "tests/engine/action/action_test_support.hpp"

namespace engine::test {
namespace {

// Four 2×2 pictures side by side: the original frame O and the animation's A, B, C.
class AnimateTest : public DirectorTest {
protected:
    void SetUp() override
    {
        // Four bytes for each of 8 × 2 pixels, all 255. The pictures may look alike because the
        // frames are told apart by pointer.
        std::vector<uint8_t> pixels(size_t{8} * 2 * 4, 255);
        m_texture = Texture::createWithPixels(pixels.data(), 8, 2);
        ASSERT_TRUE(m_texture);
        for (int i = 0; i < 4; ++i) {
            m_frames[size_t(i)] = SpriteFrame::create(m_texture, Rect(float(2 * i), 0, 2, 2));
            ASSERT_TRUE(m_frames[size_t(i)]);
        }
        m_sprite = Sprite::createWithSpriteFrame(original());
        ASSERT_TRUE(m_sprite);
    }
    // The name test puts frames into the shared cache, so it is reset here as well to keep them
    // out of later tests.
    void TearDown() override
    {
        engine::ServiceRegistry::resetForTests<SpriteFrameCache>();
        DirectorTest::TearDown();
    }

    SpriteFrame* original() const { return m_frames[0].get(); }
    // Accepts 'A' to 'C', which map to indices 1 to 3; the index is not checked.
    SpriteFrame* frame(char name) const
    {
        const int index = name - 'A' + 1;  // after the original
        return m_frames[size_t(index)].get();
    }
    // A delay of 0.15 s is 9 frames, so one loop takes 27 frames and two take 54.
    RefPtr<Animation> abc(unsigned loops, bool restore) const
    {
        auto animation = Animation::create({m_frames[1], m_frames[2], m_frames[3]}, 0.15f, loops);
        animation->setRestoreOriginalFrame(restore);
        return animation;
    }
    // The frame shown after each of the frames listed (1-based, increasing).
    void expectFrames(Action& action, const std::vector<std::pair<int, SpriteFrame*>>& expected)
    {
        // Counting starts at 0 on each call, so the action must be started but not yet stepped for
        // the listed numbers to be true frame numbers.
        int frame = 0;
        for (const auto& [at, shown] : expected) {
            while (frame < at) {
                ++frame;
                action.step(kFrame);
            }
            EXPECT_EQ(m_sprite->getSpriteFrame(), shown) << "frame " << at;
        }
    }

    RefPtr<Texture> m_texture;
    std::array<RefPtr<SpriteFrame>, 4> m_frames;
    RefPtr<Sprite> m_sprite;
};

// A picture changes on the frame that completes its delay: A shows through frame 8, B from 9 and C
// from 18. Frame 27 ends the action with C still shown.
TEST_F(AnimateTest, ShowsEachFrameForItsDelay)
{
    auto animate = Animate::create(abc(1, false));
    EXPECT_NEAR(animate->getDuration(), 0.45f, 1e-6f);
    animate->startWithTarget(m_sprite);
    EXPECT_EQ(m_sprite->getSpriteFrame(), original()) << "nothing changes before the first step";
    expectFrames(*animate, {{1, frame('A')},
                            {8, frame('A')},
                            {9, frame('B')},
                            {17, frame('B')},
                            {18, frame('C')},
                            {26, frame('C')},
                            {27, frame('C')}});
    EXPECT_TRUE(animate->isDone());
    animate->stop();
    EXPECT_EQ(m_sprite->getSpriteFrame(), frame('C')) << "keeps the last frame";
}

TEST_F(AnimateTest, RestoresTheOriginalFrameWhenItEnds)
{
    auto animate = Animate::create(abc(1, true));
    animate->startWithTarget(m_sprite);
    // The original comes back on the final step itself, before any call to stop().
    expectFrames(*animate, {{26, frame('C')}, {27, original()}});
    EXPECT_TRUE(animate->isDone());
}

TEST_F(AnimateTest, LoopsOfTheAnimation)
{
    auto animate = Animate::create(abc(2, true));
    EXPECT_NEAR(animate->getDuration(), 0.9f, 1e-6f);
    animate->startWithTarget(m_sprite);
    // The original does not appear between loops: frame 27 goes straight from C to A, and the
    // restore waits for the end of the second loop at 54.
    expectFrames(*animate, {{26, frame('C')},
                            {27, frame('A')},
                            {35, frame('A')},
                            {36, frame('B')},
                            {53, frame('C')},
                            {54, original()}});
    EXPECT_TRUE(animate->isDone());
}

TEST_F(AnimateTest, StoppedEarlyRestoresOnlyWhenAsked)
{
    for (bool restore : {true, false}) {
        auto animate = Animate::create(abc(1, restore));
        // Puts the original back so that both passes start from the same picture, whatever the
        // previous one left. Frame 10 then falls inside B, which covers 9 to 17.
        m_sprite->setSpriteFrame(m_frames[0]);
        animate->startWithTarget(m_sprite);
        expectFrames(*animate, {{10, frame('B')}});
        animate->stop();
        EXPECT_EQ(m_sprite->getSpriteFrame(), restore ? original() : frame('B')) << restore;
    }
}

TEST_F(AnimateTest, RepeatedForeverStartsEveryLoopFromTheFirstFrame)
{
    auto forever = RepeatForever::create(Animate::create(abc(1, true)));
    forever->startWithTarget(m_sprite);
    // Although the animation restores the original at its end, the next loop begins within the
    // same step, so frames 27 and 54 show A. B follows 9 frames later, at 36 and 63.
    expectFrames(*forever, {{26, frame('C')},
                            {27, frame('A')},
                            {36, frame('B')},
                            {54, frame('A')},
                            {62, frame('A')},
                            {63, frame('B')}});
    // Stopping the repeat in its third loop also stops the animation inside. It still restores the
    // sprite's first picture, so restarting has not replaced the remembered original with a
    // picture of the animation.
    forever->stop();
    EXPECT_EQ(m_sprite->getSpriteFrame(), original());
}

TEST_F(AnimateTest, AnimationFromFrameNames)
{
    SpriteFrameCache::getInstance()->addSpriteFrame(m_frames[1], "aura_1_1.png");
    SpriteFrameCache::getInstance()->addSpriteFrame(m_frames[2], "aura_1_2.png");
    auto animation = Animation::createWithSpriteFrameNames({"aura_1_1.png", "aura_1_2.png"}, 0.15f);
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->getFrames().size(), 2u);
    EXPECT_EQ(animation->getFrames()[1].get(), frame('B'));
    // One unknown name makes the whole creation fail instead of giving a shorter animation.
    EXPECT_FALSE(Animation::createWithSpriteFrameNames({"aura_1_1.png", "missing.png"}, 0.15f));
}

}  // namespace
}  // namespace engine::test
