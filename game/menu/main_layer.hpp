#pragma once

#include <string>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/event/event_listener_keyboard.hpp"
#include "engine/event/key_binding_scope.hpp"
#include "engine/math/geometry.hpp"
#include "engine/scene/layer.hpp"
#include "engine/ui/page_view.hpp"

namespace engine {
class Button;
class EventCustom;
class EventListenerCustom;
class Panel;
class Text;
}  // namespace engine

class PlayerBase;

// The stage select, the hub between runs: one page per stage in a sideways page view (the
// stage's card with a button per sub-stage once its first sub-stage is released, else its
// silhouette under a dark veil), the stage's number and name, a runner of the stage, the heart
// and gem counters, and the buttons to the shop, the girls collection and the sound switch. It
// pays the login bonus once a day when it enters the scene. The game scene makes it anew each
// time the player comes back and adds it as "game_main_layer".
//
// Input: a tap or key press on a released sub-stage starts it (after the music's fade and the
// curtain, 1 s); pages turn by a drag of 50 points, the arrow buttons, the mouse wheel, the
// Left and Right keys and a gamepad's shoulders and d-pad. One released sub-stage of the page in
// view is selected (ringed): the newest on its stage at first, moved with Up and Down; Enter or
// a gamepad's A presses it. Keys press the on-screen buttons through the input bindings, so
// they obey the same rules as a touch (a dialog over the screen takes them). The layer has no
// back key of its own: the game scene's handles it.
//
// Listeners: "main_layer_callback_enter" (the shop and the collection dispatch it when they
// close: the counters are rewritten), registered at creation and removed, every listener of that
// name, when the layer is destroyed; its key bindings hold while it is in the scene.
class MainLayer : public engine::Layer {
public:
    static constexpr const char* kLayoutFile = "MainLayer.csb";
    static constexpr const char* kLoopAnimation = "loop_animation";
    static constexpr const char* kSheet = "main_layer/main_layer.plist";

    // Children of the layout.
    static constexpr const char* kPageView = "stage_select_pageview";
    static constexpr const char* kLeftButton = "btn_stage_select_left";
    static constexpr const char* kRightButton = "btn_stage_select_right";
    static constexpr const char* kLeftMark = "stage_select_left";
    static constexpr const char* kRightMark = "stage_select_right";
    static constexpr const char* kPowerupButton = "btn_powerup";
    static constexpr const char* kCollectionButton = "btn_girls_collection";
    static constexpr const char* kSoundButton = "btn_sound";
    static constexpr const char* kStageText = "text_stage";
    static constexpr const char* kStageNameText = "text_stage_name";
    static constexpr const char* kPercentText = "text_stage_persent";
    static constexpr const char* kMoneyNode = "node_money";

    // Sprite frames of the sheet; %d is the stage id or the sub-stage number from 1.
    static constexpr const char* kStagePicture = "main_layer/bg_stage%d.png";
    static constexpr const char* kStageSilhouette = "main_layer/bg_stage%d_s.png";
    static constexpr const char* kSubStageFrame = "main_layer/btn_%d.png";
    static constexpr const char* kLockFrame = "main_layer/btn_lock.png";
    static constexpr const char* kSelectionFrame = "main_layer/btn_select.png";
    static constexpr const char* kSoundOnFrame = "main_layer/btn_sound_on.png";
    static constexpr const char* kSoundOffFrame = "main_layer/btn_sound_off.png";
    // The veil over a locked stage (a picture file).
    static constexpr const char* kVeilPicture = "bg_black.png";

    static constexpr const char* kCallbackEnterEvent = "main_layer_callback_enter";

    // The login bonus dialog.
    static constexpr const char* kLoginBonusButton = "ひゃっほい";
    static constexpr const char* kLoginBonusMessage =
        "ログインボーナス!!\n%sハートポイントゲットン";

    // Analytics of the two menu buttons.
    static constexpr const char* kPowerupCategory = "パワーアップ";
    static constexpr const char* kPowerupAction = "パワーアップボタンクリック回数";
    static constexpr const char* kCollectionCategory = "ガールズコレクション";
    static constexpr const char* kCollectionAction = "ガルコレボタンクリック回数";
    static constexpr const char* kAnalyticsLabel = "メイン";

    // On-screen button names the keys press (the input bindings).
    static constexpr const char* kPageLeftInput = "main_layer_page_left";
    static constexpr const char* kPageRightInput = "main_layer_page_right";
    static constexpr const char* kSubStageInput = "main_layer_sub_stage";

