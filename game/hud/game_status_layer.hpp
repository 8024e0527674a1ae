#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/color.hpp"
#include "engine/math/geometry.hpp"
#include "engine/scene/layer.hpp"
#include "game/app/control_bindings.hpp"
#include "game/stage/game_run_layer.hpp"
#include "game/talk/character_word.hpp"

namespace engine {
class AnimationPlayer;
class Button;
class EventCustom;
class EventListenerCustom;
class EventListenerTouchOneByOne;
class ImageView;
class Sprite;
class Text;
class TextAtlasWidget;
class Timeline;
}  // namespace engine

class PhysicsObject;
class PlayerBase;

// The head-up display laid over a run: the time left, the heart points gathered, the player's
// speed, the DASH and JUMP buttons, the boy's and the rival's speech bubbles, the centre hint,
// the warning banner, the final count-down, the ready-go call, the first stage's tutorial
// pages, the target girl's card, and the three endings of a run up to the hand-over to the
// result screen.
//
// It talks to the run only through custom events: its buttons dispatch the run layer's
// "game_run_layer_*" events, and the run layer and the player tell it what happened with the
// "statuslayer_*" events below. It reads the run state (GameManager) and never touches the
// run's physics. The handlers are written to be called every frame: a repeated show of
// something that is up does nothing, and so does a hide of something that is not.
//
// Space: the layer sits at the world's origin, unscaled, as the dialogs it shows expect, so a
// point of the window (x from its left edge, y from its bottom) is the visible origin plus that
// point (screenPoint). W × H is the visible size in points. The layout "StatusLayer.csb" is
// designed 1136 points wide and centred; its corner pieces are moved out to the window's edges.
//
// Listeners: the events of the table are listened to while the layer is in the scene (added
// on entering, these listeners removed on leaving), so no event reaches a layer that has gone.
//
// Time: every wait is an action on the layer or one of its children, on the frame clock; the
// count-down is stepped by hand with the run clock's own increment, so it stands still while
// the run is paused. Main thread only.
class GameStatusLayer : public engine::Layer {
public:
    // Events this layer listens to.
    static constexpr const char* kTargetShowEvent = "statuslayer_target_show";
    static constexpr const char* kStartGameAnimationEvent =
        "statuslayer_start_game_animation_event_key";
    static constexpr const char* kTutorialShowEvent = "statuslayer_tutorial_show";
    static constexpr const char* kSmallGirlGetEvent = "statuslayer_small_girl_get";
    static constexpr const char* kWarningShowEvent = "statuslayer_warning_show";
    static constexpr const char* kWarningHideEvent = "statuslayer_warning_hide";
    static constexpr const char* kCenterShowEvent = "statuslayer_center_show";
    static constexpr const char* kCenterHideEvent = "statuslayer_center_hide";
    static constexpr const char* kStageClearEvent = "statuslayer_stage_clear_event_key";
    static constexpr const char* kShowTimeUpEvent = "statuslayer_show_timeup";
    static constexpr const char* kShowRunAwayEvent = "statuslayer_show_run_away";

    // Events it dispatches to the run layer, which owns them (none carries user data).
    static constexpr const char* kDashStartEvent = GameRunLayer::kDashStartEvent;
    static constexpr const char* kDashEndEvent = GameRunLayer::kDashEndEvent;
    static constexpr const char* kJumpStartEvent = GameRunLayer::kJumpStartEvent;
    static constexpr const char* kGameResumeEvent = GameRunLayer::kGameResumeEvent;

    // The names under which the two buttons take keys and gamepad buttons (the event
    // dispatcher's input bindings, the game's table): a bound key presses the button through
    // the touch path.
    static constexpr const char* kDashInputName = ControlBindings::kDashButton;
    static constexpr const char* kJumpInputName = ControlBindings::kJumpButton;

