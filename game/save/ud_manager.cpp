/*
 * Gives each piece of saved game state a typed getter and setter over the key-value calls
 * inherited from QuarnUserDefault. Per-stage and per-step keys are first spelled out by KeyName,
 * then go the same way as the fixed ones. Limits are applied on the way out: power levels through
 * readLevel, which also consults the in-memory overrides, and heart points and gems in their own
 * getters. Flags share readFlag and writeFlag, apart from the sound setting, whose default
 * differs. The currency and gem keys bypass the scrambling.
 */
#include "game/save/ud_manager.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>

#include "engine/base/service_registry.hpp"

namespace {

// Every saved-state key goes through the scrambling.
constexpr bool kEncrypt = true;

// A key made from a printf-style pattern and decimal integers. Two 32-bit integers and the
// longest pattern fit well within the buffer.
struct KeyName {
    // Held by value, so the text lives as long as the KeyName. A temporary KeyName lasts until the
    // end of the full expression, which covers the store call it is passed to.
    char text[64];

    // The pattern must take exactly as many %d conversions as there are integers given; snprintf
    // cannot check this.
    KeyName(const char* pattern, int first) { std::snprintf(text, sizeof text, pattern, first); }
    KeyName(const char* pattern, int first, int second)
    {
        std::snprintf(text, sizeof text, pattern, first, second);
    }
};

}  // namespace

UDManager* UDManager::getInstance()
{
    return &engine::ServiceRegistry::get<UDManager>();
}

UDManager::~UDManager() = default;

void UDManager::overridePowerLevel(const char* key, int level)
{
    // The map is keyed by std::string, so the text is copied and compared by content, not by
    // pointer. A second override of the same key replaces the first.
    m_levelOverrides[key] = level;
}

int UDManager::readLevel(const char* key, int maximum)
{
    const auto overridden = m_levelOverrides.find(key);
    // An override wins without the store being read, and then goes through the same limits as a
    // saved level.
    const int stored =
        overridden != m_levelOverrides.end() ? overridden->second : getDataInt(key, 1, kEncrypt);
    // With a maximum of 100, 250 reads 100 and -3 reads 1, while 0 passes both tests and stays 0.
    if (stored > maximum) {
        return maximum;
    }
    if (stored < 0) {
        return 1;
    }
    return stored;
}

bool UDManager::readFlag(const char* key)
{
    // A missing key reads 0 and therefore false. A flag that should default to true cannot use
    // this helper.
    return getDataInt(key, 0, kEncrypt) != 0;
}

void UDManager::writeFlag(const char* key, bool value)
{
    setDataInt(key, value ? 1 : 0, kEncrypt);
}

int UDManager::getAdMovieShowCount()
{
    return getDataInt(kKeyAdMovieShowCount, 0, kEncrypt);
}

void UDManager::setAdMovieShowCount(int value)
{
    setDataInt(kKeyAdMovieShowCount, value, kEncrypt);
}

int UDManager::getRankingPreDay()
{
    // -1 equals no day of a month, so a comparison with today's day finds a difference until a day
    // has been stored.
    return getDataInt(kKeyRankingPreDay, -1, kEncrypt);
}

void UDManager::setRankingPreDay(int value)
{
    setDataInt(kKeyRankingPreDay, value, kEncrypt);
}

int UDManager::getRankingDayGirl()
{
    return getDataInt(kKeyRankingDayGirl, 0, kEncrypt);
}

void UDManager::setRankingDayGirl(int value)
{
    setDataInt(kKeyRankingDayGirl, value, kEncrypt);
}

int UDManager::getRankingTotalGirl()
{
    return getDataInt(kKeyRankingTotalGirl, 0, kEncrypt);
}

void UDManager::setRankingTotalGirl(int value)
{
    setDataInt(kKeyRankingTotalGirl, value, kEncrypt);
}

int UDManager::getRankingDayJump()
{
    return getDataInt(kKeyRankingDayJump, 0, kEncrypt);
}

