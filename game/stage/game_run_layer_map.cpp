// The construction of a run's stage from its tile map: the runners' start, the stage objects,
// the girl runner's action points and the background.
#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "engine/action/follow.hpp"
#include "engine/core/director.hpp"
#include "engine/render/nine_slice_sprite.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/scene/parallax_node.hpp"
#include "engine/tilemap/tile_map.hpp"
#include "game/data/app_info.hpp"
#include "game/run/game_manager.hpp"
#include "game/stage/game_run_layer.hpp"

namespace {

// Turns a tile map into the objects, runners and background of a run. createMap loads and checks
// the map first and goes over to the debug map if that fails; only a map without problems is
// built, so the builders lean on the check for required layers and properties. The runners come
// next, then the tiles column by column, where addPhysicsBody fills m_objects and
// addRivalActionPoint feeds the girl runner. The stage size, background and camera follow last.
// Missing pictures are reported but do not stop the construction.
template <typename... Args>
std::string format(const char* pattern, Args... args)
{
    // Longer text is cut at 255 characters, because snprintf keeps to the buffer. A std::string
    // argument has to be passed as c_str(), since the values go through C varargs.
    char text[256];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

// The layers with stage objects, in the order a tile's objects are made.
struct ObjectLayer {
    const char* name;
    GameRunLayer::TilemapLayerType type;
};
// createMap walks this table for each cell and checkStageMap walks it for the checks, so a layer
// added here gets both. Its position decides which object of a shared cell enters m_objects first.
constexpr std::array<ObjectLayer, 6> kObjectLayers = {{
    {GameRunLayer::kLayerTerrain, GameRunLayer::LayerTerrain},
    {GameRunLayer::kLayerStep, GameRunLayer::LayerStep},
    {GameRunLayer::kLayerSmallGirl, GameRunLayer::LayerSmallGirl},
    {GameRunLayer::kLayerEnemy, GameRunLayer::LayerEnemy},
    {GameRunLayer::kLayerBlock, GameRunLayer::LayerBlock},
    {GameRunLayer::kLayerObject, GameRunLayer::LayerObject},
}};

// Compares whole values, not bits, so a category that combines two of these is refused.
bool isItemCategory(int category)
{
    return category == CategoryJumpItem || category == CategoryDashItem ||
           category == CategoryDamageFloor;
}

// What a tile of `layerName` lacks, or "" when it has what the builder needs. A damage floor
// names its picture by number; ground and step pieces by their place in the platform.
std::string missingProperty(const std::string& layerName, const engine::MapProperties* properties)
{
    const auto lacks = [properties](const char* name) {
        // A tile without any property set lacks whatever is asked for.
        return properties == nullptr || !properties->has(name);
    };
    const auto absent = [](const char* name) { return format("no property \"%s\"", name); };
    if (layerName == GameRunLayer::kLayerTerrain || layerName == GameRunLayer::kLayerStep) {
        return lacks(PhysicsObject::kPropertyImagePosition)
                   ? absent(PhysicsObject::kPropertyImagePosition)
                   : "";
    }
    if (layerName == GameRunLayer::kLayerBlock) {
        return lacks(GameRunLayer::kPropertyImageId) ? absent(GameRunLayer::kPropertyImageId) : "";
    }
    if (layerName == GameRunLayer::kLayerObject) {
        if (lacks(PhysicsObject::kPropertyCategory)) {
            return absent(PhysicsObject::kPropertyCategory);
        }
        // The pointer is not null here, because lacks() would have answered true for it above.
        const int category = properties->getInt(PhysicsObject::kPropertyCategory);
        if (!isItemCategory(category)) {
            return format("property \"%s\" is %d, not %d, %d or %d",
                          PhysicsObject::kPropertyCategory, category, CategoryJumpItem,
                          CategoryDashItem, CategoryDamageFloor);
        }
        if (category == CategoryDamageFloor && lacks(GameRunLayer::kPropertyImageId)) {
            return absent(GameRunLayer::kPropertyImageId);
        }
    }
    // Small girl and enemy tiles end up here with nothing required of them, so their builders must
    // cope with absent properties.
    return "";
}

// The problems of one layer's tiles. A problem of a tile of the tileset is the same at every
// cell that holds it, so it is named once, at the first such cell in the file's order.
void checkLayerTiles(const engine::TileLayer& layer, const std::string& fileName,
                     std::vector<std::string>& problems)
{
    // The entry of a tile without a problem keeps an empty text and a cell count of 0; it is
    // stored all the same so that the tile is examined once.
    struct Found {
        int column = 0;
        int row = 0;
        std::string what;
        int cells = 0;
    };
    std::map<uint32_t, Found> byGid;
    // The map sorts by tile number, so this list remembers the order of first appearance for the
    // report.
    std::vector<uint32_t> order;
    for (int row = 0; row < layer.getLayerHeight(); ++row) {
        for (int column = 0; column < layer.getLayerWidth(); ++column) {
            const uint32_t gid = layer.getTileGidAt(column, row);
            // A gid of 0 marks an empty cell.
            if (gid == 0) {
                continue;
            }
            if (auto it = byGid.find(gid); it != byGid.end()) {
                // Repeats of a faulty tile raise its count; repeats of a good one leave it at 0.
                it->second.cells += it->second.what.empty() ? 0 : 1;
                continue;
            }
            std::string what =
                missingProperty(layer.getLayerName(), layer.getTilePropertiesAt(column, row));
            const int cells = what.empty() ? 0 : 1;
            byGid.emplace(gid, Found{column, row, std::move(what), cells});
            order.push_back(gid);
        }
    }
    for (uint32_t gid : order) {
        const Found& found = byGid[gid];
        if (found.what.empty()) {
            continue;
        }
        std::string line = format("%s: layer \"%s\": tile %u at (%d, %d): ", fileName.c_str(),
                                  layer.getLayerName().c_str(), gid, found.column, found.row) +
                           found.what;
        // A faulty tile in 5 cells gives one line, with its first position and "and 4 more cells".
        if (found.cells > 1) {
            line += format(" (and %d more cells)", found.cells - 1);
        }
        problems.push_back(std::move(line));
    }
}

}  // namespace

// An empty list means the map can be built. The problems are collected instead of stopping at the
// first, so one load reports them together.
std::vector<std::string> GameRunLayer::checkStageMap(const engine::TileMap& map,
                                                     const std::string& fileName)
{
    std::vector<std::string> problems;
    // createMap uses these two layers without a null test, which is why they are required. The
    // other object layers may be absent and are then skipped.
    for (const char* required : {kLayerTerrain, kLayerActionPoint}) {
        if (!map.getLayer(required)) {
            problems.push_back(format("%s: no layer \"%s\"", fileName.c_str(), required));
        }
    }
    for (const ObjectLayer& objectLayer : kObjectLayers) {
        if (const engine::TileLayer* layer = map.getLayer(objectLayer.name)) {
            checkLayerTiles(*layer, fileName, problems);
        }
    }
    return problems;
}

// Returns null both when the file cannot be loaded and when the check finds a single problem;
// either way the reason goes to stderr.
engine::RefPtr<engine::TileMap> GameRunLayer::loadStageMap(const std::string& fileName)
{
    engine::RefPtr<engine::TileMap> map = engine::TileMap::create(fileName);
    if (!map) {
        std::fprintf(stderr, "[stage] %s: the map cannot be loaded\n", fileName.c_str());
        return nullptr;
    }
    const std::vector<std::string> problems = checkStageMap(*map, fileName);
    for (const std::string& problem : problems) {
        std::fprintf(stderr, "[stage] %s\n", problem.c_str());
    }
    return problems.empty() ? map : nullptr;
}

// Returns false only when the debug map fails as well. Nothing has been built at that point.
bool GameRunLayer::createMap()
{
    GameManager* run = GameManager::getInstance();
    m_mapFileName = format(kStageMapFile, run->getStageId(), run->getStageSubId());
    m_tileMap = loadStageMap(m_mapFileName);
    if (!m_tileMap) {
        std::fprintf(stderr, "[stage] %s: building %s instead\n", m_mapFileName.c_str(),
                     kDebugMapFile);
        // The name changes together with the map, so later messages name the map that is really in
        // use.
        m_mapFileName = kDebugMapFile;
        m_tileMap = loadStageMap(m_mapFileName);
    }
    if (!m_tileMap) {
        return false;
    }
    const engine::TileMap& map = *m_tileMap;
    engine::TileLayer* terrain = map.getLayer(kLayerTerrain);
    engine::TileLayer* actionPoints = map.getLayer(kLayerActionPoint);

    const engine::MapProperties& terrainProperties = terrain->getProperties();
    m_runnerMode = terrainProperties.getInt(kPropertyMode);
    const int startY = terrainProperties.getInt(kPropertyStartPositionY);
    const int startX = terrainProperties.getInt(kPropertyStartPositionX);
    m_playerStartPosition = {static_cast<float>(startX), static_cast<float>(startY)};
    const int girlStartX = actionPoints->getProperties().getInt(kPropertyStartPosition);
    // The girl runner has her own start column from the action point layer but shares the player's
    // start height.
    m_girlStartPosition = {static_cast<float>(girlStartX), static_cast<float>(startY)};
    // The runners have to come before the tile loop and the camera: action points are passed on
    // only if hasGirlPlayer() says so, and the camera asks for the player's sprite node.
    createRunners(m_runnerMode, m_playerStartPosition, m_girlStartPosition);

    std::array<engine::TileLayer*, kObjectLayers.size()> layers{};
    for (size_t i = 0; i < kObjectLayers.size(); ++i) {
        // Looked up once before the loops instead of for every cell. An absent optional layer
        // stays null and is passed over.
        layers[i] = map.getLayer(kObjectLayers[i].name);
    }
    // Columns form the outer loop, so m_objects and the action points are filled from left to
    // right along the run.
    for (int x = 0; x < map.getMapWidth(); ++x) {
        for (int y = 0; y < map.getMapHeight(); ++y) {
            for (size_t i = 0; i < kObjectLayers.size(); ++i) {
                if (layers[i]) {
                    addPhysicsBody(layers[i], kObjectLayers[i].type, {x, y});
                }
            }
            addRivalActionPoint(actionPoints, {x, y});
        }
    }

    const engine::Size tile = map.getTileSize();
    // In pixels: 100 by 20 tiles of 32 give a stage of 3200 by 640.
    const engine::Size stage{static_cast<float>(map.getMapWidth()) * tile.width,
                             static_cast<float>(map.getMapHeight()) * tile.height};
    run->setStageSize(stage);

    createBackground(terrain);
    addChild(m_parallaxNode, kParallaxZOrder);

    // The camera keeps the player in view, never showing left of the map's start or below its
    // bottom; above, it may rise to twice the map's height. On the right it is not held at the
    // map's end: the stage repeats (updateMap shows it again one stage width on), and a fast
    // run goes round more than once.
    if (engine::Node* followed = getPlayerSpriteNode()) {
        runAction(engine::Follow::create(
            followed, engine::Rect(0.0f, 0.0f, kCameraReach, 2.0f * stage.height)));
    }
    return true;
}

// Stands in an undrawn sprite of the fallback size when the frame is missing, so that code reading
// the content size still gets the tile's measure.
engine::RefPtr<engine::Sprite> GameRunLayer::createPieceSprite(const std::string& frameName,
                                                               engine::Size fallbackSize)
{
    if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
        if (engine::RefPtr<engine::Sprite> sprite =
                engine::Sprite::createWithSpriteFrameName(frameName)) {
            return sprite;
        }
    }
    // Remembers the missing names, so a frame used by hundreds of tiles is reported once.
    if (std::find(m_missingFrames.begin(), m_missingFrames.end(), frameName) ==
        m_missingFrames.end()) {
        std::fprintf(stderr, "[stage] %s: no sprite frame named %s; the piece is not drawn\n",
                     m_mapFileName.c_str(), frameName.c_str());
        m_missingFrames.push_back(frameName);
    }
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create();
    if (sprite) {
        sprite->setContentSize(fallbackSize);
    }
    return sprite;
}