    // Sheet, layouts and their children.
    static constexpr const char* kSheetFile = "status_layer.plist";
    static constexpr const char* kStatusLayout = "StatusLayer.csb";
    static constexpr const char* kCountDownLayout = "CountDownLayer.csb";
    static constexpr const char* kWarningLayout = "WarningLayer.csb";
    static constexpr const char* kReadyGoLayout = "ReadyGoLayer.csb";
    static constexpr const char* kJumpButtonName = "button_jump";
    static constexpr const char* kDashButtonName = "button_dash";
    static constexpr const char* kJumpImageName = "btn_jump_image";
    static constexpr const char* kDashImageName = "btn_dash_image";
    static constexpr const char* kSpeedTextName = "text_speed_mater";
    static constexpr const char* kGirlsCountTextName = "text_girls_count";
    static constexpr const char* kTimerTextName = "text_timer";
    static constexpr const char* kPlayerBubbleName = "fukidashi_player";
    static constexpr const char* kPlayerMessageName = "message_player";
    static constexpr const char* kRivalBubbleName = "fukidashi_rival";
    static constexpr const char* kRivalMessageName = "message_rival";
    static constexpr const char* kCenterBubbleName = "fukidashi_center";
    static constexpr const char* kHeartIconName = "ic_heart";
    // Groups of the layout's corner decorations, moved out with the heart icon and the speed
    // meter.
    static constexpr const char* kLeftEdgeName = "edge_left";
    static constexpr const char* kRightEdgeName = "edge_right";

    // Children of the layer, and their z-orders.
    static constexpr const char* kTutorialName = "tag_tutorial";
    static constexpr const char* kTutorialBgName = "tag_tutorial_bg";
    static constexpr const char* kRedHeartName = "tag_redHeart_bg";
    static constexpr const char* kSuccessMessageName = "tag_success_msg";
    static constexpr int kStatusLayoutZ = 1;
    static constexpr int kWarningZ = 2;
    static constexpr int kReadyGoZ = 2;
    static constexpr int kShowerZ = 2;
    static constexpr int kCountDownZ = 3;
    static constexpr int kTutorialZ = 3;
    static constexpr int kHeartCircleZ = 9;
    static constexpr int kClearAnimationZ = 10;
    static constexpr int kClearGirlZ = 10;
    static constexpr int kClearBoyZ = 11;
    static constexpr int kSuccessZ = 12;
    static constexpr int kFailedAnimationZ = 1;
    static constexpr int kFlyingHeartZ = 20;

    // The last seconds of the run that the count-down covers.
    static constexpr float kCountDownSeconds = 3.3f;
    // The timer turns red at and below this many seconds left.
    static constexpr float kTimerRedSeconds = 10.0f;
    static constexpr engine::Color4B kTimerRed{236, 52, 72, 255};
    static constexpr engine::Color4B kTimerBlue{46, 128, 226, 255};

    // Flying hearts: at most this many at once, from this x of the window to the heart icon.
    static constexpr int kMaxHeartsInFlight = 5;
    static constexpr float kFlyingHeartX = 250.0f;
    static constexpr float kFlyingHeartSeconds = 0.3f;
    static constexpr float kFlyingHeartFadeSeconds = 0.05f;

    // Pictures.
    static constexpr const char* kHeartFrame = "status_layer/heart.png";
    static constexpr const char* kHeartCircleFrame = "status_layer/heart_circle.png";
    static constexpr const char* kRedHeartFrame = "status_layer/heart_red.png";
    static constexpr const char* kBubbleFramePattern = "images/%s";
    static constexpr const char* kDimPicture = "bg_black.png";
    // The button faces, up and held down (the held one sits lower, as the pressed button does).
    static constexpr const char* kDashFaceFrame = "status_layer/btn_dash_image.png";
    static constexpr const char* kDashFacePressedFrame = "status_layer/btn_dash_image_pressed.png";
    static constexpr const char* kJumpFaceFrame = "status_layer/btn_jump_image.png";
    static constexpr const char* kJumpFacePressedFrame = "status_layer/btn_jump_image_pressed.png";
    static constexpr uint8_t kDimOpacity = 120;

