/*
 * Checks the saved game state through UDManager's getters and setters and, beneath them, the key
 * names and values that reach the settings store. Tables of member-function pointers pair a plain
 * key name with its accessors, so the same loops can cover defaults, storage and a restart. Most
 * checks cross two layers: what a setter wrote is read back by name, or a value is stored by name
 * and read through its getter. The gem total differs, as it is computed from two plain entries of
 * the base store.
 */
#include "game/save/ud_manager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/platform/settings_store.hpp"
#include "tests/game/save/saved_store_fixture.hpp"

namespace {

// The saved keys, by their names before scrambling, written out here apart from the game's own
// constants so that a misspelt name in the game fails these tests.

struct IntKey {
    const char* name;
    // Calls through these pointers are written (ud->*k.get)(); the outer parentheses are needed
    // because a call binds tighter than ->*.
    int (UDManager::*get)();
    void (UDManager::*set)(int);
    // What the getter returns while nothing is stored under the name.
    int defaultValue;
    int sample;  // not the default, within the key's limits
};

// Key names count letter by letter, pre_login_bouns_day included: another spelling scrambles to
// another entry. Note that jump_level is reached through getJumpCount and setJumpCount. The sample
// 0 for stamina_level shows that a stored zero is kept and not taken for a missing value.
const IntKey kIntKeys[] = {
    {"ad_movie_show_count", &UDManager::getAdMovieShowCount, &UDManager::setAdMovieShowCount, 0, 4},
    {"ranking_pre_day", &UDManager::getRankingPreDay, &UDManager::setRankingPreDay, -1, 31},
    {"ranking_day_girl", &UDManager::getRankingDayGirl, &UDManager::setRankingDayGirl, 0, 17},
    {"ranking_total_girl", &UDManager::getRankingTotalGirl, &UDManager::setRankingTotalGirl, 0,
     123456},
    {"ranking_day_jump", &UDManager::getRankingDayJump, &UDManager::setRankingDayJump, 0, 9},
    {"ranking_total_jump", &UDManager::getRankingTotalJump, &UDManager::setRankingTotalJump, 0,
     2147483647},
    {"play_count", &UDManager::getPlayCount, &UDManager::setPlayCount, 0, 88},
    {"last_play_stage_id", &UDManager::getLastPlayStageId, &UDManager::setLastPlayStageId, 1, 6},
    {"last_play_stage_sub_id", &UDManager::getLastPlayStageSubId, &UDManager::setLastPlayStageSubId,
     1, 5},
    {"pre_login_bouns_day", &UDManager::getPreLoginBounusDay, &UDManager::setPreLoginBounusDay, 0,
     28},
    {"speed_level", &UDManager::getSpeedLevel, &UDManager::setSpeedLevel, 1, 100},
    {"jump_level", &UDManager::getJumpCount, &UDManager::setJumpCount, 1, 6},
    {"coin_level", &UDManager::getCoinLevel, &UDManager::setCoinLevel, 1, 42},
    {"stamina_level", &UDManager::getStaminaLevel, &UDManager::setStaminaLevel, 1, 0},
    {"stamina_recovery_level", &UDManager::getStaminaRecoveryLevel,
     &UDManager::setStaminaRecoveryLevel, 1, 99},
    {"pre_get_heart_point", &UDManager::getPreGetHeartPoint, &UDManager::setPreGetHeartPoint, 1,
     -250},
};

// Per sub-stage flags; `name23` is the key of stage 2, sub-stage 3.
struct StageFlagKey {
    const char* name23;
    bool (UDManager::*get)(int, int);
    void (UDManager::*set)(int, int, bool);
};

// The key of the clear flag is the beginning of the key of the clear story flag, so the two differ
// in the suffix alone.
const StageFlagKey kStageFlagKeys[] = {
    {"release_stage2_3", &UDManager::getReleaseStageFlag, &UDManager::setReleaseStageFlag},
    {"clear_stage2_3", &UDManager::getClearStageFlag, &UDManager::setClearStageFlag},
    {"start_stage2_3_story_flag", &UDManager::getStageStartStoryFlag,
     &UDManager::setStageStartStoryFlag},
    {"clear_stage2_3_story_flag", &UDManager::getStageClearStoryFlag,
     &UDManager::setStageClearStoryFlag},
};

// Flags numbered by one integer: the special story's number or the tutorial step.
struct NumberedFlagKey {
    const char* name;
    bool (UDManager::*get)(int);
    void (UDManager::*set)(int, bool);
    int number;
};

// The special story's number follows "tutorial_" directly, while a tutorial step follows
// "tutorial_flag_"; that word keeps equal numbers in the two groups apart.
const NumberedFlagKey kNumberedFlagKeys[] = {
    {"tutorial_1000", &UDManager::getSpecialStoryFlag, &UDManager::setSpecialStoryFlag, 1000},
    {"tutorial_flag_0", &UDManager::getTutorialFlag, &UDManager::setTutorialFlag, 0},
    {"tutorial_flag_1", &UDManager::getTutorialFlag, &UDManager::setTutorialFlag, 1},
    {"tutorial_flag_2", &UDManager::getTutorialFlag, &UDManager::setTutorialFlag, 2},
    {"tutorial_flag_3", &UDManager::getTutorialFlag, &UDManager::setTutorialFlag, 3},
    {"tutorial_flag_4", &UDManager::getTutorialFlag, &UDManager::setTutorialFlag, 4},
};

// Sub-stage addresses the round trip writes: first, middle and last of the game.
const struct {
    int stage;
    int sub;
} kAddresses[] = {{1, 1}, {2, 3}, {6, 6}};

// stageName("start_stage", 2, 3, "_story_flag") gives "start_stage2_3_story_flag". The underscore
// between the numbers is part of the key.
std::string stageName(const char* prefix, int stage, int sub, const char* suffix = "")
{
    return prefix + std::to_string(stage) + "_" + std::to_string(sub) + suffix;
}

// Every plain name the round trip writes, the sub-stage ones filled in.
std::vector<std::string> plainNamesWritten()
{
    // billingCurrency is left out because it is stored in plain; the restart test accounts for it
    // separately. A new saved key that the round trip writes has to be added here too, or the key
    // count at its end no longer matches.
    std::vector<std::string> names = {"play_sound", "user_money"};
    for (const auto& k : kIntKeys) {
        names.push_back(k.name);
    }
    for (const auto& k : kNumberedFlagKeys) {
        names.push_back(k.name);
    }
    for (const auto& a : kAddresses) {
        names.push_back(stageName("play_count_stage", a.stage, a.sub));
        names.push_back(stageName("release_stage", a.stage, a.sub));
        names.push_back(stageName("clear_stage", a.stage, a.sub));
        names.push_back(stageName("start_stage", a.stage, a.sub, "_story_flag"));
        names.push_back(stageName("clear_stage", a.stage, a.sub, "_story_flag"));
    }
    return names;
}

// Writes the two amounts that getUserJem adds up. They go straight to the base store under plain
// names, past the scrambling.
void setLedger(int paid, int free)
{
    engine::SettingsStore* base = engine::SettingsStore::getInstance();
    base->setIntegerForKey("library::gem_amount_paid", paid);
    base->setIntegerForKey("library::gem_amount_free", free);
}

using UDManagerTest = SavedStoreTest;

TEST_F(UDManagerTest, FreshInstallationReadsEveryDefault)
{
    UDManager* ud = UDManager::getInstance();
    for (const auto& k : kIntKeys) {
        EXPECT_EQ((ud->*k.get)(), k.defaultValue) << k.name;
    }
    EXPECT_TRUE(ud->getPlaySoundFlag());
    EXPECT_EQ(ud->getUserMoney(), 0.0);
    EXPECT_EQ(ud->getBillingCurrency(), "JPY");
    // No ledger entry exists yet, so missing amounts count as 0.
    EXPECT_EQ(ud->getUserJem(), 0);
    for (int stage = 1; stage <= 6; ++stage) {
        for (int sub = 1; sub <= 6; ++sub) {
            EXPECT_EQ(ud->getStagePlayCount(stage, sub), 0);
            for (const auto& k : kStageFlagKeys) {
                EXPECT_FALSE((ud->*k.get)(stage, sub)) << k.name23 << " at " << stage << "-" << sub;
            }
        }
    }
    for (const auto& k : kNumberedFlagKeys) {
        EXPECT_FALSE((ud->*k.get)(k.number)) << k.name;
    }
    EXPECT_TRUE(engine::SettingsStore::getInstance()->getStringForKey("billingCurrency").empty())
        << "reading a default writes nothing";
}

TEST_F(UDManagerTest, EveryKeyLivesUnderItsScrambledName)
{
    UDManager* ud = UDManager::getInstance();
    QuarnUserDefault* raw = QuarnUserDefault::getInstance();
    // Matches no default and no sample in the tables, so reading it back means that the entry does
    // not exist. The usual -1 would not do, being the default of ranking_pre_day.
    constexpr int kAbsent = -777;

    for (const auto& k : kIntKeys) {
        (ud->*k.set)(k.sample);
        // The name is scrambled by the reader here, so this passes when the setter used the same
        // name and the scrambled form.
        EXPECT_EQ(raw->getDataInt(k.name, kAbsent, true), k.sample) << k.name;
        EXPECT_EQ(raw->getDataInt(k.name, kAbsent, false), kAbsent) << k.name << " in plain";
    }
    ud->setPlaySoundFlag(false);
    // Flags are kept as the integers 0 and 1, and kAbsent tells a stored 0 from a missing entry.
    EXPECT_EQ(raw->getDataInt("play_sound", kAbsent, true), 0);
    ud->setPlaySoundFlag(true);
    EXPECT_EQ(raw->getDataInt("play_sound", kAbsent, true), 1);

    ud->setUserMoney(98765.4321);
    // The store keeps two decimals, so 98765.4321 is read back as 98765.43.
    EXPECT_EQ(raw->getDataDouble("user_money", -1.0, true), 98765.43);
    EXPECT_EQ(raw->getDataDouble("user_money", -1.0, false), -1.0);

    ud->setStagePlayCount(2, 3, 12);
    EXPECT_EQ(raw->getDataInt("play_count_stage2_3", kAbsent, true), 12);
    for (const auto& k : kStageFlagKeys) {
        (ud->*k.set)(2, 3, true);
        EXPECT_EQ(raw->getDataInt(k.name23, kAbsent, true), 1) << k.name23;
        EXPECT_EQ(raw->getDataInt(k.name23, kAbsent, false), kAbsent) << k.name23 << " in plain";
        (ud->*k.set)(2, 3, false);
        // Switching a flag off writes a 0 and keeps the entry; if the entry were removed, kAbsent
        // would come back.
        EXPECT_EQ(raw->getDataInt(k.name23, kAbsent, true), 0) << k.name23;
    }
    for (const auto& k : kNumberedFlagKeys) {
        (ud->*k.set)(k.number, true);
        EXPECT_EQ(raw->getDataInt(k.name, kAbsent, true), 1) << k.name;
    }

    // The billing currency is the one plain key.
    ud->setBillingCurrency("USD");
    EXPECT_EQ(engine::SettingsStore::getInstance()->getStringForKey("billingCurrency"), "USD");
    // Reading it through the scrambled name finds nothing, so the currency has no second copy
    // there.
    EXPECT_EQ(raw->getDataString("billingCurrency", true), "");
}

TEST_F(UDManagerTest, SubStageAddressesDoNotShareKeys)
{
    UDManager* ud = UDManager::getInstance();
    // 1-23 and 12-3 would collide if the two numbers were run together.
    ud->setStagePlayCount(1, 23, 5);
    ud->setReleaseStageFlag(1, 23, true);
    EXPECT_EQ(ud->getStagePlayCount(12, 3), 0);
    EXPECT_FALSE(ud->getReleaseStageFlag(12, 3));
    // These addresses look like 1-23 in part: "1_2" is its beginning, "11_23" ends with it, and
    // 23-1 swaps the numbers.
    const struct {
        int stage;
        int sub;
    } neighbours[] = {{1, 2}, {2, 3}, {23, 1}, {1, 24}, {11, 23}};
    for (const auto& n : neighbours) {
        EXPECT_EQ(ud->getStagePlayCount(n.stage, n.sub), 0) << n.stage << "-" << n.sub;
        EXPECT_FALSE(ud->getReleaseStageFlag(n.stage, n.sub)) << n.stage << "-" << n.sub;
    }
    // The special story's flag and the tutorial step's flag are separate keys too.
    ud->setSpecialStoryFlag(2, true);
    EXPECT_FALSE(ud->getTutorialFlag(2));
    ud->setTutorialFlag(3, true);
    EXPECT_FALSE(ud->getSpecialStoryFlag(3));
    // Each sub-stage flag keeps to its own key.
    ud->setClearStageFlag(4, 1, true);
    EXPECT_FALSE(ud->getStageClearStoryFlag(4, 1));
    EXPECT_FALSE(ud->getReleaseStageFlag(4, 1));
    EXPECT_FALSE(ud->getStageStartStoryFlag(4, 1));
}

TEST_F(UDManagerTest, LevelsAreLimitedOnReadAndNotRewritten)
{
    // This is not a plain clamp. Values above the cap, 100 or 6 for jump_level, read as the cap;
    // negative ones read as 1, the default; a stored 0 stays 0. So -1 reads as 1 although 0 would
    // be nearer.
    const struct {
        const char* name;
        int (UDManager::*get)();
        int stored;
        int read;
    } cases[] = {
        {"speed_level", &UDManager::getSpeedLevel, 150, 100},
        {"speed_level", &UDManager::getSpeedLevel, 101, 100},
        {"speed_level", &UDManager::getSpeedLevel, 100, 100},
        {"speed_level", &UDManager::getSpeedLevel, 57, 57},
        {"speed_level", &UDManager::getSpeedLevel, 0, 0},
        {"speed_level", &UDManager::getSpeedLevel, -1, 1},
        {"speed_level", &UDManager::getSpeedLevel, -5, 1},
        {"speed_level", &UDManager::getSpeedLevel, std::numeric_limits<int>::min(), 1},
        {"speed_level", &UDManager::getSpeedLevel, std::numeric_limits<int>::max(), 100},
        {"jump_level", &UDManager::getJumpCount, 9, 6},
        {"jump_level", &UDManager::getJumpCount, 7, 6},
        {"jump_level", &UDManager::getJumpCount, 6, 6},
        {"jump_level", &UDManager::getJumpCount, 3, 3},
        {"jump_level", &UDManager::getJumpCount, 0, 0},
        {"jump_level", &UDManager::getJumpCount, -5, 1},
        {"coin_level", &UDManager::getCoinLevel, 150, 100},
        {"coin_level", &UDManager::getCoinLevel, -5, 1},
        {"coin_level", &UDManager::getCoinLevel, 0, 0},
        {"stamina_level", &UDManager::getStaminaLevel, 150, 100},
        {"stamina_level", &UDManager::getStaminaLevel, -5, 1},
        {"stamina_level", &UDManager::getStaminaLevel, 0, 0},
        {"stamina_recovery_level", &UDManager::getStaminaRecoveryLevel, 150, 100},
        {"stamina_recovery_level", &UDManager::getStaminaRecoveryLevel, -5, 1},
        {"stamina_recovery_level", &UDManager::getStaminaRecoveryLevel, 0, 0},
        // Counters have no limits.
        {"play_count", &UDManager::getPlayCount, -5, -5},
        {"ad_movie_show_count", &UDManager::getAdMovieShowCount, -2, -2},
        {"pre_get_heart_point", &UDManager::getPreGetHeartPoint, 1000000, 1000000},
    };
    UDManager* ud = UDManager::getInstance();
    for (const auto& c : cases) {
        // Storing by name goes around the setter, so the getter has to cope with the raw number.
        ud->setDataInt(c.name, c.stored, true);
        EXPECT_EQ((ud->*c.get)(), c.read) << c.name << " stored as " << c.stored;
        // The raw number must still be there after the getter ran: 150 stays 150 in the store
        // although it read as 100.
        EXPECT_EQ(ud->getDataInt(c.name, 12345, true), c.stored) << c.name << " rewritten";
    }
}

// An overriding level is read through the same limits, in place of the saved one, and leaves the
// saved value alone; setters still write the saved level underneath.
TEST_F(UDManagerTest, OverriddenLevelsAreReadButNeverWritten)
{
    // The overriding values go through the limits too: 9 reads as 6, -3 as 1 and 250 as 100.
    const struct {
        const char* name;
        int (UDManager::*get)();
        void (UDManager::*set)(int);
        int overriding;
        int read;
    } cases[] = {
        {"speed_level", &UDManager::getSpeedLevel, &UDManager::setSpeedLevel, 12, 12},
        {"jump_level", &UDManager::getJumpCount, &UDManager::setJumpCount, 9, 6},
        {"coin_level", &UDManager::getCoinLevel, &UDManager::setCoinLevel, -3, 1},
        {"stamina_level", &UDManager::getStaminaLevel, &UDManager::setStaminaLevel, 250, 100},
        {"stamina_recovery_level", &UDManager::getStaminaRecoveryLevel,
         &UDManager::setStaminaRecoveryLevel, 40, 40},
    };
    UDManager* ud = UDManager::getInstance();
    // The saved levels 3 and 4 differ from every expected reading, so a getter that fell back to
    // the saved value would be noticed at once.
    for (const auto& c : cases) {
        (ud->*c.set)(3);
        ud->overridePowerLevel(c.name, c.overriding);
        EXPECT_EQ((ud->*c.get)(), c.read) << c.name;
        (ud->*c.set)(4);
        EXPECT_EQ((ud->*c.get)(), c.read) << c.name << " after a write";
        // The second write did reach the store, hidden by the override until it is cleared.
        EXPECT_EQ(ud->getDataInt(c.name, 0, true), 4) << c.name;
    }
    ud->clearPowerLevelOverrides();
    for (const auto& c : cases) {
        EXPECT_EQ((ud->*c.get)(), 4) << c.name;
    }
}

TEST_F(UDManagerTest, HeartPointsAreRoundedOnWriteAndLimitedOnRead)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Two steps at two moments: the setter rounds to hundredths, so 12.345 becomes 12.35, and the
    // getter holds the result between 0 and 1e16. NaN reads as 0, and infinity reads as the upper
    // limit.
    const struct {
        double set;
        double read;
    } cases[] = {
        {12.345, 12.35}, {1234.567, 1234.57}, {0.0, 0.0},   {-0.001, 0.0}, {-10.0, 0.0},
        {-inf, 0.0},     {1e16, 1e16},        {2e16, 1e16}, {inf, 1e16},   {std::nan(""), 0.0},
    };
    UDManager* ud = UDManager::getInstance();
    for (const auto& c : cases) {
        ud->setUserMoney(c.set);
        EXPECT_EQ(ud->getUserMoney(), c.read) << c.set;
    }
    // Set again because the last row of the table left a NaN under this key.
    ud->setUserMoney(2e16);
    EXPECT_EQ(ud->getDataDouble("user_money", 0.0, true), 2e16) << "the stored value stays";
}

