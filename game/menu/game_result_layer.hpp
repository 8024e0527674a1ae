#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/event/key_binding_scope.hpp"
#include "engine/math/geometry.hpp"
#include "engine/scene/layer.hpp"
#include "game/platform/show_ranking_info.hpp"
#include "game/run/game_manager.hpp"

namespace engine {
class Button;
class EventCustom;
class EventListenerCustom;
class ImageView;
class Node;
class Text;
class TextAtlasWidget;
}  // namespace engine

// The screen after a run, cleared or failed. A result dialog adds up the heart points earned
// (the small girls' score, the target girl's reward on a clear, times the heart bonus rate) and
// counts them up into the balance; its OK button pays them. Behind it the runner and every girl
// gathered in the run parade across the screen (a tap on a girl gives a few heart points), a
// ticker cycles through the player's rankings, and the buttons lead on: to the next sub-stage or
// a retry, the stage select, the shop, the collection, the ranking board, sharing. After the
// dialog a character may offer a rewarded movie worth three times the run's points.
//
// The layer lives from the end of a run until the player leaves by a button; the shop and the
// collection open over it and "result_layer_callback_enter" refreshes it when they close.
// The balance changes only on OK, the movie reward, the share reward and taps on girls.
//
// Keys: Enter (and a gamepad's A) presses the button in charge (OK on the dialog, the offer's
// yes, otherwise the next/retry button); Escape (and B) the stage select button (the offer's no
// while it shows). They go through the touch path, so they obey the same rules as a finger.
//
// Main thread only.
class GameResultLayer : public engine::Layer {
public:
    // Events it listens to.
    static constexpr const char* kCallbackEnterEvent = "result_layer_callback_enter";
    static constexpr const char* kShowAdEvent = "result_layer_show_ad";
    static constexpr const char* kHideAdEvent = "result_layer_hide_ad";
    // Events it dispatches to the game scene.
    static constexpr const char* kGameStartEvent = "gamescene_gamestart_event_key";
    static constexpr const char* kMainStageSelectEvent = "gamescene_main_stage_select_event_key";
    static constexpr const char* kGameResumeEvent = "gamescene_gameresume_event_key";
    static constexpr const char* kGameHideAdEvent = "gamescene_hide_ad";
    static constexpr const char* kShopLayerEvent = "gamescene_shop_layer";
    static constexpr const char* kGirlsCollectionEvent = "gamescene_girls_collection_layer";
    static constexpr const char* kSpecialStoryEvent = "gamescene_special_story";
    static constexpr const char* kCurtainShowEvent = "curtain_layer_show_event_key";

    // Files.
    static constexpr const char* kLayoutFile = "GameResultLayer.csb";
    static constexpr const char* kDialogFile = "ResultDialog.csb";
    static constexpr const char* kSheetFile = "result_layer/result_layer.plist";
    static constexpr const char* kVeilPicture = "bg_black.png";
    static constexpr const char* kBlueDigits = "number_blue.png";
    static constexpr int kBlueDigitWidth = 24;
    static constexpr int kBlueDigitHeight = 28;
    static constexpr const char* kMusic = "bgm_result.mp3";
    // A special story's script, by its number.
    static constexpr const char* kSpecialStoryScript = "story%d_1_special.json";
    static constexpr const char* kClickSound = "se_btn_click.mp3";
    static constexpr float kClickVolume = 0.5f;
    static constexpr const char* kHeartData = "heart";
    static constexpr const char* kHeartAnimation = "heart/anime_1";

    // Sprite frames of the result sheet.
    static constexpr const char* kNextFrame = "result_layer/btn_nextstage.png";
    static constexpr const char* kNextOffFrame = "result_layer/btn_nextstage_off.png";
    static constexpr const char* kRetryFrame = "result_layer/btn_retry.png";
    static constexpr const char* kRetryOffFrame = "result_layer/btn_retry_off.png";
    static constexpr const char* kLostTitleFrame = "result_layer/girl_lost.png";
    static constexpr const char* kCollectionLightFrame = "result_layer/btn_collection_s.png";
    static constexpr const char* kPowerUpLightFrame = "result_layer/btn_powerup.png";