    // Sounds (half volume).
    static constexpr float kSeVolume = 0.5f;
    static constexpr const char* kStartSe = "se_gamestart.mp3";
    static constexpr const char* kClearSe = "se_clear.mp3";
    static constexpr const char* kTimeUpSe = "se_timeover.mp3";
    static constexpr const char* kRunAwaySe = "se_gameover.mp3";

    // The endings' animations: data set, animation.
    static constexpr const char* kClearAnimationData = "stageclear_anime";
    static constexpr const char* kClearAnimation = "stageclear_animation/anime_1";
    static constexpr const char* kFailedAnimationData = "stagefailed_anime";
    static constexpr const char* kTimeUpAnimation = "stagefailed_animation/anime_1";
    static constexpr const char* kRunAwayAnimation = "stagefailed_animation_2/anime_1";
    // When an ending's animation cannot be played, its place is held this long, seconds.
    static constexpr float kMissingAnimationSeconds = 2.0f;

    // The first clear's talk: the text of the success message.
    static constexpr const char* kSuccessFont = "rounded-mplus-2c-bold.ttf";
    static constexpr float kSuccessFontSize = 40.0f;

    // A new layer, or null when the base layer cannot be made.
    [[nodiscard]] static engine::RefPtr<GameStatusLayer> create();
    [[nodiscard]] bool init() override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // --- the handlers of the events above (each may be called directly)
    void onTargetShow(engine::EventCustom* event = nullptr);
    void startGameAnimation(engine::EventCustom* event = nullptr);
    // The page (0 to 4) is the event's integer.
    void onTutorialShow(engine::EventCustom* event);
    void showTutorialPage(int page);
    // The event's object is the small girl's PhysicsObject.
    void onSmallGirlGet(engine::EventCustom* event);
    void flyHeartFrom(PhysicsObject* object);
    void onWarningShow(engine::EventCustom* event = nullptr);
    void onWarningHide(engine::EventCustom* event = nullptr);
    void onCenterShow(engine::EventCustom* event = nullptr);
    void onCenterHide(engine::EventCustom* event = nullptr);
    void stageClear(engine::EventCustom* event = nullptr);
    void stageTimeUpFailer(engine::EventCustom* event = nullptr);
    void stageRunAwayFailer(engine::EventCustom* event = nullptr);

    // --- the steps
    // Shows the count-down from its first frame, or advances it by the run clock's increment
    // of `dt` seconds.
    void startCountDown(float dt);
    void stopCountDown();
    // Shows a talk line in the boy's bubble (a main line) or the rival's (any other) for 2 s,
    // then hides it and hands the line back to CharacterWord; nothing while that bubble is up.
    void showMessage(CharacterWord::Word* word);
    void showGirlsShower();
    void showClearGirlsTalk();
    // The curtain, then the game scene's result.
    void showResult();

    // --- what the layer holds (null when its layout lacks the piece)
    int getHeartsInFlight() const { return m_heartsInFlight; }
    int getTutorialStep() const { return m_tutorialStep; }
    engine::Sprite* getHeartCircle() const { return m_heartCircle.get(); }
    engine::Node* getStatusLayout() const { return m_statusLayout.get(); }
    engine::Node* getCountDownLayer() const { return m_countDownLayer.get(); }
    engine::Node* getWarningLayer() const { return m_warningLayer.get(); }
    engine::Timeline* getCountDownTimeline() const { return m_countDownTimeline.get(); }
    engine::Timeline* getWarningTimeline() const { return m_warningTimeline.get(); }
    engine::Timeline* getStatusTimeline() const { return m_statusTimeline.get(); }
    engine::Button* getJumpButton() const { return m_jumpButton; }
    engine::Button* getDashButton() const { return m_dashButton; }
    engine::Node* getJumpImage() const { return m_jumpImage; }
    engine::Node* getDashImage() const { return m_dashImage; }
    engine::TextAtlasWidget* getSpeedText() const { return m_speedText; }
    engine::TextAtlasWidget* getGirlsCountText() const { return m_girlsCountText; }
    engine::Text* getTimerText() const { return m_timerText; }
    engine::ImageView* getPlayerBubble() const { return m_playerBubble; }
    engine::Text* getPlayerMessage() const { return m_playerMessage; }
    engine::ImageView* getRivalBubble() const { return m_rivalBubble; }
    engine::Text* getRivalMessage() const { return m_rivalMessage; }
    engine::Node* getCenterBubble() const { return m_centerBubble; }
    engine::Node* getHeartIcon() const { return m_heartIcon; }
    // The first clear's two runners (null before the clear talk).
    PlayerBase* getClearGirl() const { return m_clearGirl.get(); }
    PlayerBase* getClearBoy() const { return m_clearBoy.get(); }