TEST_F(UDManagerTest, FlagsReadTrueForAnyNonZeroValue)
{
    // The setters write 0 or 1, but 2 and -1 must count as set as well, so a getter has to test
    // for non-zero and not for equality with 1.
    const struct {
        int stored;
        bool read;
    } cases[] = {{0, false}, {1, true}, {2, true}, {-1, true}};
    UDManager* ud = UDManager::getInstance();
    for (const auto& c : cases) {
        ud->setDataInt("play_sound", c.stored, true);
        EXPECT_EQ(ud->getPlaySoundFlag(), c.read) << c.stored;
        // The stage comes first in the name and in the arguments: 3 and 2 belong to
        // "release_stage3_2".
        ud->setDataInt("release_stage3_2", c.stored, true);
        EXPECT_EQ(ud->getReleaseStageFlag(3, 2), c.read) << c.stored;
        ud->setDataInt("tutorial_flag_4", c.stored, true);
        EXPECT_EQ(ud->getTutorialFlag(4), c.read) << c.stored;
    }
}

TEST_F(UDManagerTest, GemsAreTheLedgerSumWithinZeroTo22500)
{
    const int kMin = std::numeric_limits<int>::min();
    const int kMax = std::numeric_limits<int>::max();
    // The limits apply to the sum, not to the parts: -100 and 50 give -50, hence 0, whereas
    // raising the paid part to 0 first would give 50. Twice the largest int is 4294967294, which
    // an int cannot hold, yet 22500 is expected, so the addition needs a wider type.
    const struct {
        int paid;
        int free;
        int read;
    } cases[] = {
        {0, 0, 0},         {100, 50, 150},  {20000, 5000, 22500}, {22500, 0, 22500},
        {0, 22501, 22500}, {-100, 50, 0},   {-5, 22510, 22500},   {kMax, kMax, 22500},
        {kMin, kMin, 0},   {kMax, kMin, 0}, {kMin, 22600, 0},
    };
    UDManager* ud = UDManager::getInstance();
    for (const auto& c : cases) {
        setLedger(c.paid, c.free);
        EXPECT_EQ(ud->getUserJem(), c.read) << c.paid << " paid, " << c.free << " free";
    }
    // Gems are not a saved-state key of their own.
    setLedger(0, 0);
    // With an empty ledger the stored 500 must have no effect, which shows that getUserJem does
    // not look at this entry.
    ud->setDataInt("user_jem", 500, true);
    EXPECT_EQ(ud->getUserJem(), 0);
}

