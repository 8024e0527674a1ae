#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/geometry.hpp"
#include "engine/scene/layer.hpp"
#include "game/run/game_manager.hpp"
#include "game/run/physics_object.hpp"
#include "game/stage/run_observer.hpp"

namespace engine {
class Action;
class EventCustom;
class EventListenerCustom;
class MapProperties;
class NineSliceSprite;
class ParallaxNode;
class PhysicsBody;
class PhysicsContactListener;
class PhysicsWorld;
class Sprite;
class TileLayer;
class TileMap;
struct PhysicsContact;
}  // namespace engine

class GirlPlayer;
class Player;
class PlayerBase;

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
// The run. Once built, the layer drives the run frame by frame by the run state's status: it
// holds the runners while the HUD presents the target girl, zooms in (a sequence it steps
// itself), then takes time off the clock, slows the player when he is too far ahead of the
// girl runner, shows the stage objects near either runner and hides the others (two camera
// windows), grows the background, applies the contact rules between the runners and the stage
// objects, and records the result. The HUD drives it through the four button events; the layer
// tells the HUD what happens through the "statuslayer_..." events.
//
// Listeners. At creation the layer takes over the four button events from any earlier run
// layer (it removes every listener of those names first). It keeps them retained and removes
// those still registered when it is destroyed, so no event reaches a destroyed layer. Its
// contact listener is in the physics world of the scene it runs in, from onEnter to onExit.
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
    // How far right the camera may follow the player, points: beyond any run (30 s at the
    // fastest is well under a tenth of it).
    static constexpr float kCameraReach = 1.0e6f;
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

    // --- the run
    // The button events this layer answers (the HUD dispatches them).
    static constexpr const char* kDashStartEvent = "game_run_layer_dash_start";
    static constexpr const char* kDashEndEvent = "game_run_layer_dash_end";
    static constexpr const char* kJumpStartEvent = "game_run_layer_jump_start";
    static constexpr const char* kGameResumeEvent = "game_run_layer_game_resume";
    // Events to the HUD: every frame of the target presentation and of the start, the warning
    // while the player is too far ahead, a tutorial step (an integer: the step), the three
    // endings. The pause's "statuslayer_center_hide" is the player's Player::kCenterHideEvent.
    static constexpr const char* kTargetShowEvent = "statuslayer_target_show";
    static constexpr const char* kStartGameAnimationEvent =
        "statuslayer_start_game_animation_event_key";
    static constexpr const char* kWarningShowEvent = "statuslayer_warning_show";
    static constexpr const char* kWarningHideEvent = "statuslayer_warning_hide";
    static constexpr const char* kTutorialShowEvent = "statuslayer_tutorial_show";
    static constexpr const char* kShowTimeupEvent = "statuslayer_show_timeup";
    static constexpr const char* kShowRunAwayEvent = "statuslayer_show_run_away";
    static constexpr const char* kStageClearEvent = "statuslayer_stage_clear_event_key";
    // The curtain opens when a run layer is made.
    static constexpr const char* kCurtainHideEvent = "curtain_layer_hide_event_key";

    // Analytics: the screen, and the play events' category, action (stage, sub-stage) and
    // labels; a first clear of a sub-stage is a progress event of its own.
    static constexpr const char* kAnalyticsScreenName = "GameRunLayer";
    static constexpr const char* kAnalyticsPlayCategory = "ステージプレイ情報";
    static constexpr const char* kAnalyticsPlayAction = "ステージ%d-%d";
    static constexpr const char* kAnalyticsPlayLabel = "プレイ回数";
    static constexpr const char* kAnalyticsTimeUpLabel = "タイムアップ失敗回数";
    static constexpr const char* kAnalyticsClearLabel = "クリア回数";
    static constexpr const char* kAnalyticsGirlsLostLabel = "ガールズロスト失敗回数";
    static constexpr const char* kAnalyticsProgressCategory = "ステージ進捗";
    static constexpr const char* kAnalyticsProgressAction = "ステージ%d-%d 突破人数";

    // Effects, at half volume. The DASH button sounds the file named for jumping and JUMP the
    // one named for dashing; that is how the two were made and heard.
    static constexpr float kEffectVolume = 0.5f;
    static constexpr const char* kDashButtonSound = "se_btn_jump.mp3";
    static constexpr const char* kJumpButtonSound = "se_btn_dash.mp3";
    static constexpr const char* kTargetGetSound = "se_target_get.mp3";
    static constexpr const char* kJumpItemSound = "se_jump_bound.mp3";
    static constexpr const char* kDashItemSound = "se_speed.mp3";

    // The player's jump ends this long (seconds) after JUMP.
    static constexpr float kJumpEndSeconds = 0.1f;
    // The runners stand at this y (points) while the target is presented and the run starts.
    static constexpr float kRunnerHoldY = 170.0f;
    // The start zoom: the layer's scale to kRunScale in 1.5 s (ease in and out, rate 2), a
    // 0.4 s wait, then the run.
    static constexpr float kRunScale = 0.805f;
    static constexpr float kStartZoomSeconds = 1.5f;
    static constexpr float kStartZoomEaseRate = 2.0f;
    static constexpr float kStartZoomWaitSeconds = 0.4f;
    // How far (points) the player may run ahead of the girl runner before he is slowed, and
    // beyond which a time-up is girls-lost.
    static constexpr float kTooFarAheadDistance = 150.0f;
    static constexpr float kGirlsLostDistance = 100.0f;
    // The slowdown: an action of this tag on the layer, its steps 0.1 s apart, the player's
    // arrival rates along it.
    static constexpr int kSlowdownActionTag = 103;
    static constexpr float kSlowdownStepSeconds = 0.1f;
    static constexpr float kSlowdownFirstRate = 0.6f;
    static constexpr float kSlowdownSecondRate = 0.3f;
    // A runner counts as above a ground piece once his sprite is this far (points) above the
    // piece's.
    static constexpr float kGroundOneWayMargin = 10.0f;
    // A block stops a runner whose sprite is this far (points) below the block's; the rates
    // come back this long (seconds) after he leaves its side.
    static constexpr float kBlockStopMargin = 10.0f;
    static constexpr float kBlockStopArrivalRate = 0.01f;
    static constexpr float kBlockReleaseSeconds = 0.1f;
    // The clear: the catch's heart animation over the player, and the result after it.
    static constexpr const char* kHeartAnimeData = "heart_anime";
    static constexpr const char* kHeartAnimeFile = "heart_anime.ssbp";
    static constexpr const char* kHeartAnimeName = "heart_anime/anime_1";
    static constexpr int kHeartAnimeLoops = 100;
    static constexpr int kHeartAnimeZOrder = 255;
    static constexpr float kClearResultDelay = 0.7f;
    // A dash character knocked away: thrown this far right (points) and up to this height in
    // 2.2 s, spinning to 1920°, then fading out in 0.25 s; his word goes the same way.
    static constexpr float kKnockAwayDistance = 4000.0f;
    static constexpr float kKnockAwayHeight = 1100.0f;
    static constexpr float kKnockAwaySeconds = 2.2f;
    static constexpr float kKnockAwayRotation = 1920.0f;
    static constexpr float kKnockAwayFadeSeconds = 0.25f;
    static constexpr int kKnockAwayZOrder = 6;
    // The words of the items: children of the layer under these names, scale 2, z-order 8.
    static constexpr const char* kDashItemStringImageName = "tag_dash_item_string_image";
    static constexpr const char* kJumpItemStringImageName = "tag_jump_item_string_image";
    static constexpr float kItemStringImageScale = 2.0f;
    static constexpr int kItemStringImageZOrder = 8;
    static constexpr float kJumpItemStringImageGap = 80.0f;
    // The items' frame animations while shown.
    static constexpr const char* kDashItemAnimFrame = "run_layer/common/step_dash_%d.png";
    static constexpr const char* kJumpItemAnimFrame = "run_layer/common/jump_%d.png";
    static constexpr int kItemAnimFrameCount = 3;
    static constexpr float kDashItemFrameSeconds = 0.1f;
    static constexpr float kJumpItemFrameSeconds = 0.35f;
    // The first stage's tutorial: the steps' saved flags 0 to 4, and the running time (seconds)
    // before each step after the one before it.
    static constexpr int kTutorialStepCount = 5;
    static constexpr std::array<float, kTutorialStepCount> kTutorialStepSeconds = {0.0f, 2.0f, 2.5f,
                                                                                   3.0f, 3.0f};

    // What the layer tells a RunObserver (RunEvent::kind), and the runners' names.
    static constexpr const char* kRunEventContact = "contact";
    static constexpr const char* kRunEventItem = "item";
    static constexpr const char* kRunEventClash = "clash";
    static constexpr const char* kRunEventGirl = "girl";
    static constexpr const char* kRunEventResult = "result";
    static constexpr const char* kRunnerPlayer = "player";
    static constexpr const char* kRunnerGirl = "girl";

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

    // --- the run
    // The HUD presents the target girl: status Targeting, the player's levels loaded again,
    // his run animation, one more play of the game and of the sub-stage.
    void gameStart();
    // Freezes the run: no per-frame step, status Pause, the HUD's centre notice hidden, every
    // stage object's body disabled, both runners paused.
    void gamePause();
    // The run goes on (a tutorial step was dismissed): the reverse of gamePause. `event` is
    // unused (the HUD's event), may be null.
    void gameResume(engine::EventCustom* event);
    // The run ends with `status` (Clear, TimeUp or GirlsLost): paused, the counters saved (play
    // records, the next sub-stage released on a clear, rankings and their posts, analytics,
    // the rewarded-movie counter), the music faded out, the HUD told which ending to play.
    void gameResult(GameManager::Status status);

    // The HUD's buttons. DASH held starts a dash whenever one is possible; every press of
    // JUMP counts for the rankings, possible or not.
    void onDashStart(engine::EventCustom* event);
    void onDashEnd(engine::EventCustom* event);
    void onJumpStart(engine::EventCustom* event);

    // The per-frame step, by the run's status (scheduled from creation until gamePause).
    void update(float dt) override;
    // Stage 1-1: pauses the run for the tutorial's next step when its time has come.
    void stage1Tutorial(float dt);

    // The two camera windows (points of the layer), around the player and the girl runner:
    // from a window's width / zoom left and a window's height / zoom below the runner's sprite,
    // three widths / zoom wide and two heights / zoom high.
    void calcShowRect();
    // Shows the stage objects inside the windows (in this pass of the stage, the next or the
    // one before) and hides those in neither; grows the background. Does nothing without a
    // player.
    void updateMap();
    // Puts a hidden object's sprite in the layer at `point` with its body and, for small girls
    // and items, their animations; then, for ground, sets which runners it holds up.
    void showObject(PhysicsObject* object, engine::Vec2 point);
    // Keeps the sky under the player and the background strips ahead of the player window.
    void updateBackground();
    // The stage object whose sprite is `sprite`, or null.
    PhysicsObject* getPhysicsObject(const engine::Node* sprite) const;

    engine::Rect getPlayerWindow() const { return m_playerWindow; }
    engine::Rect getGirlWindow() const { return m_girlWindow; }
    bool getDashHeld() const { return m_dashHeld; }
    // Presses of JUMP in this run.
    int getJumpCount() const { return m_jumpCount; }
    float getTutorialTime() const { return m_tutorialTime; }
    // The start zoom until it has played; null after.
    engine::Action* getStartZoom() const { return m_startZoom.get(); }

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

    void onEnter() override;
    void onExit() override;

    GameRunLayer();

