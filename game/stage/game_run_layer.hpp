#pragma once

#include <string>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/geometry.hpp"
#include "engine/scene/layer.hpp"
#include "game/run/physics_object.hpp"
#include "game/stage/run_observer.hpp"

namespace engine {
class MapProperties;
class NineSliceSprite;
class ParallaxNode;
class Sprite;
class TileLayer;
class TileMap;
}  // namespace engine

class GirlPlayer;
class Player;

// The layer a run happens in. Its creation builds the stage from the sub-stage's tile map: one
// PhysicsObject per tile of the object layers (kept in the object list, none shown yet), the
// two runners at the map's start positions, the girl runner's action points, the scrolling
// background and the sky, and the camera that follows the player.
//
// The runners. Their classes belong to the character module, which builds on this one (the
// runners read the run state and the stage objects), so the layer makes and feeds them through
// the virtual hooks below. The layer itself keeps what the map says about them: the mode, both
// start positions. Without an override there are no runners, and the map's action points have
// no one to go to.
//
// Map problems. A map that cannot be read, lacks the "terrain" or "target_actionpoint" layer,
// or holds a tile without a property its layer needs, is reported on stderr, one line per
// problem with the file, the layer, the tile and the property, and the stage
// "stage_debug.tmx" is built instead.
//
// Main thread only.
class GameRunLayer : public engine::Layer {
public:
    // The object layers of a stage map, and the order they are read in for each tile.
    enum TilemapLayerType : int {
        LayerTerrain = 0,
        LayerSmallGirl = 1,
        LayerEnemy = 2,
        LayerStep = 3,
        LayerBlock = 4,
        LayerObject = 5,
    };
    // A cell of the map: column from the left, row from the top (as the file counts them).
    struct TileCoordinate {
        int x = 0;
        int y = 0;
    };
    // One action point of the girl runner: the code and where it is, points.
    struct RivalAction {
        int detail = 0;
        engine::Vec2 point;
    };

    // Stage maps, through the search paths (the "stages" folder).
    static constexpr const char* kStageMapFile = "stage_%d_%d.tmx";
    static constexpr const char* kDebugMapFile = "stage_debug.tmx";
    // Layer names.
    static constexpr const char* kLayerTerrain = "terrain";
    static constexpr const char* kLayerSmallGirl = "smallgirl";
    static constexpr const char* kLayerEnemy = "enemy";
    static constexpr const char* kLayerStep = "step";
    static constexpr const char* kLayerBlock = "block";
    static constexpr const char* kLayerObject = "object";
    static constexpr const char* kLayerActionPoint = "target_actionpoint";
    // Layer properties ("terrain": the runners' mode and the start positions, points;
    // "target_actionpoint": the girl runner's start x) and tile properties the builder reads.
    static constexpr const char* kPropertyMode = "mode";
    static constexpr const char* kPropertyStartPositionX = "start_position_x";
    static constexpr const char* kPropertyStartPositionY = "start_position_y";
    static constexpr const char* kPropertyStartPosition = "start_position";
    static constexpr const char* kPropertyImageId = "image_id";
    static constexpr const char* kPropertyDetail = "detail";

    // The run's sprite sheets, loaded at creation when not loaded yet and removed when the
    // layer goes.
    static constexpr const char* kCommonSheet = "run_layer/common/run_layer_common.plist";
    static constexpr const char* kStringImageSheet = "run_layer/string_image/strings_image.plist";
    static constexpr const char* kStageSheet = "run_layer/stage%d/stage%d.plist";
    // Sprite frames of the stage pieces (s: the stage id).
    static constexpr const char* kGroundFrame = "run_layer/stage%d/ground%d_%s.png";
    static constexpr const char* kStepFrame = "run_layer/stage%d/step%d_%s.png";
    static constexpr const char* kEnemyFrame = "run_layer/common/enemy_%02d.png";
    static constexpr const char* kBlockFrame = "run_layer/common/block_%d.png";
    static constexpr const char* kJumpItemFrame = "run_layer/common/jump_1.png";
    static constexpr const char* kDashItemFrame = "run_layer/common/step_dash_1.png";
    static constexpr const char* kYabeDashFrame = "run_layer/common/yabe_dash.png";
    static constexpr const char* kDamageFloorFrame = "run_layer/common/ground_damage%d.png";
    static constexpr const char* kFrontFrame = "run_layer/stage%d/bg%d_front.png";
    static constexpr const char* kBackFrame = "run_layer/stage%d/bg%d_back.png";
    static constexpr const char* kSkyFrame = "run_layer/stage%d/bg%d_top.png";