void UDManager::setRankingDayJump(int value)
{
    setDataInt(kKeyRankingDayJump, value, kEncrypt);
}

int UDManager::getRankingTotalJump()
{
    return getDataInt(kKeyRankingTotalJump, 0, kEncrypt);
}

void UDManager::setRankingTotalJump(int value)
{
    setDataInt(kKeyRankingTotalJump, value, kEncrypt);
}

int UDManager::getPlayCount()
{
    return getDataInt(kKeyPlayCount, 0, kEncrypt);
}

void UDManager::setPlayCount(int value)
{
    setDataInt(kKeyPlayCount, value, kEncrypt);
}

int UDManager::getLastPlayStageId()
{
    return getDataInt(kKeyLastPlayStageId, 1, kEncrypt);
}

void UDManager::setLastPlayStageId(int value)
{
    setDataInt(kKeyLastPlayStageId, value, kEncrypt);
}

int UDManager::getLastPlayStageSubId()
{
    return getDataInt(kKeyLastPlayStageSubId, 1, kEncrypt);
}

void UDManager::setLastPlayStageSubId(int value)
{
    setDataInt(kKeyLastPlayStageSubId, value, kEncrypt);
}

bool UDManager::getPlaySoundFlag()
{
    // Read directly instead of through readFlag, because a missing key must mean sound on here.
    return getDataInt(kKeyPlaySound, 1, kEncrypt) != 0;
}

void UDManager::setPlaySoundFlag(bool value)
{
    writeFlag(kKeyPlaySound, value);
}

int UDManager::getPreLoginBounusDay()
{
    return getDataInt(kKeyPreLoginBounusDay, 0, kEncrypt);
}

void UDManager::setPreLoginBounusDay(int value)
{
    setDataInt(kKeyPreLoginBounusDay, value, kEncrypt);
}

int UDManager::getSpeedLevel()
{
    return readLevel(kKeySpeedLevel, kMaxPowerLevel);
}

void UDManager::setSpeedLevel(int value)
{
    setDataInt(kKeySpeedLevel, value, kEncrypt);
}

int UDManager::getJumpCount()
{
    // Limited to kMaxJumpCount, not kMaxPowerLevel as the other four levels are: a stored 7 reads
    // 6.
    return readLevel(kKeyJumpLevel, kMaxJumpCount);
}

void UDManager::setJumpCount(int value)
{
    // Written without a limit. While an override for this key is set, getJumpCount keeps returning
    // the override, not this value.
    setDataInt(kKeyJumpLevel, value, kEncrypt);
}

int UDManager::getCoinLevel()
{
    return readLevel(kKeyCoinLevel, kMaxPowerLevel);
}

void UDManager::setCoinLevel(int value)
{
    setDataInt(kKeyCoinLevel, value, kEncrypt);
}

int UDManager::getStaminaLevel()
{
    return readLevel(kKeyStaminaLevel, kMaxPowerLevel);
}

void UDManager::setStaminaLevel(int value)
{
    setDataInt(kKeyStaminaLevel, value, kEncrypt);
}

int UDManager::getStaminaRecoveryLevel()
{
    return readLevel(kKeyStaminaRecoveryLevel, kMaxPowerLevel);
}

void UDManager::setStaminaRecoveryLevel(int value)
{
    setDataInt(kKeyStaminaRecoveryLevel, value, kEncrypt);
}

int UDManager::getPreGetHeartPoint()
{
    return getDataInt(kKeyPreGetHeartPoint, 1, kEncrypt);
}

void UDManager::setPreGetHeartPoint(int value)
{
    setDataInt(kKeyPreGetHeartPoint, value, kEncrypt);
}

double UDManager::getUserMoney()
{
    const double stored = getDataDouble(kKeyUserMoney, 0.0, kEncrypt);
    // Written as a negated comparison so that NaN, for which stored >= 0.0 is false, also reads 0.
    if (!(stored >= 0.0)) {
        return 0.0;
    }
    // Positive infinity, which setDataDouble stores unrounded, reads as kMaxUserMoney.
    return std::min(stored, kMaxUserMoney);
}