TEST_F(UDManagerTest, EveryKeySurvivesARestartAndNoPlainNameReachesTheFile)
{
    {
        // The pointer lives in this block alone, because restartStore makes new singletons and an
        // old pointer must not be used after it.
        UDManager* ud = UDManager::getInstance();
        for (const auto& k : kIntKeys) {
            (ud->*k.set)(k.sample);
        }
        ud->setPlaySoundFlag(false);
        ud->setUserMoney(31415.926);
        // The addresses get 101, 102 and 103, so two of them sharing or swapping a key would read
        // back a wrong number.
        int count = 100;
        for (const auto& a : kAddresses) {
            ud->setStagePlayCount(a.stage, a.sub, ++count);
            for (const auto& k : kStageFlagKeys) {
                (ud->*k.set)(a.stage, a.sub, true);
            }
        }
        for (const auto& k : kNumberedFlagKeys) {
            (ud->*k.set)(k.number, true);
        }
        ud->setBillingCurrency("EUR");
    }

    restartStore();

    {
        UDManager* ud = UDManager::getInstance();
        for (const auto& k : kIntKeys) {
            EXPECT_EQ((ud->*k.get)(), k.sample) << k.name;
        }
        EXPECT_FALSE(ud->getPlaySoundFlag());
        EXPECT_EQ(ud->getUserMoney(), 31415.93);
        // Starts from the same number and walks kAddresses in the same order as the writing block;
        // the two have to change together.
        int count = 100;
        for (const auto& a : kAddresses) {
            EXPECT_EQ(ud->getStagePlayCount(a.stage, a.sub), ++count);
            for (const auto& k : kStageFlagKeys) {
                EXPECT_TRUE((ud->*k.get)(a.stage, a.sub))
                    << k.name23 << " at " << a.stage << "-" << a.sub;
            }
        }
        for (const auto& k : kNumberedFlagKeys) {
            EXPECT_TRUE((ud->*k.get)(k.number)) << k.name;
        }
        EXPECT_EQ(ud->getBillingCurrency(), "EUR");
    }

    // Closing commits what is still pending, so the key list and the bytes read next are complete.
    closeStore();
    const std::vector<std::string> keys = rawKeys();
    const std::string file = rawFileBytes();
    // On an empty text the searches below would succeed without having checked anything.
    ASSERT_FALSE(file.empty());
    for (const std::string& name : plainNamesWritten()) {
        EXPECT_EQ(std::count(keys.begin(), keys.end(), name), 0) << name << " is a plain key";
        // The key list covers the rows of the table; searching the raw bytes also catches a name
        // left elsewhere in the file, for instance inside a value.
        EXPECT_EQ(file.find(name), std::string::npos) << name << " appears in the file";
        const std::string scrambled = QuarnUserDefault::encryptKey(name.c_str());
        // Exactly one match shows that the key was written; without this a name that was not saved
        // at all would pass the two checks above.
        EXPECT_EQ(std::count(keys.begin(), keys.end(), scrambled), 1) << name << " not saved";
    }
    EXPECT_EQ(std::count(keys.begin(), keys.end(), std::string("billingCurrency")), 1);
    // The names add up to 2 single ones, 16 integer keys, 6 numbered flags and 5 for each of 3
    // addresses, 39 in all; billingCurrency makes 40.
    EXPECT_EQ(keys.size(), plainNamesWritten().size() + 1) << "no other key was written";
}

}  // namespace