    // Ground and background pictures are drawn at the reciprocal of the run's zoom (1 / 0.805),
    // so that they are at their own size on screen once the start zoom is over.
    static constexpr float kGroundScale = 1.242236f;
    static constexpr float kSmallGirlScale = 0.92f;
    // z-orders in the layer.
    static constexpr int kSkyZOrder = 0;
    static constexpr int kParallaxZOrder = 2;
    static constexpr int kGroundZOrder = 3;
    static constexpr int kSmallGirlZOrder = 4;
    static constexpr int kItemZOrder = 5;  // enemies, blocks, items, damage floors
    static constexpr int kYabeDashZOrder = 6;
    static constexpr int kGirlPlayerZOrder = 9;
    static constexpr int kPlayerZOrder = 10;
    // Background strips: z-orders in the parallax node and their share of the camera's
    // movement; how far across the map the first fill of each strip reaches.
    static constexpr int kFrontZOrder = 2;
    static constexpr int kBackZOrder = 1;
    static constexpr float kFrontRatioX = 0.4f;
    static constexpr float kBackRatioX = 0.2f;

    // A run layer for the run state's stage and sub-stage; null when neither that stage's map
    // nor the debug map can be built.
    [[nodiscard]] static engine::RefPtr<GameRunLayer> create();
    [[nodiscard]] bool init() override;

    // --- building the stage (once, at creation)
    // Loads the map (or the debug map), places the runners, makes every stage object, stores
    // the stage size, builds the background and starts the camera. False when no map can be
    // built.
    [[nodiscard]] bool createMap();
    // The stage object of one tile, when `layer` has a tile there.
    void addPhysicsBody(engine::TileLayer* layer, TilemapLayerType type, TileCoordinate tile);
    // Hands the action point of one tile to the girl runner, for this pass of the stage and
    // the next.
    void addRivalActionPoint(engine::TileLayer* layer, TileCoordinate tile);
    // The two background strips in a parallax node, filled over the start of the map, and the
    // sky behind them.
    void createBackground(engine::TileLayer* terrainLayer);
    // One picture of a background strip: the frame at kGroundScale, its content box grown by
    // the same factor (the picture is not stretched), anchored bottom-left. Null when the
    // sheets lack the frame.
    static engine::RefPtr<engine::Sprite> createBackgroundSprite(const std::string& frameName);

    // The problems that keep `map` from being a stage: missing required layers, tiles without
    // a property their layer needs. Each names the file, the layer, the tile and the property;
    // a problem shared by many cells is named once, at its first cell. Empty for a good map.
    static std::vector<std::string> checkStageMap(const engine::TileMap& map,
                                                  const std::string& fileName);

    // --- what was built
    int getStageId() const { return m_stageId; }
    // The map file the stage was built from (the debug map after a fallback).
    const std::string& getMapFileName() const { return m_mapFileName; }
    engine::TileMap* getTileMap() const { return m_tileMap.get(); }
    // Every stage object, in the order they were made.
    const std::vector<engine::RefPtr<PhysicsObject>>& getObjects() const { return m_objects; }
    // The map's runner mode and start positions (points; the sprites' bottom-left corners).
    int getRunnerMode() const { return m_runnerMode; }
    engine::Vec2 getPlayerStartPosition() const { return m_playerStartPosition; }
    engine::Vec2 getGirlStartPosition() const { return m_girlStartPosition; }

    engine::ParallaxNode* getParallaxNode() const { return m_parallaxNode.get(); }
    engine::Node* getFrontNode() const { return m_frontNode.get(); }
    engine::Node* getBackNode() const { return m_backNode.get(); }
    const std::string& getFrontFrameName() const { return m_frontFrameName; }
    const std::string& getBackFrameName() const { return m_backFrameName; }
    // The x range covered by each strip's pictures, in the strip's points.
    float getFrontRangeMin() const { return m_frontRangeMin; }
    float getFrontRangeMax() const { return m_frontRangeMax; }
    float getBackRangeMin() const { return m_backRangeMin; }
    float getBackRangeMax() const { return m_backRangeMax; }
    engine::NineSliceSprite* getSkySprite() const { return m_skySprite.get(); }