    // Children of the screen's layout.
    static constexpr const char* kMoneyNode = "node_money";
    static constexpr const char* kMoneyFrame = "frame_money";
    static constexpr const char* kRankingNode = "ranking_node";
    static constexpr const char* kRankingNameText = "text_ranking_name";
    static constexpr const char* kRankingNumberText = "text_ranking_number";
    static constexpr const char* kRankingButton = "btn_ranking";
    static constexpr const char* kNextButton = "btn_next";
    static constexpr const char* kStageSelectButton = "btn_stage_select";
    static constexpr const char* kPowerUpButton = "btn_power_up";
    static constexpr const char* kCollectionButton = "btn_girls_collection";
    static constexpr const char* kNewBadge = "ic_new";
    static constexpr const char* kMovieFrame = "frame_movie_ad";
    static constexpr const char* kMovieCharacter = "present_yabe";
    static constexpr const char* kMovieVeil = "bg_movie_ad_black";
    static constexpr const char* kMovieYesButton = "btn_move_ad_yes";
    static constexpr const char* kMovieNoButton = "btn_move_ad_no";
    static constexpr const char* kMovieMoneyText = "text_movie_ad_money";
    static constexpr const char* kShareButton = "btn_twitter";
    static constexpr const char* kParadeNode = "girls_animation";
    static constexpr const char* kTvIcon = "ic_tv";
    // Children of the dialog's layout.
    static constexpr const char* kSmallGirlText = "text_small_girl";
    static constexpr const char* kTargetText = "text_target";
    static constexpr const char* kHeartBonusText = "text_heart_bouns";
    static constexpr const char* kTotalText = "text_total_count";
    static constexpr const char* kTargetItem = "item_target";
    static constexpr const char* kHeartItem = "item_heart";
    static constexpr const char* kResultTitle = "result_title";
    static constexpr const char* kOkButton = "btn_ok";
    // What the layer adds under its own names.
    static constexpr const char* kDialogVeilName = "result_bg";
    static constexpr const char* kDialogName = "result_dialog";
    static constexpr const char* kCustomDialogName = "tag_custom_dialog";
    static constexpr const char* kNativeAdName = "native_ad_js";

    // Texts.
    static constexpr const char* kRewardOkText = "おっけー";
    static constexpr const char* kRewardMessage = "ハートポイントげっちゅ";
    static constexpr const char* kNoMovieMessage =
        "ごめんね、いまは動画を再生できなかったよ…\nまたあとで見てね！";
    static constexpr const char* kMovieCategory = "動画広告";
    static constexpr const char* kMovieShownAction = "表示回数";
    static constexpr const char* kMoviePlayAction = "動画再生ボタンクリック回数";
    static constexpr const char* kMovieCloseAction = "クローズボタンクリック回数";
    static constexpr const char* kPowerUpCategory = "パワーアップ";
    static constexpr const char* kPowerUpAction = "パワーアップボタンクリック回数";
    static constexpr const char* kCollectionCategory = "ガールズコレクション";
    static constexpr const char* kCollectionAction = "ガルコレボタンクリック回数";
    static constexpr const char* kResultLabel = "リザルト";

    // Names of the on-screen buttons that keys press (engine::InputBindings).
    static constexpr const char* kDefaultInputButton = "MENU_OK";
    static constexpr const char* kBackInputButton = "MENU_BACK";

    // Z-orders: the screen's layout, the dialog's veil and the dialog; a tapped girl's heart in
    // the parade node.
    static constexpr int kLayoutZ = 1;
    static constexpr int kDialogVeilZ = 1;
    static constexpr int kDialogZ = 2;
    static constexpr int kHeartZ = 255;
    static constexpr uint8_t kDialogVeilOpacity = 120;