void UDManager::setUserMoney(double value)
{
    // The store keeps hundredths, so 12.348 is read back as 12.35. Sums built up by reading,
    // adding and writing are rounded at each step.
    setDataDouble(kKeyUserMoney, value, kEncrypt);
}

int UDManager::getStagePlayCount(int stageId, int subId)
{
    // Stage 2, sub-stage 3 gives "play_count_stage2_3", which is then scrambled as a whole.
    // Changing a pattern would leave counts already saved under the old name unread.
    return getDataInt(KeyName(kKeyStagePlayCount, stageId, subId).text, 0, kEncrypt);
}

void UDManager::setStagePlayCount(int stageId, int subId, int value)
{
    setDataInt(KeyName(kKeyStagePlayCount, stageId, subId).text, value, kEncrypt);
}

bool UDManager::getReleaseStageFlag(int stageId, int subId)
{
    return readFlag(KeyName(kKeyReleaseStage, stageId, subId).text);
}

void UDManager::setReleaseStageFlag(int stageId, int subId, bool value)
{
    writeFlag(KeyName(kKeyReleaseStage, stageId, subId).text, value);
}

bool UDManager::getClearStageFlag(int stageId, int subId)
{
    return readFlag(KeyName(kKeyClearStage, stageId, subId).text);
}

void UDManager::setClearStageFlag(int stageId, int subId, bool value)
{
    writeFlag(KeyName(kKeyClearStage, stageId, subId).text, value);
}

bool UDManager::getStageStartStoryFlag(int stageId, int subId)
{
    return readFlag(KeyName(kKeyStageStartStory, stageId, subId).text);
}

void UDManager::setStageStartStoryFlag(int stageId, int subId, bool value)
{
    writeFlag(KeyName(kKeyStageStartStory, stageId, subId).text, value);
}

bool UDManager::getStageClearStoryFlag(int stageId, int subId)
{
    // Shares its beginning with the clear flag's key; the "_story_flag" ending keeps the two
    // apart: "clear_stage2_3" and "clear_stage2_3_story_flag".
    return readFlag(KeyName(kKeyStageClearStory, stageId, subId).text);
}

void UDManager::setStageClearStoryFlag(int stageId, int subId, bool value)
{
    writeFlag(KeyName(kKeyStageClearStory, stageId, subId).text, value);
}

bool UDManager::getSpecialStoryFlag(int specialStory)
{
    // Number 1 gives "tutorial_1", whereas tutorial step 1 gives "tutorial_flag_1", so the two
    // families do not collide despite the common prefix.
    return readFlag(KeyName(kKeySpecialStory, specialStory).text);
}

void UDManager::setSpecialStoryFlag(int specialStory, bool value)
{
    writeFlag(KeyName(kKeySpecialStory, specialStory).text, value);
}

bool UDManager::getTutorialFlag(int step)
{
    return readFlag(KeyName(kKeyTutorialFlag, step).text);
}

void UDManager::setTutorialFlag(int step, bool value)
{
    writeFlag(KeyName(kKeyTutorialFlag, step).text, value);
}

std::string UDManager::getBillingCurrency()
{
    // Calls the engine's text accessor directly, because getDataString has no parameter for a
    // default and would give the empty text for a missing key.
    return getStringForKey(kKeyBillingCurrency, kDefaultBillingCurrency);
}

void UDManager::setBillingCurrency(const std::string& value)
{
    setStringForKey(kKeyBillingCurrency, value);
}

int UDManager::getUserJem()
{
    // Summed in 64 bits: two large balances must not overflow into a small or negative sum.
    const int64_t sum = static_cast<int64_t>(getDataInt(kKeyGemAmountPaid, 0, false)) +
                        getDataInt(kKeyGemAmountFree, 0, false);
    // 20000 paid and 5000 free read 22500, and a negative sum reads 0. Clamping before the cast
    // guarantees that the result fits an int.
    return static_cast<int>(std::clamp<int64_t>(sum, 0, kMaxUserJem));
}