    // --- the runners
    virtual Player* getPlayer() const { return m_player.get(); }
    virtual void setPlayer(engine::RefPtr<Player> player);
    virtual GirlPlayer* getGirlPlayer() const { return m_girlPlayer.get(); }
    virtual void setGirlPlayer(engine::RefPtr<GirlPlayer> girl);

    // The watcher of this run (not retained; null for none). It must outlive the layer or be
    // unset first.
    void setRunObserver(RunObserver* observer) { m_runObserver = observer; }
    RunObserver* getRunObserver() const { return m_runObserver; }

    GameRunLayer();

protected:
    ~GameRunLayer() override;

    // --- the runners (see the class comment); called by createMap in this order
    // Makes the player and the girl runner with the map's mode, puts their sprites at the
    // start positions, starts their run animations and adds them (z-order kPlayerZOrder and
    // kGirlPlayerZOrder). Makes none here.
    virtual void createRunners(int mode, engine::Vec2 playerStart, engine::Vec2 girlStart);
    // Whether there is a girl runner to take action points.
    virtual bool hasGirlPlayer() const { return false; }
    // Hands one action point to the girl runner.
    virtual void setGirlPlayerAction(const RivalAction& action);
    // The node the camera follows (the player's sprite), or null for no camera.
    virtual engine::Node* getPlayerSpriteNode() const { return nullptr; }

private:
    // The map of `fileName` when it is a stage; otherwise null, with the problems on stderr.
    static engine::RefPtr<engine::TileMap> loadStageMap(const std::string& fileName);
    // A sprite of a sheet's frame, or, when the sheets lack it, an empty sprite of
    // `fallbackSize` (the object still has its box), said once per frame name.
    engine::RefPtr<engine::Sprite> createPieceSprite(const std::string& frameName,
                                                     engine::Size fallbackSize);
    // The bottom-left corner of a cell in the stage, points.
    engine::Vec2 tilePositionOf(TileCoordinate tile) const;
    // The sprite of a terrain, step, small girl, enemy or block tile; sets the object's z-order
    // (and a small girl's id).
    engine::RefPtr<engine::Sprite> createTileSprite(const engine::Sprite& tileSprite,
                                                    TilemapLayerType type,
                                                    const engine::MapProperties* properties,
                                                    PhysicsObject& object);
    // The sprite of an item tile; a dash item's character joins the object list here.
    engine::RefPtr<engine::Sprite> createItemSprite(const engine::Sprite& tileSprite,
                                                    const engine::MapProperties* properties,
                                                    engine::Vec2 position);
    // Pictures side by side from x = 0 until one starts at or beyond `until`, widening the
    // covered range when one is given.
    void fillBackgroundStrip(engine::Node& strip, const std::string& frameName, float until,
                             float* rangeMin, float* rangeMax);
    // Loads the run's sheets that are not loaded yet.
    void loadSheets();

    std::vector<engine::RefPtr<PhysicsObject>> m_objects;
    engine::RefPtr<engine::TileMap> m_tileMap;
    engine::RefPtr<Player> m_player;
    engine::RefPtr<GirlPlayer> m_girlPlayer;
    RunObserver* m_runObserver = nullptr;
    int m_stageId = 0;
    std::string m_mapFileName;
    int m_runnerMode = 0;
    engine::Vec2 m_playerStartPosition;
    engine::Vec2 m_girlStartPosition;
    // Background.
    engine::RefPtr<engine::ParallaxNode> m_parallaxNode;
    engine::RefPtr<engine::Node> m_frontNode;
    engine::RefPtr<engine::Node> m_backNode;
    std::string m_frontFrameName;
    std::string m_backFrameName;
    float m_frontRangeMin = 0.0f;
    float m_frontRangeMax = 0.0f;
    float m_backRangeMin = 0.0f;
    float m_backRangeMax = 0.0f;
    engine::RefPtr<engine::NineSliceSprite> m_skySprite;
    std::vector<std::string> m_sheets;         // the run's sheet files, removed when the layer goes
    std::vector<std::string> m_missingFrames;  // frame names already reported missing
};