// Turns a tile's cell, counted from the top of the map, into its lower left corner, counted from
// the bottom. In a map 20 tiles high with tiles of 32, row 19 lies at height 0 and row 17 at 64.
engine::Vec2 GameRunLayer::tilePositionOf(TileCoordinate tile) const
{
    const engine::Size size = m_tileMap->getTileSize();
    return {size.width * static_cast<float>(tile.x),
            size.height * static_cast<float>(m_tileMap->getMapHeight() - (tile.y + 1))};
}

// Makes one stage object from one cell and appends it to m_objects. An absent layer or an empty
// cell adds nothing.
void GameRunLayer::addPhysicsBody(engine::TileLayer* layer, TilemapLayerType type,
                                  TileCoordinate tile)
{
    if (!layer || !layer->hasTileAt(tile.x, tile.y)) {
        return;
    }
    const engine::MapProperties* properties = layer->getTilePropertiesAt(tile.x, tile.y);
    engine::Sprite* tileSprite = layer->getTileAt(tile.x, tile.y);
    tileSprite->setAnchorPoint({0.0f, 0.0f});
    engine::RefPtr<PhysicsObject> object = PhysicsObject::create();
    const engine::Vec2 position = tilePositionOf(tile);

    engine::RefPtr<engine::Sprite> sprite;
    if (type == LayerObject) {
        sprite = createItemSprite(*tileSprite, properties, position);
        object->setObjectOrder(kItemZOrder);
        // An item is set up from its own picture, the other kinds from the map's tile sprite.
        // Swapping the two would hand the object a different sprite to work from.
        object->createWithTMXLayerObject(*sprite, properties, position);
    } else {
        sprite = createTileSprite(*tileSprite, type, properties, *object);
        object->createWithTMXLayerObject(*tileSprite, properties, position);
    }
    // Enemies are left out because createTileSprite has already chosen their anchor, which differs
    // for a hanging one; resetting it would move that enemy.
    if (type != LayerEnemy) {
        sprite->setAnchorPoint({0.0f, 0.0f});
    }
    sprite->setPosition(position);
    // The sprite is moved away here, so whatever reads or changes it has to come before.
    object->setObjectSprite(std::move(sprite));
    m_objects.push_back(std::move(object));
}

