#include "engine/anim/animation_player.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "anim_test_support.hpp"
// Runners play rigs and run actions in one file: the two modules' names must not collide.
#include "engine/action/actions.hpp"
#include "engine/anim/animation_data_cache.hpp"
#include "engine/core/director.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/scene/scene.hpp"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class AnimationPlayerTest : public ::testing::Test {
protected:
    anim_test::FreshState m_state;
    RefPtr<AnimationPlayer> m_player = anim_test::makeSamplePlayer();

    // Runs the player in the running scene for `frames` frames of the engine's clock.
    void runFrames(int frames)
    {
        Director* director = Director::getInstance();
        if (!m_scene) {
            m_scene = Scene::create();
            m_scene->addChild(m_player);
            director->runWithScene(m_scene);
        }
        for (int i = 0; i < frames; ++i) {
            director->drawScene(nullptr, kFrame);
        }
    }

    PartPose pose(const char* part) const { return *m_player->getPartPose(part); }

    RefPtr<Scene> m_scene;
};

// Values between keys: linear keys blend, stepped keys hold until the next key, values before
// the first key take its value, after the last key the last one, and a value no key sets keeps
// the part's setup pose.
TEST_F(AnimationPlayerTest, InterpolatesLinearAndSteppedKeys)
{
    const RigAnimation* run = m_player->getData()->findAnimation("run/anime_1");
    ASSERT_TRUE(run);
    const AnimationData& data = *m_player->getData();
    auto at = [&](const char* part, double frame) {
        const auto index = size_t(data.findPart(part));
        return run->sample(index, frame, data.getParts()[index].setup);
    };
    const struct {
        const char* part;
        double frame;
        float bodyY;  // checked on "body" only
        float value;  // the value checked for the other parts
    } cases[] = {
        {"body", 0.0, 10.0f, 0}, {"body", 2.5, 15.0f, 0},  {"body", 5.0, 20.0f, 0},
        {"body", 7.5, 15.0f, 0}, {"body", 10.0, 10.0f, 0},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(at(c.part, c.frame).position.y, c.bodyY) << c.frame;
        EXPECT_FLOAT_EQ(at(c.part, c.frame).position.x, 0.0f) << c.frame;
    }
    const struct {
        double frame;
        float rotation;  // shoulder: linear -40 .. 40 over 10 frames
        float opacity;   // head: stepped 255 until 4, then linear 51 .. 255 until 8, then held
        bool visible;    // head: true until 8
    } keys[] = {
        {0.0, -40.0f, 255.0f, true}, {2.5, -20.0f, 255.0f, true}, {3.9, -8.8f, 255.0f, true},
        {4.0, -8.0f, 51.0f, true},   {6.0, 8.0f, 153.0f, true},   {7.9, 23.2f, 249.9f, true},
        {8.0, 24.0f, 255.0f, false}, {9.5, 36.0f, 255.0f, false},
    };
    for (const auto& k : keys) {
        EXPECT_NEAR(at("shoulder", k.frame).rotation, k.rotation, 1e-3) << k.frame;
        EXPECT_NEAR(at("head", k.frame).opacity, k.opacity, 1e-3) << k.frame;
        EXPECT_EQ(at("head", k.frame).visible, k.visible) << k.frame;
        // Scale has one key (frame 4): it holds from the start.
        EXPECT_EQ(at("head", k.frame).scale, Vec2(2, 1)) << k.frame;
        // The root has no keys in this animation: its setup pose.
        EXPECT_EQ(at("root", k.frame).position, Vec2(55, 0)) << k.frame;
        // The shoulder's visibility is not keyed: setup (hidden).
        EXPECT_FALSE(at("shoulder", k.frame).visible) << k.frame;
    }
}

