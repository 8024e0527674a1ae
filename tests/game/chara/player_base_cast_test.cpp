// The runners on the generated cast: every character with a part texture finds its data set, the
// slot its texture goes into and every animation the model plays; and a boy and a girl drawn at
// the run's zoom with their gauges, kept in build/test-output for review.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>

#include "engine/anim/animation_data.hpp"
#include "engine/anim/animation_data_cache.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/scene/layer_color.hpp"
#include "game/chara/player_base.hpp"
#include "game/run/game_manager.hpp"
#include "tests/game/chara/player_base_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using runner_test::RunnerTest;

// The cast's data sets, not the fixture's.
class CastRunnerTest : public RunnerTest {
protected:
    void SetUp() override
    {
        // The reset comes after the base set-up, so that data sets the fixture put into the cache
        // are gone before a test creates a runner.
        RunnerTest::SetUp();
        engine::ServiceRegistry::resetForTests<engine::AnimationDataCache>();
    }
};

// The ids are read from the picture file names, so a new character joins the tests once its
// picture is built: chara_3004_part.png gives 3004. The set keeps them in ascending order. A
// missing folder makes the iterator throw rather than give an empty set.
std::set<int> castCharacterIds()
{
    std::set<int> ids;
    const std::regex name(R"(chara_(\d{4})_part\.png)");
    const fs::path folder = fs::path(PLIMBO_CONTENT_DIR) / "characters";
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::smatch m;
        const std::string file = entry.path().filename().string();
        // The whole name has to match, so a longer number or a further suffix is passed over. The
        // match refers into the string it searched, which is why the name is held in a variable.
        if (std::regex_match(file, m, name)) {
            ids.insert(std::stoi(m[1].str()));
        }
    }
    return ids;
}

TEST_F(CastRunnerTest, EveryCharacterHasItsDataSlotAndAnimations)
{
    const std::set<int> ids = castCharacterIds();
    // Without a lower bound, an empty folder would let the loop below pass with nothing checked.
    ASSERT_GE(ids.size(), 30u) << "build the content target";
    const char* animations[] = {"stand/anime_1",  "run/anime_1",  "tired/anime_1",
                                "dash/anime_1",   "jump/anime_1", "jump_2/anime_1",
                                "damage/anime_1", "fall/anime_1", "landing/anime_1"};
    for (int id : ids) {
        auto runner = PlayerBase::createPlayer(1, id, false);
        ASSERT_TRUE(runner) << id;
        const engine::AnimationData* data = runner->getPlayerSprite()->getData();
        ASSERT_NE(data, nullptr) << id << ": " << runner->getCharaSsbpFileName();
        const std::string slot = PlayerBase::creationPartNameFor(id);
        // A slot is an index and 0 is a valid one, so the test is for not negative rather than for
        // not zero.
        EXPECT_GE(data->findTexture(slot), 0) << id << ": no slot " << slot;
        // The character's own picture went into that slot.
        engine::Texture* own =
            engine::TextureCache::getInstance()->getTextureForKey(runner->getCharaPngFileName());
        ASSERT_NE(own, nullptr) << id;
        bool shown = false;
        // Parts refer to their texture by slot index, and several can share one. One part showing
        // this very texture object is enough here.
        for (const engine::AnimationPart& part : data->getParts()) {
            if (part.texture == data->findTexture(slot)) {
                shown = shown || runner->getPlayerSprite()->getPartTexture(part.name) == own;
            }
        }
        EXPECT_TRUE(shown) << id;
        for (const char* animation : animations) {
            EXPECT_NE(data->findAnimation(animation), nullptr) << id << ": " << animation;
        }
    }
}

// The stage select's runner takes each stage's boy in the boys' slot.
TEST_F(CastRunnerTest, ChangeTextureSwapsTheBoysSlot)
{
    auto runner = PlayerBase::createPlayer(1, 1, false);
    ASSERT_TRUE(runner);
    // Character 1 is created with its picture in chara_0001_part, and 100 is changed in that same
    // slot, so the swap needs no other slot name.
    runner->changeTexture(100);
    EXPECT_EQ(runner->getCharaId(), 100);
    const engine::AnimationData* data = runner->getPlayerSprite()->getData();
    ASSERT_NE(data, nullptr);
    engine::Texture* other =
        engine::TextureCache::getInstance()->getTextureForKey("chara_0100_part.png");
    ASSERT_NE(other, nullptr);
    // The count proves that the loop met a part in the slot; with none, the checks inside would
    // never run.
    int swapped = 0;
    for (const engine::AnimationPart& part : data->getParts()) {
        if (part.texture == data->findTexture("chara_0001_part")) {
            EXPECT_EQ(runner->getPlayerSprite()->getPartTexture(part.name), other) << part.name;
            ++swapped;
        }
    }
    EXPECT_GT(swapped, 0);
}

class CastScreenshot : public CastRunnerTest {
protected:
    void SetUp() override
    {
        // The last argument 0 keeps a driver already set in the environment. SDL reads the
        // variable when its video starts, so it must be set before the renderer is made.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        CastRunnerTest::SetUp();
        m_renderer = runner_test::makeScreenshotRenderer();
        ASSERT_TRUE(m_renderer) << "no headless renderer";
    }
    void TearDown() override
    {
        // The scene goes first, while the renderer still exists.
        CastRunnerTest::TearDown();
        m_renderer.reset();
    }

    std::unique_ptr<engine::Renderer> m_renderer;
};

TEST_F(CastScreenshot, ABoyAndAGirlWithTheirGauges)
{
    m_scene->addChild(engine::LayerColor::create({255, 236, 244, 255}), -1);
    auto zoom = engine::Node::create();
    zoom->setScale(runner_test::kRunScale);
    m_scene->addChild(zoom);
    GameManager::getInstance()->setStatus(GameManager::Status::Prepare);  // nothing moves
    const struct {
        int charaId;
        float x, stamina;
    } runners[] = {{1, 300, 5.5f}, {3004, 800, 9.0f}};
    for (const auto& r : runners) {
        auto runner = PlayerBase::createPlayer(0, r.charaId, true);
        ASSERT_TRUE(runner);
        setUpRunner(*runner, true);
        // The runner is taken from its first parent without cleanup, which would stop its actions
        // and schedules, and then hung under the zoomed node.
        runner->removeFromParentAndCleanup(false);
        zoom->addChild(runner);
        runner->getPlayerSprite()->setPosition(r.x, 250);
        runner->setMaxStamina(12.4f);
        // At two units a bar, 5.5 fills two bars and 75 % of the third; 9.0 fills four and half of
        // the fifth.
        runner->setStamina(r.stamina);
        runner->startAnimationRun();
    }
    engine::Director* director = engine::Director::getInstance();
    bool saved = false;
    for (int i = 0; i < 12; ++i) {
        m_renderer->setViewFromDirector();
        m_renderer->beginFrame();
        director->drawScene(m_renderer.get(), runner_test::kFrame);
        // The picture is taken on the twelfth frame, after drawing and before the frame ends, so
        // the run animation is already under way.
        if (i == 11) {
            saved = m_renderer->saveScreenshot(std::string(PLIMBO_BINARY_DIR) +
                                               "/test-output/runners_with_gauges.png");
        }
        m_renderer->endFrame();
    }
    EXPECT_TRUE(saved);
}

}  // namespace