// Makes the picture for a tile of the other layers and also writes the drawing order, and a small
// girl's id, into the object. Items take createItemSprite instead, so LayerObject returns null
// here.
engine::RefPtr<engine::Sprite> GameRunLayer::createTileSprite(
    const engine::Sprite& tileSprite, TilemapLayerType type,
    const engine::MapProperties* properties, PhysicsObject& object)
{
    const engine::Size tileSize = tileSprite.getContentSize();
    // Both readers accept missing properties, with an empty text or 0 as the answer, since the
    // stage check asks nothing of small girl and enemy tiles.
    const auto text = [properties](const char* name) {
        return properties ? properties->getString(name) : std::string();
    };
    const auto number = [properties](const char* name) {
        return properties ? properties->getInt(name) : 0;
    };
    engine::RefPtr<engine::Sprite> sprite;
    switch (type) {
        case LayerTerrain:
        case LayerStep: {
            const char* frame = type == LayerTerrain ? kGroundFrame : kStepFrame;
            const std::string imagePosition = text(PhysicsObject::kPropertyImagePosition);
            // The frame name is built from the stage and the piece's place in the platform, which
            // the stage check has made sure is present.
            sprite = createPieceSprite(format(frame, m_stageId, m_stageId, imagePosition.c_str()),
                                       tileSize);
            if (type == LayerTerrain) {
                sprite->setScale(kGroundScale);
            }
            object.setObjectOrder(kGroundZOrder);
            break;
        }
        case LayerSmallGirl: {
            GameManager* run = GameManager::getInstance();
            // The maximum grows while the map is read: a stage with 12 small girl tiles raises it
            // by 12.
            run->setGirlsMax(run->getGirlsMax() + 1);
            const int girlId =
                AppInfo::getInstance()->getGirlsId(run->getStageId(), run->getStageSubId());
            object.setGirlId(girlId);
            sprite = createPieceSprite(AppInfo::getWalkGirlFileName(girlId, 1), tileSize);
            sprite->setFlippedX(true);
            sprite->setScale(kSmallGirlScale);
            object.setObjectOrder(kSmallGirlZOrder);
            break;
        }
        case LayerEnemy: {
            GameManager* run = GameManager::getInstance();
            const int rivalId =
                AppInfo::getInstance()->getRivalsId(run->getStageId(), run->getStageSubId());
            sprite = createPieceSprite(format(kEnemyFrame, rivalId), tileSize);
            // Sets the normal anchor here because addPhysicsBody leaves enemies alone.
            sprite->setAnchorPoint({0.0f, 0.0f});
            // A hanging enemy is turned upside down about its tile's corner.
            if (text(PhysicsObject::kPropertyDirection) == PhysicsObject::kDirectionReverse) {
                sprite->setAnchorPoint({0.0f, 1.0f});
                sprite->setRotation(180.0f);
            }
            object.setObjectOrder(kItemZOrder);
            break;
        }
        case LayerBlock:
            sprite = createPieceSprite(format(kBlockFrame, number(kPropertyImageId)), tileSize);
            object.setObjectOrder(kItemZOrder);
            break;
        case LayerObject:
            break;
    }
    return sprite;
}