TEST_F(AnimationPlayerTest, AdvancesWithTheFrameClockOnlyInTheRunningScene)
{
    ASSERT_TRUE(m_player->play("run/anime_1"));
    m_player->update(kFrame);  // by hand: time runs
    EXPECT_NEAR(m_player->getFrame(), 0.5, 1e-6);
    m_player->play("run/anime_1");

    // Outside the running scene the node is paused: the director's frames leave it alone.
    Director* director = Director::getInstance();
    RefPtr<Scene> scene = Scene::create();
    director->runWithScene(scene);
    director->drawScene(nullptr, kFrame);
    EXPECT_DOUBLE_EQ(m_player->getFrame(), 0.0);

    m_scene = scene;
    m_scene->addChild(m_player);
    runFrames(3);  // 30 fps at 60 frames a second: half a frame each
    EXPECT_NEAR(m_player->getFrame(), 1.5, 1e-6);
    EXPECT_NEAR(pose("body").position.y, 13.0f, 1e-4);

    // A 60 fps animation advances a whole frame each.
    ASSERT_TRUE(m_player->play("dash/anime_1"));
    runFrames(3);
    EXPECT_NEAR(m_player->getFrame(), 3.0, 1e-6);
}

// damage/anime_1 is 6 frames at 30 fps: 0.2 s, 12 frames of the engine.
TEST_F(AnimationPlayerTest, CountedLoopsEndOnTheirLastFrameAndCallBackOnce)
{
    const struct {
        int loops;
        int frames;
        bool playing;
        int ends;
        int loop;
    } cases[] = {
        {1, 11, true, 0, 0}, {1, 12, false, 1, 0},   {1, 40, false, 1, 0},
        {3, 24, true, 0, 2}, {3, 35, true, 0, 2},    {3, 36, false, 1, 2},
        {0, 12, true, 0, 1}, {0, 1000, true, 0, 83}, {-1, 600, true, 0, 50},
    };
    for (const auto& c : cases) {
        int ends = 0;
        m_player->setPlayEndCallback([&](AnimationPlayer& p) {
            ++ends;
            EXPECT_FALSE(p.isPlaying());
            EXPECT_EQ(p.getPlayPackName(), "");
        });
        ASSERT_TRUE(m_player->play("damage/anime_1", c.loops));
        runFrames(c.frames);
        EXPECT_EQ(m_player->isPlaying(), c.playing) << c.loops << " x, " << c.frames;
        EXPECT_EQ(ends, c.ends) << c.loops << " x, " << c.frames;
        EXPECT_EQ(m_player->getLoop(), c.loop) << c.loops << " x, " << c.frames;
        if (!c.playing) {
            EXPECT_DOUBLE_EQ(m_player->getFrame(), 6.0);  // holds the pose of its end
        }
    }
}

TEST_F(AnimationPlayerTest, TheEndCallbackMayPlayAgainOrRemoveThePlayer)
{
    m_player->setPlayEndCallback([](AnimationPlayer& p) { p.play("run/anime_1"); });
    ASSERT_TRUE(m_player->play("damage/anime_1", 1));
    runFrames(12);
    EXPECT_TRUE(m_player->isPlaying());
    EXPECT_EQ(m_player->getPlayName(), "run/anime_1");
    runFrames(2);
    EXPECT_NEAR(m_player->getFrame(), 1.0, 1e-6);

    // Removing itself from the scene from inside the callback: the player was retained.
    int ends = 0;
    m_player->setPlayEndCallback([&](AnimationPlayer& p) {
        ++ends;
        p.removeFromParent();
    });
    ASSERT_TRUE(m_player->play("damage/anime_1", 1));
    m_player = nullptr;  // the scene holds the only reference
    runFrames(13);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(m_scene->getChildrenCount(), 0u);
}

TEST_F(AnimationPlayerTest, StopPauseAndResume)
{
    int ends = 0;
    m_player->setPlayEndCallback([&](AnimationPlayer&) { ++ends; });
    ASSERT_TRUE(m_player->play("damage/anime_1", 1));
    runFrames(4);
    m_player->pauseAnimation();
    runFrames(30);  // past its end: paused time does not run
    EXPECT_TRUE(m_player->isPlaying());
    EXPECT_TRUE(m_player->isAnimationPaused());
    EXPECT_EQ(m_player->getPlayPackName(), "damage");
    EXPECT_NEAR(m_player->getFrame(), 2.0, 1e-6);
    m_player->resumeAnimation();
    runFrames(7);
    EXPECT_EQ(ends, 0);
    runFrames(1);
    EXPECT_EQ(ends, 1);

    // Stopped: the pose stays, no callback, no name.
    ASSERT_TRUE(m_player->play("run/anime_1", 1));
    runFrames(6);
    m_player->stop();
    runFrames(60);
    EXPECT_FALSE(m_player->isPlaying());
    EXPECT_EQ(m_player->getPlayPackName(), "");
    EXPECT_NEAR(m_player->getFrame(), 3.0, 1e-6);
    EXPECT_EQ(ends, 1);

    // A new play clears a pause.
    m_player->play("run/anime_1");
    m_player->pauseAnimation();
    m_player->play("dash/anime_1");
    EXPECT_FALSE(m_player->isAnimationPaused());
}

