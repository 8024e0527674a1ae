/*
 * Checks which animation the preview picks and what the scene built around it holds. The choice is
 * tested on parsed data alone, with no scene. Building a scene goes through AnimationDataCache
 * instead, so the data set has to be registered there before createScene is asked for it by name.
 * The players are then found by type among the scene's direct children, and their order tells the
 * figure from the strip.
 */
#include "engine/anim/animation_preview.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim_test_support.hpp"
#include "engine/anim/animation_data_cache.hpp"
#include "engine/anim/animation_player.hpp"

namespace engine {
namespace {

TEST(AnimationPreview, ChoosesTheRunUnlessAskedOtherwise)
{
    RefPtr<AnimationData> sample =
        anim_test::parseOrFail(anim_test::readFixture("animations/sample_chara.json"));
    RefPtr<AnimationData> noRun =
        anim_test::parseOrFail(R"({"textures": {}, "parts": [{"name": "a"}],
        "animations": {"stand/anime_1": {"frames": 1}, "jump/anime_1": {"frames": 1}}})");
    RefPtr<AnimationData> none =
        anim_test::parseOrFail(R"({"textures": {}, "parts": [{"name": "a"}], "animations": {}})");
    // The case table below takes raw pointers out of these three, so a failed parse has to stop
    // the test here.
    ASSERT_TRUE(sample && noRun && none);
    // An empty request means the caller has no preference; a request the data does not hold gives
    // an empty name rather than falling back to another animation.
    const struct {
        const AnimationData* data;
        const char* requested;
        const char* chosen;
    } cases[] = {
        {sample.get(), "", "run/anime_1"},
        {sample.get(), "dash/anime_1", "dash/anime_1"},
        {sample.get(), "fly/anime_1", ""},
        {noRun.get(), "", "stand/anime_1"},  // the first
        {none.get(), "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnimationPreview::chooseAnimation(*c.data, c.requested), c.chosen) << c.requested;
    }
}

// The figure plays; the strip's poses hold even steps through the animation.
TEST(AnimationPreview, HoldsTheStripsPosesAtEvenSteps)
{
    anim_test::FreshState state;
    ASSERT_TRUE(AnimationDataCache::getInstance()->registerData("sample_chara.ssbp"));
    AnimationPreviewOptions options;
    options.dataName = "sample_chara";
    std::string error;
    RefPtr<Scene> scene = AnimationPreview::createScene(options, &error);
    ASSERT_TRUE(scene) << error;
    std::vector<const AnimationPlayer*> players;
    for (const RefPtr<Node>& child : scene->getChildren()) {
        if (const auto* player = dynamic_cast<const AnimationPlayer*>(child.get())) {
            players.push_back(player);
        }
    }
    // The figure comes first among the children, so strip pose i is players[i + 1].
    ASSERT_EQ(players.size(), 1u + AnimationPreview::kStripPoses);
    EXPECT_FALSE(players[0]->isAnimationPaused());
    EXPECT_EQ(players[0]->getPlayName(), "run/anime_1");
    EXPECT_FLOAT_EQ(players[0]->getScale(), AnimationPreview::kFigureScale);
    for (int i = 0; i < AnimationPreview::kStripPoses; ++i) {
        EXPECT_TRUE(players[size_t(i) + 1]->isAnimationPaused());
        // Pose 3, for instance, holds frame 10.0 * 3 / 8 = 3.75: poses may rest between whole
        // frames.
        EXPECT_NEAR(players[size_t(i) + 1]->getFrame(), 10.0 * i / 8, 1e-4) << i;
    }

    options.dataName = "missing";
    EXPECT_FALSE(AnimationPreview::createScene(options, &error));
    EXPECT_EQ(error, "no animation data set named missing");
}

}  // namespace
}  // namespace engine