// Returns the item's own sprite. For a dash item it also adds a second object to m_objects, which
// therefore stands before the item itself in that list.
engine::RefPtr<engine::Sprite> GameRunLayer::createItemSprite(
    const engine::Sprite& tileSprite, const engine::MapProperties* properties,
    engine::Vec2 position)
{
    const engine::Size tileSize = tileSprite.getContentSize();
    const int category = properties ? properties->getInt(PhysicsObject::kPropertyCategory) : 0;
    if (category == CategoryJumpItem) {
        return createPieceSprite(kJumpItemFrame, tileSize);
    }
    if (category == CategoryDamageFloor) {
        // The properties are not null here, since a missing set gives category 0 and does not
        // reach this branch.
        const int imageId = properties->getInt(kPropertyImageId);
        return createPieceSprite(format(kDamageFloorFrame, imageId), tileSize);
    }
    // A dash item, with the character standing just after it, who is knocked away when a
    // runner reaches him. (The stage check lets no other category through.)
    engine::RefPtr<engine::Sprite> yabe = createPieceSprite(kYabeDashFrame, tileSize);
    yabe->setAnchorPoint({0.0f, 0.0f});
    engine::RefPtr<PhysicsObject> character = PhysicsObject::create();
    // The character has no tile of his own, so size, category and position are set by hand instead
    // of through createWithTMXLayerObject. If his frame is missing, the size is the tile's.
    character->setSize(yabe->getContentSize());
    character->setCategory(CategoryYabeDash);
    character->setObjectOrder(kYabeDashZOrder);
    // Offset by his own picture's width: with the item at 320 and a picture 64 wide, he stands at
    // 384.
    const engine::Vec2 at{position.x + yabe->getContentSize().width, position.y};
    character->setPosition(at);
    yabe->setPosition(at);
    character->setObjectSprite(std::move(yabe));
    m_objects.push_back(std::move(character));
    return createPieceSprite(kDashItemFrame, tileSize);
}