    // Points of drag that turn a page.
    static constexpr float kScrollThreshold = 50.0f;
    // The silhouette's picture is a tenth of the card's size.
    static constexpr float kSilhouetteScale = 10.0f;
    static constexpr int kVeilOpacity = 130;
    // The padlock drawn over a locked stage's veil.
    static constexpr float kLockedPageLockScale = 1.3f;
    // Sub-stage buttons sit this many points above their place in the table, at this z-order.
    static constexpr float kButtonRaise = 35.0f;
    static constexpr int kButtonZ = 2;
    // Tags of a sub-stage button's glow (the light effect's) and of the selection ring.
    static constexpr int kGlowTag = 100;
    static constexpr int kSelectionTag = 101;
    // The runner: display mode, and its feet above the screen's bottom (points).
    static constexpr int kRunnerMode = 1;
    static constexpr float kRunnerY = 55.0f;
    static constexpr int kRunnerZ = 5;
    static constexpr float kClickVolume = 0.5f;
    // Seconds: the music's fade-in at creation, and the fade-out and wait before a run starts.
    static constexpr float kMusicFadeInSeconds = 2.0f;
    static constexpr float kStartSeconds = 1.0f;

    // The screen, or null when the base layer fails.
    [[nodiscard]] static engine::RefPtr<MainLayer> create();
    [[nodiscard]] bool init() override;
    // Binds the keys and grants the login bonus when it is due.
    void onEnter() override;
    void onExit() override;

    // The texts and runner of the page in view.
    void changeStageInfo();
    // The two page marks: each shows only when a page exists on its side.
    void setSelectButtonEnable();
    // The sound button's pictures from the saved sound switch.
    void changeSoundBtn();
    // Adds the sub-stage buttons of a released stage to its page, `picture` being the stage's
    // card on that page.
    void createSubStageButton(int stageId, engine::Panel* page, engine::Node* picture);
    // A page turn: the marks, then the texts; other events are ignored.
    void pageviewCallBack(engine::PageView* sender, engine::PageView::PageEvent event);
    // Rewrites both counters from the saved state.
    void onCallbackEnterLayer(engine::EventCustom* event);
    // A trace line with what the counters show.
    void traceCounters() const;
    // Pays the login bonus when today's day of the month differs from the last bonus's; the
    // very first visit only remembers the day.
    void checkLoginBonus();

    // Where sub-stage button `index` (from 0) of a stage of `count` sub-stages sits on its page
    // before it is raised: along the card's width in one row of 4, two rows of 3 or two of 4
    // (rows half a button above and below the card's middle); for any other count the button
    // keeps `defaultPosition`. W: the card's width; middleY: the card's vertical middle.
    static engine::Vec2 subStageButtonPosition(int count, int index, float width, float middleY,
                                               float halfButtonHeight,
                                               engine::Vec2 defaultPosition);

    engine::PageView* getPageView() const { return m_pageView; }
    engine::Node* getLeftMark() const { return m_leftMark; }
    engine::Node* getRightMark() const { return m_rightMark; }
    engine::Node* getMoneyNode() const { return m_moneyNode; }
    engine::Button* getSoundButton() const { return m_soundButton; }
    engine::Text* getStageText() const { return m_stageText; }
    engine::Text* getStageNameText() const { return m_stageNameText; }
    PlayerBase* getRunner() const { return m_runner.get(); }
    int getNewestStageId() const { return m_newestStageId; }
    int getNewestStageSubId() const { return m_newestStageSubId; }
    // The sub-stage buttons of a page (none on a locked stage's page), in sub-stage order.
    const std::vector<engine::Button*>& getSubStageButtons(int pageIndex) const;
    // The ringed sub-stage button of the page in view, or null.
    engine::Button* getSelectedSubStageButton() const;

    MainLayer() = default;

protected:
    ~MainLayer() override;

private:
    bool loadLayout();
    void shiftSideElements();
    void buildPages();
    void wirePageButtons();
    void wireMenuButtons();
    void createRunner();
    void startSubStage(int stageId, int index);
    void turnPage(int step);
    // Moves the ring (and the Enter key) within the page in view: 0 puts it on the page's
    // default, -1 and 1 on the previous or next released sub-stage.
    void moveSelection(int step);
    void bindKeys();

    engine::PageView* m_pageView = nullptr;  // children of the layout, owned by it
    engine::Button* m_leftButton = nullptr;
    engine::Button* m_rightButton = nullptr;
    engine::Node* m_leftMark = nullptr;
    engine::Node* m_rightMark = nullptr;
    engine::Button* m_powerupButton = nullptr;
    engine::Button* m_collectionButton = nullptr;
    engine::Button* m_soundButton = nullptr;
    engine::Text* m_stageText = nullptr;
    engine::Text* m_stageNameText = nullptr;
    engine::Text* m_percentText = nullptr;
    engine::Node* m_moneyNode = nullptr;
    engine::RefPtr<PlayerBase> m_runner;
    int m_newestStageId = 1;
    int m_newestStageSubId = 1;

    engine::RefPtr<engine::Node> m_layout;
    // Per page: its sub-stage buttons (owned by the page) and the selected one's index (-1:
    // none, a locked stage).
    std::vector<std::vector<engine::Button*>> m_subStageButtons;
    std::vector<int> m_selected;
    bool m_starting = false;  // a sub-stage was chosen; later choices are ignored
    engine::EventListenerCustom* m_enterListener = nullptr;  // owned by the dispatcher
    engine::RefPtr<engine::EventListenerKeyboard> m_keys;
    engine::KeyBindingScope m_bindings;
};