    // A point of the window (from its bottom-left corner) in the layer's space, and the
    // window's size in points.
    static engine::Vec2 screenPoint(float x, float y);
    static engine::Size windowSize();

    GameStatusLayer() = default;

protected:
    ~GameStatusLayer() override;

private:
    bool loadStatusLayout();
    void findStatusChildren();
    void placeCornerPieces();
    void wireButtons();
    void onDashTouch(bool began);
    void onJumpTouch();
    // The first page's or second page's picture goes when a button is touched.
    void dismissTutorialPicture();
    void addTutorialOverlay(engine::Size size, engine::Vec2 anchor, engine::Vec2 position,
                            uint8_t opacity);
    void showTutorialDialog(const char* picture, const char* message);
    // A layout of the layer (anchor middle, at the window's centre) added hidden under its file
    // name; null when it cannot be loaded.
    engine::RefPtr<engine::Node> addOverlayLayout(const char* layout, int z);
    // The target card was closed (or there is none): the button faces show and the run starts.
    void startRun();
    void addListeners();
    void removeListeners();
    void updateTimer();
    void updateCounters();
    void updateBubbles();
    // An ending's animation at the window's centre, calling `ended` once when it is over.
    void playEndingAnimation(const char* data, const char* animation, int z,
                             std::function<void()> ended);
    void stageFailed(const char* se, const char* animation);
    // The first clear's talk: the red heart and the sub-stage's message, then a tap on the
    // wipe sends the couple off and hands over.
    void showSuccessMessage();
    void waitForClearTap();
    void leaveClearTalk();

    int m_heartsInFlight = 0;
    int m_tutorialStep = -1;
    engine::RefPtr<engine::Sprite> m_heartCircle;
    engine::RefPtr<engine::Timeline> m_countDownTimeline;
    engine::RefPtr<engine::Timeline> m_warningTimeline;
    engine::RefPtr<engine::Timeline> m_statusTimeline;
    // The layouts (children of the layer) and the pieces found in "StatusLayer.csb" (children
    // of that layout, which lives as long as the layer).
    engine::RefPtr<engine::Node> m_statusLayout;
    engine::RefPtr<engine::Node> m_countDownLayer;
    engine::RefPtr<engine::Node> m_warningLayer;
    engine::Button* m_jumpButton = nullptr;
    engine::Button* m_dashButton = nullptr;
    engine::Node* m_jumpImage = nullptr;
    engine::Node* m_dashImage = nullptr;
    engine::TextAtlasWidget* m_speedText = nullptr;
    engine::TextAtlasWidget* m_girlsCountText = nullptr;
    engine::Text* m_timerText = nullptr;
    engine::ImageView* m_playerBubble = nullptr;
    engine::Text* m_playerMessage = nullptr;
    engine::ImageView* m_rivalBubble = nullptr;
    engine::Text* m_rivalMessage = nullptr;
    engine::Node* m_centerBubble = nullptr;
    engine::Node* m_heartIcon = nullptr;
    engine::RefPtr<PlayerBase> m_clearGirl;
    engine::RefPtr<PlayerBase> m_clearBoy;
    std::vector<engine::EventListenerCustom*> m_listeners;             // owned by the dispatcher
    engine::EventListenerTouchOneByOne* m_clearTapListener = nullptr;  // owned by the dispatcher
};