// Passes one action point to the girl runner, if the run has her. These tiles are not covered by
// the stage check, so missing properties count as detail 0.
void GameRunLayer::addRivalActionPoint(engine::TileLayer* layer, TileCoordinate tile)
{
    if (!hasGirlPlayer() || !layer || !layer->hasTileAt(tile.x, tile.y)) {
        return;
    }
    const engine::MapProperties* properties = layer->getTilePropertiesAt(tile.x, tile.y);
    const int detail = properties ? properties->getInt(kPropertyDetail, 0) : 0;
    const engine::Size size = m_tileMap->getTileSize();
    const float stageWidth = static_cast<float>(m_tileMap->getMapWidth()) * size.width;
    // The same flip of rows as in tilePositionOf.
    const engine::Vec2 point{
        size.width * static_cast<float>(tile.x),
        size.height * static_cast<float>(m_tileMap->getMapHeight() - 1 - tile.y)};
    // The stage repeats after its width; the second copy serves the next pass.
    setGirlPlayerAction({detail, point});
    // With a stage 3200 wide, a point at 640 is given again at 3840.
    setGirlPlayerAction({detail, {stageWidth + point.x, point.y}});
}

// Returns null for a missing frame and reports nothing; fillBackgroundStrip writes the message.
engine::RefPtr<engine::Sprite> GameRunLayer::createBackgroundSprite(const std::string& frameName)
{
    if (!engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
        return nullptr;
    }
    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::createWithSpriteFrameName(frameName);
    if (!sprite) {
        return nullptr;
    }
    sprite->setScale(kGroundScale);
    const engine::Size size = sprite->getContentSize();
    // The content size grows along with the scale because fillBackgroundStrip takes the distance
    // between pieces from it.
    sprite->setContentSize({size.width * kGroundScale, size.height * kGroundScale});
    sprite->setAnchorPoint({0.0f, 0.0f});
    return sprite;
}

