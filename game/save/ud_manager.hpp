#pragma once

#include <map>
#include <string>

#include "game/save/quarn_user_default.hpp"

// Everything the game remembers between launches: stage progress, story and tutorial flags,
// power-up levels, heart points, the sound setting, play, ranking and rewarded-movie counters.
// Every value lives under its scrambled key name, except the billing currency (a plain key).
//
// Setters store what they are given; the limits on levels and heart points apply when reading,
// and an out-of-range stored value is never rewritten. Flags are stored as 0 and 1 and read
// true for any non-zero value. Stage addresses are a stage id and a sub-stage id, both from 1.
// A fresh installation reads every default below.
//
// Main thread only (the engine's store is thread-safe, but the game's read-modify-write
// sequences are not).
class UDManager : public QuarnUserDefault {
public:
    // Key names before scrambling; the stage patterns take the stage id and the sub-stage id.
    static constexpr const char* kKeyAdMovieShowCount = "ad_movie_show_count";
    static constexpr const char* kKeyRankingPreDay = "ranking_pre_day";
    static constexpr const char* kKeyRankingDayGirl = "ranking_day_girl";
    static constexpr const char* kKeyRankingTotalGirl = "ranking_total_girl";
    static constexpr const char* kKeyRankingDayJump = "ranking_day_jump";
    static constexpr const char* kKeyRankingTotalJump = "ranking_total_jump";
    static constexpr const char* kKeyPlayCount = "play_count";
    static constexpr const char* kKeyLastPlayStageId = "last_play_stage_id";
    static constexpr const char* kKeyLastPlayStageSubId = "last_play_stage_sub_id";
    static constexpr const char* kKeyPlaySound = "play_sound";
    static constexpr const char* kKeyPreLoginBounusDay = "pre_login_bouns_day";
    static constexpr const char* kKeySpeedLevel = "speed_level";
    static constexpr const char* kKeyJumpLevel = "jump_level";
    static constexpr const char* kKeyCoinLevel = "coin_level";
    static constexpr const char* kKeyStaminaLevel = "stamina_level";
    static constexpr const char* kKeyStaminaRecoveryLevel = "stamina_recovery_level";
    static constexpr const char* kKeyPreGetHeartPoint = "pre_get_heart_point";
    static constexpr const char* kKeyUserMoney = "user_money";
    static constexpr const char* kKeyStagePlayCount = "play_count_stage%d_%d";
    static constexpr const char* kKeyReleaseStage = "release_stage%d_%d";
    static constexpr const char* kKeyClearStage = "clear_stage%d_%d";
    static constexpr const char* kKeyStageStartStory = "start_stage%d_%d_story_flag";
    static constexpr const char* kKeyStageClearStory = "clear_stage%d_%d_story_flag";
    // Takes the special story's number.
    static constexpr const char* kKeySpecialStory = "tutorial_%d";
    // Takes the tutorial step (0 to 4).
    static constexpr const char* kKeyTutorialFlag = "tutorial_flag_%d";
    // Plain key.
    static constexpr const char* kKeyBillingCurrency = "billingCurrency";
    static constexpr const char* kDefaultBillingCurrency = "JPY";

    // The gem ledger's plain keys, read here until the ledger's own class reads them.
    static constexpr const char* kKeyGemAmountPaid = "library::gem_amount_paid";
    static constexpr const char* kKeyGemAmountFree = "library::gem_amount_free";

    static constexpr int kMaxPowerLevel = 100;  // speed, coin, stamina, stamina recovery
    static constexpr int kMaxJumpCount = 6;
    static constexpr double kMaxUserMoney = 1e16;  // heart points
    static constexpr int kMaxUserJem = 22500;      // gems, paid plus free

    // The single instance, created on first use, torn down at the program's end.
    static UDManager* getInstance();

    UDManager() = default;
    ~UDManager() override;

    // Rewarded-movie counter; default 0.
    int getAdMovieShowCount();
    void setAdMovieShowCount(int value);

    // Day of the month (1-31, local time) of the last ranking reset or finished run; -1 before
    // the first start-up check.
    int getRankingPreDay();
    void setRankingPreDay(int value);
    int getRankingDayGirl();
    void setRankingDayGirl(int value);
    int getRankingTotalGirl();
    void setRankingTotalGirl(int value);
    int getRankingDayJump();
    void setRankingDayJump(int value);
    int getRankingTotalJump();
    void setRankingTotalJump(int value);

    // Runs started; default 0.
    int getPlayCount();
    void setPlayCount(int value);

    // The last sub-stage started; default stage 1, sub-stage 1.
    int getLastPlayStageId();
    void setLastPlayStageId(int value);
    int getLastPlayStageSubId();
    void setLastPlayStageSubId(int value);

    // Sound on or off; default on.
    bool getPlaySoundFlag();
    void setPlaySoundFlag(bool value);

    // Day of the month of the last login bonus; 0 until the first one.
    int getPreLoginBounusDay();
    void setPreLoginBounusDay(int value);

    // Power-up levels, default 1: a stored value above the maximum reads the maximum (100, or 6
    // for the jump count), a negative one reads 1, 0 reads 0.
    int getSpeedLevel();
    void setSpeedLevel(int value);
    int getJumpCount();
    void setJumpCount(int value);
    int getCoinLevel();
    void setCoinLevel(int value);
    int getStaminaLevel();
    void setStaminaLevel(int value);
    int getStaminaRecoveryLevel();
    void setStaminaRecoveryLevel(int value);
    // A level that holds for this process in place of the saved one (key: one of the five level
    // keys above), read through the same limits; it is never written, and the setters still
    // write the saved level. For throwaway runs (plimbo --power-levels).
    void overridePowerLevel(const char* key, int level);
    void clearPowerLevelOverrides() { m_levelOverrides.clear(); }

    // Heart points earned by the last run, in whole points; default 1.
    int getPreGetHeartPoint();
    void setPreGetHeartPoint(int value);

    // Heart points held, stored rounded to two decimals; default 0. Reads at most 1e16, and 0
    // for anything that is not at least 0 (NaN included).
    double getUserMoney();
    void setUserMoney(double value);

    // Per sub-stage; default 0 / false.
    int getStagePlayCount(int stageId, int subId);
    void setStagePlayCount(int stageId, int subId, int value);
    bool getReleaseStageFlag(int stageId, int subId);
    void setReleaseStageFlag(int stageId, int subId, bool value);
    bool getClearStageFlag(int stageId, int subId);
    void setClearStageFlag(int stageId, int subId, bool value);
    bool getStageStartStoryFlag(int stageId, int subId);
    void setStageStartStoryFlag(int stageId, int subId, bool value);
    bool getStageClearStoryFlag(int stageId, int subId);
    void setStageClearStoryFlag(int stageId, int subId, bool value);

    // The special story (by its number) has been played; default false.
    bool getSpecialStoryFlag(int specialStory);
    void setSpecialStoryFlag(int specialStory, bool value);

    // The first stage's tutorial step (0 to 4) has been shown; default false.
    bool getTutorialFlag(int step);
    void setTutorialFlag(int step, bool value);

    // Currency code of store prices, under the plain key; default "JPY".
    std::string getBillingCurrency();
    void setBillingCurrency(const std::string& value);

    // Paid plus free gems of the gem ledger, limited to 0..22500 (the sum never overflows).
    int getUserJem();

private:
    int readLevel(const char* key, int maximum);
    std::map<std::string, int> m_levelOverrides;
    bool readFlag(const char* key);
    void writeFlag(const char* key, bool value);
};
