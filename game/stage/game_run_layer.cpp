#include "game/stage/game_run_layer.hpp"

#include <cstdio>
#include <utility>

#include "engine/render/nine_slice_sprite.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/scene/parallax_node.hpp"
#include "engine/tilemap/tile_map.hpp"
#include "game/chara/girl_player.hpp"
#include "game/chara/player.hpp"
#include "game/run/game_manager.hpp"

GameRunLayer::GameRunLayer() = default;

GameRunLayer::~GameRunLayer()
{
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (const std::string& sheet : m_sheets) {
        frames->removeSpriteFramesFromFile(sheet);
    }
}

engine::RefPtr<GameRunLayer> GameRunLayer::create()
{
    return engine::makeRef<GameRunLayer>([](GameRunLayer& layer) { return layer.init(); });
}

bool GameRunLayer::init()
{
    if (!Layer::init()) {
        return false;
    }
    GameManager* run = GameManager::getInstance();
    m_stageId = run->getStageId();
    loadSheets();
    setScale(run->getTragetScale());
    if (!createMap()) {
        return false;
    }
    run->setStatus(GameManager::Status::Prepare);
    return true;
}

void GameRunLayer::loadSheets()
{
    char stageSheet[64];
    std::snprintf(stageSheet, sizeof stageSheet, kStageSheet, m_stageId, m_stageId);
    m_sheets = {kCommonSheet, kStringImageSheet, stageSheet};
    // A sheet that cannot be loaded is said by the cache; its pieces are then drawn as
    // nothing (createPieceSprite).
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (const std::string& sheet : m_sheets) {
        if (!frames->isLoaded(sheet)) {
            frames->addSpriteFramesWithFile(sheet);
        }
    }
}

void GameRunLayer::createRunners(int /*mode*/, engine::Vec2 /*playerStart*/,
                                 engine::Vec2 /*girlStart*/)
{}

void GameRunLayer::setGirlPlayerAction(const RivalAction& /*action*/) {}

void GameRunLayer::setPlayer(engine::RefPtr<Player> player)
{
    m_player = std::move(player);
}

void GameRunLayer::setGirlPlayer(engine::RefPtr<GirlPlayer> girl)
{
    m_girlPlayer = std::move(girl);
}