    // Timing, seconds.
    static constexpr float kDialogPopScale = 0.2f;
    static constexpr float kDialogPopSeconds = 0.3f;
    static constexpr float kCountUpDelay = 1.0f;
    static constexpr float kCountUpStepSeconds = 0.03f;
    static constexpr int kCountUpSteps = 30;
    static constexpr float kParadeDelay = 2.5f;
    static constexpr float kParadeRunSeconds = 3.8f;
    static constexpr float kParadeFirstGirlDelay = 0.3f;
    static constexpr float kParadeGirlGap = 0.15f;
    static constexpr float kParadeRestart = 3.5f;
    static constexpr float kParadeFrameSeconds = 0.1f;
    static constexpr int kParadeFrameSwitches = 100;
    static constexpr float kRankingInterval = 3.5f;
    static constexpr float kRankingFadeSeconds = 0.5f;
    static constexpr float kBadgePulseSeconds = 0.35f;
    static constexpr float kBadgePulseScale = 1.2f;
    static constexpr float kOfferDelay = 0.4f;
    static constexpr float kOfferFadeInSeconds = 0.3f;
    static constexpr float kOfferFadeOutSeconds = 0.25f;
    static constexpr float kOfferRiseSeconds = 0.3f;
    static constexpr float kMusicFadeInSeconds = 2.0f;
    static constexpr float kMovieMusicFadeSeconds = 0.2f;
    static constexpr float kNextMusicFadeSeconds = 0.5f;
    static constexpr float kLeaveMusicFadeSeconds = 1.0f;
    static constexpr float kNextStartDelay = 0.5f;
    static constexpr float kStageSelectDelay = 1.0f;
    static constexpr float kShareRewardDialogDelay = 0.4f;

    // The parade, in the parade node's points: the runner's and the girls' rows, and the start
    // left of the screen; they run to 1.5 window widths.
    static constexpr engine::Vec2 kParadeRunnerStart{-100.0f, 110.0f};
    static constexpr engine::Vec2 kParadeGirlStart{-100.0f, 170.0f};
    static constexpr float kParadeEndWidths = 1.5f;
    static constexpr int kParadeRunnerMode = 1;

    // The movie offer pays this many times the points of the run.
    static constexpr int kMovieRewardFactor = 3;
    // A tap on a parading girl: a thousandth of the balance, whole, within these bounds.
    static constexpr int kGirlTapDivisor = 1000;
    static constexpr double kGirlTapMinimum = 1.0;
    static constexpr double kGirlTapMaximum = 2000.0;
    // The movie player's answers.
    static constexpr int kMovieRewardEarned = 3;
    static constexpr int kMovieNotShown = 4;
    // Tag of the action that waits for the parade's next step.
    static constexpr int kParadeActionTag = 805;

    // The ticker's views, in the order they take turns.
    static const std::vector<ShowRankingInfo>& rankingViews();

    // One special story after a clear: the sub-stage that earns it and the story's number.
    struct SpecialStoryAfterClear {
        int stageId;
        int subId;
        int story;
    };
    static const std::vector<SpecialStoryAfterClear>& specialStoriesAfterClear();
    // The first story of the table for that sub-stage that `isDue` accepts, or 0.
    static int findSpecialStory(int stageId, int subId, const std::function<bool(int)>& isDue);

    // What a tap on a parading girl gives at a balance: a thousandth of it, whole, 1 to 2000.
    static double girlTapReward(double balance);
    // The parade's pictures run 1, 3, 2, 1, ...
    static int nextGirlFrame(int frame);
    // The share picture of a stage.
    static std::string sharePictureForStage(int stageId);

    // Reads the run's end from GameManager; null when the layout cannot be loaded.
    [[nodiscard]] static engine::RefPtr<GameResultLayer> create();
    [[nodiscard]] bool init() override;

    // True when the sub-stage after this one is released (so the next button leads on).
    virtual bool getFirstClear() const { return m_firstClear; }
    virtual void setFirstClear(bool firstClear) { m_firstClear = firstClear; }

    void showResultDialog();
    void countUpScore();
    void showPawerUpNewBatch();
    bool isPowerUpEnable() const;
    void showYabeBatch();
    void runningGirls();
    void oneGirlRunning();
    void showRanking();
    void settingTutorialButton();
    void settingNormalButton();
    void showMainStageSelectLayer();
    void onCallbackEnterLayer(engine::EventCustom* event = nullptr);
    void showAdResultLayer(engine::EventCustom* event = nullptr);
    void hideAdResultLayer(engine::EventCustom* event = nullptr);
    void update(float dt) override;
    // The keys are the screen's while it is in the scene; leaving gives them back.
    void onEnter() override;
    void onExit() override;

