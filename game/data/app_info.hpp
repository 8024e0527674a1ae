#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/ref.hpp"
#include "game/data/girl_info.hpp"
#include "game/data/param_type.hpp"
#include "game/data/stage_info.hpp"

// The game's configuration, process-wide: the few values of the downloaded "appinfo.json", the
// target girls of "girls_info.csv", and the tables the game is built with (stages and their
// sub-stages, power-up tables by level, small-girl scores, collection titles, reminder and
// share texts). It also answers the questions that combine those tables with the saved
// progress of UDManager.
//
// The splash screen fills the file-based values once at start-up; after that everything is
// read-only apart from the two run-time counters (m_interstitialCounter, m_shareRewardState).
// Main thread only.
class AppInfo : public engine::Ref {
public:
    static constexpr const char* kGirlsInfoFileName = "girls_info.csv";
    // Columns of a "girls_info.csv" row; a row with fewer is skipped.
    static constexpr int kGirlsInfoColumnCount = 16;
    static constexpr int kStageCount = 6;
    // Length of the power-up tables (levels 1 to 100).
    static constexpr int kLevelTableSize = 100;
    // Length of the jump gem-price table (jump counts 1 to 10).
    static constexpr int kJumpTableSize = 10;
    // The heart-point price of a level when the configuration gave no price list: twice the
    // most heart points a player can hold, so nobody can pay it.
    static constexpr double kUnavailablePrice = 2e16;
    // The setting that holds the short link of the store page in the share text.
    static constexpr const char* kShareShortLinkSetting = "share_short_link";

    // Configuration keys.
    static constexpr const char* kKeyAdInterstitialShowCount = "ad_interstitial_show_count";
    static constexpr const char* kKeyAdMovieShowCount = "ad_movie_show_count";
    static constexpr const char* kKeyExpTable = "exp_table";
    static constexpr const char* kKeyLevelupMoneys = "levelup_moneys";
    static constexpr const char* kKeyLevelupJumpMoneys = "levelup_jump_moneys";

    // The single instance, created with its built-in tables on first use.
    static AppInfo* getInstance();

    // --- loading (the splash screen, once)

    // Reads the file at `path` (a full path, or a name through the search paths), parses it
    // with parseJson and then with AdManager::parse. True only when both succeed; otherwise
    // `error` says why, naming the file ("jsons/appinfo.json: not JSON: line 3, ...").
    [[nodiscard]] bool loadJson(const std::string& path, std::string* error = nullptr);
    // Reads the configuration keys of a JSON object text. False, with nothing changed, when the
    // text is not a JSON object; `error` then says why, after `source` when one is given. A key
    // of the wrong JSON type is ignored; lists are appended to, never cleared.
    [[nodiscard]] bool parseJson(const std::string& text, std::string* error = nullptr,
                                 const std::string& source = {});
    // Reads "girls_info.csv" through the search paths and appends its rows (parseGirlsInfo).
    // False when the file cannot be read.
    [[nodiscard]] bool loadGirlsInfo();
    // Appends a record for every well-formed row of a girls table text (the first line holds
    // the column headings). A row with fewer than 16 columns or a number column that does not
    // hold a number is skipped. Returns the number of records appended.
    int parseGirlsInfo(const std::string& text);

    // --- girls

    // The first record with that stage and sub-stage, or null.
    const GirlInfo* getGirlInfo(int stageId, int subId) const;
    // In the order read.
    const std::vector<std::unique_ptr<GirlInfo>>& getGirls() const { return m_girls; }

    // --- stages

    int getStageCount() const;
    // 0 for a stage id not in the table.
    int getSubStageCount(int stageId) const;
    // 0 to 5; 0 for a stage id not in the table.
    int getStageInfoIndex(int stageId) const;
    // The stage at getStageInfoIndex(stageId): the first stage for an id not in the table.
    const StageInfo& getStageInfo(int stageId) const;
    // A copy of the sub-stage; an empty record (id 0) when the stage or sub-stage is absent.
    SubStageInfo getSubStageInfo(int stageId, int subId) const;
    // Weighted random small girl / rival of the sub-stage; -1 when it has none.
    int getGirlsId(int stageId, int subId) const;
    int getRivalsId(int stageId, int subId) const;

    // --- progress (release flags of UDManager)

    // The last stage, in table order, whose sub-stage 1 is released; 1 when none is.
    int getNewestStageId() const;
    // The last released sub-stage of the stage; 1 when none is.
    int getNewestStageSubId(int stageId) const;
    // The stage and sub-stage that follow a clear of (stageId, subId).
    int getNextStageId(int stageId, int subId) const;
    int getNextSubStageId(int stageId, int subId) const;

    // --- prices and rates (levels of UDManager)

    // Heart points for the next level of the power-up: the configuration's price of the
    // current level times the power-up's factor.
    double getLevelupMoney(ParamType type) const;
    // The same price for the next level from `level` rather than the saved one.
    double getLevelupMoneyAt(ParamType type, int level) const;
    // Gems for the next level of the power-up.
    double getLevelupDiamond(ParamType type) const;
    // Heart bonus rate of a coin level; the last entry for a level outside 1 to 100.
    float calcHeartBounsRate(int coinLevel) const;
    // Twice the clear reward of the newest released sub-stage's girl; 0 when she is unknown.
    double getLoginBounsMoney() const;
    // The sum of the five power-up levels, sent with analytics events.
    int getAnalyticsLevelInfo() const;
    // Whether the rewarded-movie offer is due.
    bool isMovieAd() const;

