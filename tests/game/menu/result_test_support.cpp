/*
 * Prepares the files and tables the result screen reads, then shows the screen for a run state
 * written by hand. open() fills the shared GameManager before it creates the layer and keeps a raw
 * pointer to it, which pressOk() uses, so open() has to succeed first. Taps reach the screen
 * through the director's event dispatcher, at world points worked out from a node's box.
 */
#include "tests/game/menu/result_test_support.hpp"

#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/layout/node_search.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "game/app/resource_paths.hpp"
#include "game/data/app_info.hpp"
#include "game/save/ud_manager.hpp"

namespace result_test {

void ResultTest::SetUp()
{
    AppTest::SetUp();
    ResourcePaths paths;
    paths.roots = {PLIMBO_CONTENT_DIR, std::string(PLIMBO_SOURCE_DIR) + "/assets"};
    engine::FileUtils::getInstance()->setSearchPaths(paths.searchPaths());
    ASSERT_TRUE(AppInfo::getInstance()->loadGirlsInfo());
    ASSERT_TRUE(AppInfo::getInstance()->loadJson("appinfo.json")) << "the packaged configuration";
    ASSERT_TRUE(
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("girls/small_girls.plist"))
        << "build the content target";
}

GameResultLayer* ResultTest::open(const RunEnd& end)
{
    GameManager* run = GameManager::getInstance();
    // The run state is a singleton shared between calls, so it is initialised before this end is
    // written to it.
    run->init();
    run->setStageId(end.stageId);
    run->setStageSubId(end.subId);
    run->setStatus(end.status);
    run->addSmallGirlScore(end.smallGirlScore);
    for (int girl : end.girls) {
        run->addGirl(girl);
    }
    auto created = GameResultLayer::create();
    EXPECT_TRUE(created) << "the result layouts";
    if (!created) {
        return nullptr;
    }
    m_layer = created.get();
    scene()->addChild(created, 5, "game_result_layer");
    runFrames(1);
    return m_layer;
}

engine::Rect ResultTest::worldBox(const engine::Node* node)
{
    const engine::Rect box = node->getBoundingBox();
    const engine::Vec2 a = node->getParent()->convertToWorldSpace(box.origin);
    // Converts both corners instead of copying the size, so the parent's scale counts: a box 10
    // wide under a parent scaled by 2 comes out 20 wide. The node must have a parent.
    const engine::Vec2 b = node->getParent()->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

engine::Vec2 ResultTest::centreOf(const engine::Node* node)
{
    const engine::Rect box = worldBox(node);
    return {box.getMidX(), box.getMidY()};
}

void ResultTest::tapAt(engine::Vec2 point)
{
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    // No frame runs here; a caller that needs one after the tap runs it itself.
    events->touchesBegan(0, point);
    events->touchesEnded(0, point);
}

void ResultTest::tap(const engine::Node* node)
{
    ASSERT_NE(node, nullptr);
    tapAt(centreOf(node));
}

void ResultTest::pressOk()
{
    runSeconds(GameResultLayer::kDialogPopSeconds);
    ASSERT_NE(m_layer->getDialog(), nullptr);
    tap(engine::findDescendantByName(m_layer->getDialog(), GameResultLayer::kOkButton));
}

void ResultTest::makeMovieDue()
{
    UDManager* saved = UDManager::getInstance();
    saved->setStagePlayCount(2, 1, 1);
    // Takes the threshold from the loaded configuration, so SetUp must have read appinfo.json.
    saved->setAdMovieShowCount(AppInfo::getInstance()->getAdMovieShowCount());
}

}  // namespace result_test