    // The movie player's answer to an offer (3: a movie was watched to the end).
    void onMovieResult(int result);

    bool isClear() const { return m_status == GameManager::Status::Clear; }
    int getStageId() const { return m_stageId; }
    int getSubId() const { return m_subId; }
    // The points of the run after the heart bonus, and the rate.
    double getEarnedHeartPoint() const { return m_earned; }
    float getHeartBonusRate() const { return m_rate; }
    bool isRewardPending() const { return m_rewardPending; }
    bool isMovieOfferShown() const;
    int getRankingCounter() const { return m_rankingCounter; }
    const std::vector<int>& getParadeGirls() const { return m_paradeGirls; }

    engine::Node* getLayout() const { return m_layout.get(); }
    engine::Node* getDialog() const;
    engine::Button* getButton(const std::string& name) const;
    engine::Node* getMoneyNode() const { return m_moneyNode; }
    engine::Node* getParadeNode() const { return m_paradeNode; }
    engine::Node* getMovieFrame() const { return m_movieFrame; }
    engine::Node* getNewBadge() const { return m_newBadge; }
    engine::Node* getTvIcon() const { return m_tvIcon; }

    GameResultLayer() = default;

protected:
    ~GameResultLayer() override;

private:
    void findChildren();
    void setupNextButton();
    void attachButtons();
    void applyTutorialHighlights();
    void registerListeners();
    void fillDialog(engine::Node* dialog);
    void wireOkButton(engine::Node* dialog);
    void onOk();
    void afterDialog();
    void onNext();
    void onRetryDelayed();
    void onMovieYes();
    void onMovieNo();
    void requestMovie();
    void grantMovieReward();
    void showShareRewardDialog();
    void hideMovieOffer();
    void addParadeGirl(int girlId);
    // The parade's next step after `seconds`, replacing a step still waiting.
    void afterParadeDelay(float seconds, std::function<void()> step);
    void onGirlTapped(engine::ImageView* girl);
    void runMusicFade(bool fadeIn, float seconds);
    void bindKeys();
    void pointKeysAt(engine::Node* defaultButton, engine::Node* backButton);
    // The keys press the offer's buttons while it shows, else the next and stage select buttons.
    void pointKeysAtScreen();
    void rewriteCounters();
    // Whether a main button's touch is to be ignored now (the offer shows, or the player left).
    bool mainButtonsLocked() const;
    // Wires a main button: the click on touch-down, `action` on release, both ignored while the
    // movie offer shows or once the player has left.
    void onMainButton(const char* name, std::function<void()> action);

    GameManager::Status m_status = GameManager::Status::Prepare;
    int m_stageId = 0;
    int m_subId = 0;
    double m_smallGirlScore = 0.0;
    double m_heartPoint = 0.0;  // H: the small girls' score, plus the target's reward on a clear
    float m_rate = 1.0f;        // heart bonus rate of the coin level
    double m_earned = 0.0;      // E = H x rate, paid on OK
    bool m_rewardPending = false;
    bool m_firstClear = false;
    bool m_leaving = false;  // a button took the player away; the others do nothing more
    std::vector<int> m_paradeGirls;
    int m_paradeIndex = 0;
    int m_rankingCounter = 0;

    std::vector<engine::EventListenerCustom*> m_listeners;  // owned by the dispatcher
    engine::KeyBindingScope m_keys;
    engine::RefPtr<engine::Node> m_layout;
    // Children of the layout (owned by it).
    engine::Node* m_moneyNode = nullptr;
    engine::Node* m_rankingNode = nullptr;
    engine::Node* m_paradeNode = nullptr;
    engine::Node* m_newBadge = nullptr;
    engine::Node* m_movieFrame = nullptr;
    engine::Node* m_movieCharacter = nullptr;
    engine::Node* m_tvIcon = nullptr;
    engine::Vec2 m_movieCharacterHome;
};