// Lays copies of one frame side by side from 0 until a piece starts at or beyond the limit. With
// pieces 400 wide and a limit of 1000 they start at 0, 400, 800 and 1200, so the strip reaches
// 1600.
void GameRunLayer::fillBackgroundStrip(engine::Node& strip, const std::string& frameName,
                                       float until, float* rangeMin, float* rangeMax)
{
    for (int i = 0;; ++i) {
        engine::RefPtr<engine::Sprite> sprite = createBackgroundSprite(frameName);
        // A piece without width would leave x at 0 and the loop would not end for a limit above 0,
        // so it is treated like a missing frame.
        if (!sprite || !(sprite->getContentSize().width > 0.0f)) {
            std::fprintf(stderr, "[stage] %s: no background frame named %s\n",
                         m_mapFileName.c_str(), frameName.c_str());
            return;
        }
        const float width = sprite->getContentSize().width;
        const float x = static_cast<float>(i) * width;
        // The range is recorded only if both pointers are given. It is widened from the values
        // already there, not reset.
        if (rangeMin && rangeMax) {
            *rangeMin = std::min(*rangeMin, x);
            *rangeMax = std::max(*rangeMax, x + width);
        }
        sprite->setPosition(x, 0.0f);
        strip.addChild(std::move(sprite));
        // Tested after adding, so even a limit of 0 gets one piece.
        if (x >= until) {
            return;
        }
    }
}

// Builds the two scrolling strips and the sky. A missing frame leaves its part empty and the rest
// of the stage stands.
void GameRunLayer::createBackground(engine::TileLayer* terrainLayer)
{
    const int mapWidth = static_cast<int>(static_cast<float>(terrainLayer->getLayerWidth()) *
                                          terrainLayer->getMapTileSize().width);
    m_frontFrameName = format(kFrontFrame, m_stageId, m_stageId);
    m_backFrameName = format(kBackFrame, m_stageId, m_stageId);

    m_frontNode = engine::Node::create();
    m_backNode = engine::Node::create();
    m_parallaxNode = engine::ParallaxNode::create();
    // The horizontal ratio makes each strip move at its own share of the camera's speed, while the
    // vertical ratio of 1 keeps both level with the stage.
    m_parallaxNode->addChild(m_frontNode, kFrontZOrder, {kFrontRatioX, 1.0f}, {0.0f, 0.0f});
    m_parallaxNode->addChild(m_backNode, kBackZOrder, {kBackRatioX, 1.0f}, {0.0f, 0.0f});

    // Enough of each strip for its share of the camera's way across the map; the run extends
    // them as the camera goes.
    fillBackgroundStrip(*m_frontNode, m_frontFrameName, kFrontRatioX * static_cast<float>(mapWidth),
                        &m_frontRangeMin, &m_frontRangeMax);
    // No range is kept for the back strip, hence the two null pointers.
    fillBackgroundStrip(*m_backNode, m_backFrameName, kBackRatioX * static_cast<float>(mapWidth),
                        nullptr, nullptr);

    // The sky: wide and tall enough for the start zoom's whole view.
    const std::string skyFrame = format(kSkyFrame, m_stageId, m_stageId);
    if (!engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(skyFrame)) {
        std::fprintf(stderr, "[stage] %s: no sky frame named %s\n", m_mapFileName.c_str(),
                     skyFrame.c_str());
        // Ends only the sky; the strips made above are kept and createMap goes on to add them.
        return;
    }
    m_skySprite = engine::NineSliceSprite::createWithSpriteFrameName(skyFrame);
    if (!m_skySprite) {
        return;
    }
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const float zoom = GameManager::getInstance()->getTragetScale();
    m_skySprite->setAnchorPoint({0.5f, 0.0f});
    // With a view of 960 by 640 and a zoom of 0.5 the sky becomes 2880 wide and 2560 high. The
    // zoom is a divisor here and must not be 0.
    m_skySprite->setContentSize(
        {visible.width + visible.width / zoom, 2.0f * visible.height / zoom});
    addChild(m_skySprite, kSkyZOrder);
}