TEST_F(AnimationPlayerTest, NamesThePlayingPack)
{
    const struct {
        const char* play;
        bool found;
        const char* pack;
        const char* anime;
    } cases[] = {
        {"run/anime_1", true, "run", "anime_1"},
        {"dash/anime_1", true, "dash", "anime_1"},
        {"jump_2/anime_1", false, "", ""},  // not in the sample: nothing plays
        {"run", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_player->play(c.play), c.found) << c.play;
        EXPECT_EQ(m_player->getPlayPackName(), c.pack) << c.play;
        EXPECT_EQ(m_player->getPlayAnimeName(), c.anime) << c.play;
        EXPECT_EQ(m_player->isPlaying(), c.found) << c.play;
        Quad quad;
        // A name the data lacks shows nothing.
        EXPECT_EQ(m_player->computePartQuad("body", quad), c.found) << c.play;
    }
}

TEST_F(AnimationPlayerTest, SwapsATextureSlotOrOnePartsTexture)
{
    Texture* original = m_player->getPartTexture("body");
    ASSERT_TRUE(original);
    EXPECT_EQ(original, m_player->getPartTexture("head"));
    RefPtr<Texture> other = anim_test::makeSolidTexture(128, 128, {1, 2, 3, 255});
    RefPtr<Texture> face = anim_test::makeSolidTexture(32, 32, {4, 5, 6, 255});

    EXPECT_TRUE(m_player->setPartTexture("chara_0001_part", other));
    EXPECT_EQ(m_player->getPartTexture("body"), other.get());
    EXPECT_EQ(m_player->getPartTexture("arm"), other.get());
    EXPECT_EQ(m_player->getPartTexture("root"), nullptr);  // a bone draws nothing

    EXPECT_TRUE(m_player->setPartTexture("head", face));
    EXPECT_EQ(m_player->getPartTexture("head"), face.get());
    EXPECT_EQ(m_player->getPartTexture("body"), other.get());

    // The rectangle stays in texture pixels: the body's 32 x 64 of a 128 x 128 picture.
    Quad quad;
    ASSERT_TRUE(m_player->computePartQuad("body", quad));
    EXPECT_FLOAT_EQ(quad.topRight.texCoord.x, 0.25f);
    EXPECT_FLOAT_EQ(quad.bottomLeft.texCoord.y, 0.5f);

    EXPECT_FALSE(m_player->setPartTexture("chara_9999_part", other));
    EXPECT_TRUE(m_player->setPartTexture("chara_0001_part", nullptr));
    EXPECT_EQ(m_player->getPartTexture("body"), original);
    EXPECT_EQ(m_player->getPartTexture("head"), face.get());

    // Another player of the same data keeps the data's pictures.
    RefPtr<AnimationPlayer> second = AnimationPlayer::create("sample_chara");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getPartTexture("head"), original);

    // New data forgets the swaps.
    EXPECT_TRUE(m_player->setData("sample_chara.ssbp"));
    EXPECT_EQ(m_player->getPartTexture("head"), original);
}