protected:
    ~GameRunLayer() override;

    // --- the runners (see the class comment); called by createMap in this order
    // Makes the player (the stage's character) and the girl runner with the map's mode, puts
    // their sprites at the start positions, keeps them, starts their run animations and adds
    // them (z-order kPlayerZOrder and kGirlPlayerZOrder). A sub-stage without a girl record
    // has no girl runner (said on stderr).
    virtual void createRunners(int mode, engine::Vec2 playerStart, engine::Vec2 girlStart);
    // Whether there is a girl runner to take action points.
    virtual bool hasGirlPlayer() const;
    // Hands one action point to the girl runner.
    virtual void setGirlPlayerAction(const RivalAction& action);
    // The node the camera follows (the player's sprite), or null for no camera.
    virtual engine::Node* getPlayerSpriteNode() const;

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

    // --- the run (game_run_layer.cpp, _loop.cpp, _window.cpp, _contact.cpp, _result.cpp)
    void replaceEventListeners();
    void buildStartZoom();
    void dispatch(const char* eventName) const;
    void notify(const char* kind, const PlayerBase* runner, int category,
                const std::string& detail = "") const;
    void holdRunners();
    void stepStartZoom(float dt);
    void stepRunning(float dt);
    void startSlowdown();
    void endSlowdown();
    // The player's body, or null.
    engine::PhysicsBody* playerBody() const;

    // The windows' bookkeeping: objects by base x, the ones shown, objects by sprite.
    void indexObjects();
    void removeObjectAt(size_t index);
    void collectNear(const engine::Rect& window, float offset);
    void markNear(size_t index);
    void updateObject(PhysicsObject& object, int current, int next, int previous);
    void hideObject(PhysicsObject& object);
    void updateStrip(engine::Node& strip, const std::string& frameName, float* rangeMin,
                     float* rangeMax);
    void setGroundCollision(PhysicsObject& object);

    // The contact rules (begin, pre-solve, separate) and what they set off.
    void createContactListener();
    struct RunnerContact;
    bool findRunner(const engine::PhysicsContact& contact, RunnerContact& out) const;
    bool onContactBegin(engine::PhysicsContact& contact);
    bool onContactPreSolve(engine::PhysicsContact& contact);
    void onContactSeparate(engine::PhysicsContact& contact);
    void turnSmallGirlAtEdge(const engine::PhysicsContact& contact);
    void applyBeginRule(PlayerBase& runner, engine::PhysicsBody& other);
    void catchTarget();
    void collectItem(PlayerBase& runner, PhysicsObject& object);
    void knockAway(PlayerBase& runner, PhysicsObject& object);
    void showJumpItemLabel(PlayerBase& runner, const engine::Sprite& item);

    // The result's records.
    void saveRankings();
    void sendResultAnalytics(GameManager::Status status);

    // A printf pattern of the stage and the sub-stage.
    static std::string formatStage(const char* pattern, int stageId, int subId);
    // A sprite of the sheets' frame, or an empty sprite when they lack it.
    static engine::RefPtr<engine::Sprite> createFrameSprite(const std::string& frameName);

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

    // The run.
    engine::Rect m_playerWindow;
    engine::Rect m_girlWindow;
    bool m_dashHeld = false;
    int m_jumpCount = 0;                         // presses of JUMP
    float m_tutorialTime = 0.0f;                 // seconds since the last tutorial step
    engine::RefPtr<engine::Action> m_startZoom;  // stepped by the layer, not the action manager
    engine::RefPtr<engine::PhysicsContactListener> m_contactListener;
    engine::PhysicsWorld* m_contactWorld = nullptr;  // the world the listener is in, if any
    std::array<engine::RefPtr<engine::EventListenerCustom>, 4> m_eventListeners;

    // Indices into m_objects: all of them by base x (with that x), and those the windows show.
    struct ObjectAtX {
        float x = 0.0f;
        size_t index = 0;
    };
    std::vector<ObjectAtX> m_objectsByX;
    std::vector<size_t> m_shownObjects;
    std::vector<uint64_t> m_nearMask;   // this frame's objects to look at, one bit each
    std::vector<size_t> m_nearObjects;  // the same, in the list's order (kept for its memory)
    std::unordered_map<const engine::Node*, PhysicsObject*> m_objectsBySprite;
};
