#pragma once

#include "engine/base/ref_ptr.hpp"
#include "engine/math/geometry.hpp"
#include "engine/scene/layer.hpp"

namespace engine {
class EventCustom;
class Scene;
}  // namespace engine

class CurtainLayer;
class GameRunLayer;

// The only scene after the splash and the hub of the screen flow. Every screen is a named
// child layer of this node with a fixed z-order; screens never replace each other, they
// dispatch one of the scene-level events below and the handler here removes the old layers and
// builds the next ones. It also holds the curtain, the banner node and the back key, and lives
// inside a scene that carries the run's physics settings (createScene).
//
// Listeners: one custom listener per scene-level event, registered at initialisation and
// removed (every listener of those names) when the node is destroyed; a keyboard listener on
// this node for the back key and the pause keys. Handlers may also be called directly, with no
// event.
//
// Keys: during a live run the back key (released) and the pause keys (pressed; ControlBindings)
// pause it; everywhere else, the pause screen included, the back key asks whether to quit (the
// closing dialog). On the pause screen the pause keys press its resume button instead.
class GameScene : public engine::Layer {
public:
    // Events this scene listens to.
    static constexpr const char* kGameStartEvent = "gamescene_gamestart_event_key";
    static constexpr const char* kGameResumeEvent = "gamescene_gameresume_event_key";
    static constexpr const char* kGameResultEvent = "gamescene_gameresult_event_key";
    static constexpr const char* kMainStageSelectEvent = "gamescene_main_stage_select_event_key";
    static constexpr const char* kShopLayerEvent = "gamescene_shop_layer";
    static constexpr const char* kGirlsCollectionLayerEvent = "gamescene_girls_collection_layer";
    static constexpr const char* kShowAdEvent = "gamescene_show_ad";
    static constexpr const char* kHideAdEvent = "gamescene_hide_ad";
    static constexpr const char* kSpecialStoryEvent = "gamescene_special_story";
    // Pauses a run in progress with the pause screen (showPause); the application sends it
    // when the program goes to the background.
    static constexpr const char* kGamePauseEvent = "gamescene_gamepause_event_key";
    // Events it dispatches for the result screen.
    static constexpr const char* kResultShowAdEvent = "result_layer_show_ad";
    static constexpr const char* kResultHideAdEvent = "result_layer_hide_ad";

    // Children by name, and their z-orders (higher draws on top).
    static constexpr const char* kRunLayerName = "game_run_layer";
    static constexpr const char* kStatusLayerName = "game_status_layer";
    static constexpr const char* kMainLayerName = "game_main_layer";
    static constexpr const char* kResultLayerName = "game_result_layer";
    static constexpr const char* kShopLayerName = "game_shop_layer";
    static constexpr const char* kGirlsCollectionName = "game_girls_collection";
    static constexpr const char* kStoryRunLayerName = "story_run_layer";
    static constexpr const char* kStoryLayerName = "game_story_layer";
    static constexpr const char* kBannerName = "tag_banner_ad_js";
    static constexpr const char* kPauseLayerName = "game_pause_layer";
    static constexpr int kRunLayerZ = 0;
    static constexpr int kStatusLayerZ = 1;
    static constexpr int kPauseLayerZ = 3;
    static constexpr int kMainLayerZ = 4;
    static constexpr int kResultLayerZ = 5;
    static constexpr int kShopLayerZ = 6;
    static constexpr int kGirlsCollectionZ = 6;
    static constexpr int kStoryRunLayerZ = 7;
    static constexpr int kCurtainZ = 8;
    static constexpr int kStoryLayerZ = 9;
    static constexpr int kPrologueZ = 10;

    // The run's physics world: gravity in points/s², and four steps of the frame time per frame.
    static constexpr engine::Vec2 kGravity{0.0f, -100.0f};
    static constexpr float kPhysicsSpeed = 4.0f;

    // Sprite sheets held for the scene's life.
    static constexpr const char* kStorySheet = "story_layer/story_layer.plist";
    static constexpr const char* kSmallGirlsSheet = "girls/small_girls.plist";

    // Seconds from the result screen to its banner, and from the curtain to a special story.
    static constexpr float kResultAdDelay = 0.2f;
    static constexpr float kSpecialStoryDelay = 0.05f;

    // A physics scene (gravity and speed as above) holding a new GameScene; when the
    // GameScene's initialisation fails the scene holds nothing.
    [[nodiscard]] static engine::RefPtr<engine::Scene> createScene();
    [[nodiscard]] static engine::RefPtr<GameScene> create();
    [[nodiscard]] bool init() override;

    // The current run layer (retained); setting the same layer again does nothing.
    virtual GameRunLayer* getRunLayer() const { return m_runLayer.get(); }
    virtual void setRunLayer(GameRunLayer* layer);
    // A new run layer for the run state's stage: the run state is reset first (GameManager::init),
    // then the layer builds its stage; anchored bottom-left at (0, 0) and kept with setRunLayer.
    // Not added to the scene. Null when no stage map can be built (the run layer set is then
    // none).
    engine::RefPtr<GameRunLayer> createGameRunLayer();

    // The scene-level handlers; `event` may be null.
    void onGameStart(engine::EventCustom* event = nullptr);
    void onGameResume(engine::EventCustom* event = nullptr);
    void onGamePause(engine::EventCustom* event = nullptr);
    void onGameResult(engine::EventCustom* event = nullptr);
    void onMainStageSelect(engine::EventCustom* event = nullptr);
    void onShopLayer(engine::EventCustom* event = nullptr);
    void onGirlsCollectionLayer(engine::EventCustom* event = nullptr);
    void showAd(engine::EventCustom* event = nullptr);
    void hideAd(engine::EventCustom* event = nullptr);
    // Takes the special story's number from the event's integer.
    void onSpecialStory(engine::EventCustom* event);

    // The player's pause: when a run is live (a run layer, the run state Running, no pause
    // shown), onGamePause and the pause screen (PauseLayer) over the run; otherwise nothing.
    void showPause(engine::EventCustom* event = nullptr);
    bool canPauseRun() const;
    bool isPauseShown() const;
    // What the pause screen's button does once the screen is gone: the run layer resumes.
    void resumeFromPause();

    // The rebuild behind a retry from the result screen.
    void onGameStartFromResultLayer();
    // storyType: 0 start, 1 clear, 2 special.
    void startStory(int stageId, int subId, int storyType);
    void startSpecialStory(int specialStory);
    // Removes, with clean-up, the run, HUD, stories, stage select and result; the curtain, the
    // banner, the shop and the collection stay.
    void removeAllChildrenExceptCurtain();

    CurtainLayer* getCurtainLayer() const { return m_curtain; }

    GameScene() = default;

protected:
    ~GameScene() override;

private:
    void registerSceneEvents();
    // Counts a result or stage-select screen; every adInterstitialShowCount-th one is due an
    // interstitial and starts the count again.
    void advanceInterstitialRhythm();
    void showAdAndTellResult();
    // The steps of a start after the story check: the run layer, built, started and added.
    void startRun();
    // The run's HUD, over the run layer.
    void addStatusLayer();

    engine::RefPtr<GameRunLayer> m_runLayer;
    CurtainLayer* m_curtain = nullptr;  // a child
};