    // --- texts

    std::string getNotification3DayText() const;
    std::string getNotification7DayText() const;
    // A share template filled with the girls gathered in all runs and the store's short link.
    std::string getShareText() const;

    // --- helpers

    // "girls/girl%03d_walk_%02d.png" and "girls/girl%03d_run_%02d.png"; frames count from 1.
    static std::string getWalkGirlFileName(int girlId, int frame);
    static std::string getRunGirlFileName(int girlId, int frame);
    // The time a run advances by for a frame of dt seconds: half-way between dt and 0.016 s.
    static float getIncrementDt(float dt);
    // The file's bytes (a full path, or a name through the search paths); in text mode a zero
    // byte follows them. nullopt when the file cannot be read.
    static std::optional<std::vector<char>> getDataChar(const std::string& path, bool text);
    // A uniformly random element (the engine's shared generator); "" for an empty list.
    static std::string choiceText(const std::vector<std::string>& list);
    // The entry of a level table for `level`: entry level - 1 for 1 <= level <= the table's
    // length, else the last entry (0 for an empty table).
    static float getTableValue(const std::vector<float>& table, int level);

    // --- run-time counters

    // Screens passed since the last interstitial.
    int getInterstitialCounter() const { return m_interstitialCounter; }
    void setInterstitialCounter(int value) { m_interstitialCounter = value; }
    // Pending reward of a share from the result screen: 0 none, 2 or 3.
    int getShareRewardState() const { return m_shareRewardState; }
    void setShareRewardState(int value) { m_shareRewardState = value; }

    // --- the tables as they stand

    const std::vector<StageInfo>& getStages() const { return m_stages; }
    const std::map<int, int>& getSmallGirlScores() const { return m_smallGirlScores; }
    // The score of one small girl; an id without a score is an error of the content.
    int getSmallGirlScore(int girlId) const;
    const std::vector<float>& getMaxStaminaTable() const { return m_maxStaminaTable; }
    const std::vector<float>& getStaminaRecoveryTable() const { return m_staminaRecoveryTable; }
    const std::vector<float>& getAccelerationTable() const { return m_accelerationTable; }
    const std::vector<float>& getDecelerationTable() const { return m_decelerationTable; }
    const std::vector<float>& getMaxSpeedRateTable() const { return m_maxSpeedRateTable; }
    const std::vector<float>& getHeartBonusRateTable() const { return m_heartBonusRateTable; }
    const std::vector<int>& getLevelupDiamonds() const { return m_levelupDiamonds; }
    const std::vector<int>& getLevelupJumpDiamonds() const { return m_levelupJumpDiamonds; }
    // (title, threshold) in ascending thresholds.
    const std::vector<std::pair<std::string, int>>& getCollectionLevels() const
    {
        return m_collectionLevels;
    }
    const std::vector<std::string>& getNotification3DayTexts() const
    {
        return m_notification3DayTexts;
    }
    const std::vector<std::string>& getNotification7DayTexts() const
    {
        return m_notification7DayTexts;
    }
    const std::vector<std::string>& getShareTexts() const { return m_shareTexts; }

    // Configuration values; zero or empty until a configuration gives them.
    int getAdMovieShowCount() const { return m_adMovieShowCount; }
    int getAdInterstitialShowCount() const { return m_adInterstitialShowCount; }
    const std::vector<double>& getLevelupMoneys() const { return m_levelupMoneys; }
    const std::vector<double>& getLevelupJumpMoneys() const { return m_levelupJumpMoneys; }

    AppInfo();

protected:
    ~AppInfo() override;

private:
    // The built-in tables (app_info_tables.cpp).
    void initStages();
    void initSmallGirlScores();
    void initLevelTables();
    void initTexts();

    int chooseWeighted(const std::map<int, int>& weights) const;
    const StageInfo* findStage(int stageId) const;

    int m_interstitialCounter = 0;
    int m_shareRewardState = 0;
    std::vector<StageInfo> m_stages;
    std::map<int, int> m_smallGirlScores;
    std::vector<float> m_maxStaminaTable;
    std::vector<float> m_staminaRecoveryTable;
    std::vector<float> m_accelerationTable;
    std::vector<float> m_decelerationTable;
    std::vector<float> m_maxSpeedRateTable;
    std::vector<float> m_heartBonusRateTable;
    std::vector<int> m_levelupDiamonds;
    std::vector<int> m_levelupJumpDiamonds;
    std::vector<std::pair<std::string, int>> m_collectionLevels;
    std::vector<std::string> m_notification3DayTexts;
    std::vector<std::string> m_notification7DayTexts;
    std::vector<std::string> m_shareTexts;
    int m_adMovieShowCount = 0;
    int m_adInterstitialShowCount = 0;
    std::vector<double> m_levelupMoneys;
    std::vector<double> m_levelupJumpMoneys;
    // Owned for the life of the process: others keep pointers to the records.
    std::vector<std::unique_ptr<GirlInfo>> m_girls;
};