// Where the parts land: through the parents' moves and turns, around their pivots, with the
// opacity multiplied down and visibility not inherited.
TEST_F(AnimationPlayerTest, PlacesPartsThroughTheirParents)
{
    m_player->setPosition(100, 50);
    Quad quad;
    // Setup pose: the body's bottom centre at root (55, 0) + (0, 10).
    ASSERT_TRUE(m_player->computePartQuad("body", quad));
    EXPECT_EQ(quad.bottomLeft.position, Vec2(139, 60));
    EXPECT_EQ(quad.topRight.position, Vec2(171, 124));
    EXPECT_EQ(quad.bottomLeft.texCoord, Vec2(0, 1));  // rect rows from the picture's top
    EXPECT_EQ(quad.topRight.texCoord, Vec2(0.5f, 0));
    ASSERT_TRUE(m_player->computePartQuad("head", quad));
    EXPECT_EQ(quad.bottomLeft.position, Vec2(139, 124));
    EXPECT_EQ(quad.topRight.texCoord, Vec2(1, 0));
    // The shoulder bone is hidden, its arm is not.
    ASSERT_TRUE(m_player->computePartQuad("arm", quad));
    EXPECT_EQ(quad.topLeft.position, Vec2(139, 116));

    // Frame 0 of the run: the shoulder turned 40 degrees anticlockwise swings the hanging arm's
    // lower end to the right.
    ASSERT_TRUE(m_player->play("run/anime_1"));
    ASSERT_TRUE(m_player->computePartQuad("arm", quad));
    const Vec2 lowerEnd = (quad.bottomLeft.position + quad.bottomRight.position) * 0.5f;
    const float turn = 40.0f * 3.14159265f / 180.0f;
    EXPECT_NEAR(lowerEnd.x, 155 + 32 * std::sin(turn), 1e-3);
    EXPECT_NEAR(lowerEnd.y, 116 - 32 * std::cos(turn), 1e-3);

    // At frame 4 the head's own opacity is 51; under a player at 128 it shows at 26. Its scale
    // (2, 1) widens it around its pivot.
    m_player->setOpacity(128);
    m_player->update(4.0f / 30.0f);
    ASSERT_TRUE(m_player->computePartQuad("head", quad));
    EXPECT_EQ(quad.bottomLeft.color.a, 26);
    EXPECT_NEAR(quad.bottomRight.position.x - quad.bottomLeft.position.x, 64.0f, 1e-3);

    // Mirrored player: the body flips around the player's origin.
    m_player->setScale(-1, 1);
    m_player->play("stand/anime_1");
    ASSERT_TRUE(m_player->computePartQuad("body", quad));
    EXPECT_EQ(quad.bottomLeft.position, Vec2(61, 60));
}

// The whole path to the screen: the parts' colours where the rig puts them, in draw order.
TEST_F(AnimationPlayerTest, DrawsTheRigOnScreen)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    RendererOptions options;
    options.widthPixels = 200;
    options.heightPixels = 200;
    std::unique_ptr<Renderer> renderer = Renderer::create(options);
    ASSERT_TRUE(renderer);
    renderer->setView({200, 200}, 1.0f, {0, 0});
    renderer->setClearColor({255, 255, 255, 255});
    m_player->setPosition(20, 20);
    ASSERT_TRUE(m_player->play("stand/anime_1"));
    renderer->beginFrame();
    m_player->visit(renderer.get(), AffineTransform::identity());
    const auto image = renderer->readPixels();
    renderer->endFrame();
    ASSERT_TRUE(image);
    // Body (59..91, 30..94), head (59..91, 94..126), arm (59..91, 54..86) drawn over the body.
    auto at = [&](int x, int y) { return image->pixelAt(x, 200 - 1 - y); };
    const struct {
        int x, y;
        Color4B expected;
    } checks[] = {
        {75, 40, anim_test::kBodyColor}, {75, 110, anim_test::kHeadColor},
        {75, 70, anim_test::kArmColor},  {61, 50, anim_test::kBodyColor},
        {75, 140, {255, 255, 255, 255}}, {40, 60, {255, 255, 255, 255}},
    };
    for (const auto& c : checks) {
        const Color4B got = at(c.x, c.y);
        EXPECT_NEAR(got.r, c.expected.r, 8) << c.x << "," << c.y;
        EXPECT_NEAR(got.g, c.expected.g, 8) << c.x << "," << c.y;
        EXPECT_NEAR(got.b, c.expected.b, 8) << c.x << "," << c.y;
    }
    EXPECT_EQ(renderer->getQuadCount(), 3);
    EXPECT_EQ(renderer->getGeometryCallCount(), 1);  // one texture: one batch
}

}  // namespace
}  // namespace engine
