/*
 * Turns three sources into answers for the game: tables the constructor fills, values read from a
 * JSON and a CSV text, and the progress kept by UDManager. loadJson hands its text to parseJson
 * and then to AdManager, loadGirlsInfo hands its text to parseGirlsInfo, and both append to the
 * lists already held. The queries fetch levels and release flags from UDManager at each call, so
 * prices and the login reward follow the save without a refresh. Until the files are loaded,
 * heart-point prices are kUnavailablePrice and no girl is found.
 */
#include "game/data/app_info.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "engine/base/assert.hpp"
#include "engine/base/random.hpp"
#include "engine/base/ref_ptr.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/data/data_reader.hpp"
#include "engine/platform/file_utils.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/data/app_common.hpp"
#include "game/platform/app_settings.hpp"
#include "game/save/ud_manager.hpp"

namespace {

// The whole field must be a decimal number: no spaces, no trailing characters, in range.
template <typename Int>
[[nodiscard]] bool parseWhole(const std::string& field, Int& out)
{
    const char* begin = field.data();
    const char* end = begin + field.size();
    const auto [ptr, ec] = std::from_chars(begin, end, out);
    // from_chars stops at the first character it cannot use, so "12a" gives no error but leaves
    // ptr before end. It takes a leading '-' but neither '+' nor a space.
    return ec == std::errc() && ptr == end && begin != end;
}

// Overload for float fields, chosen over the template because an exact non-template match wins. It
// also accepts exponents such as "1e3".
[[nodiscard]] bool parseWhole(const std::string& field, float& out)
{
    const char* begin = field.data();
    const char* end = begin + field.size();
    const auto [ptr, ec] = std::from_chars(begin, end, out, std::chars_format::general);
    // from_chars reads "inf" and "nan" as valid floats; isfinite turns them down so that they
    // cannot spread through later speed sums.
    return ec == std::errc() && ptr == end && begin != end && std::isfinite(out);
}

// One row of the girls table, or nullopt when a column is missing or not a number.
[[nodiscard]] std::optional<GirlInfo> parseGirlRow(const std::vector<std::string>& columns)
{
    // Checked before any indexing below. More than 16 columns are accepted and the extra ones
    // ignored.
    if (static_cast<int>(columns.size()) < AppInfo::kGirlsInfoColumnCount) {
        return std::nullopt;
    }
    GirlInfo girl;
    // Column 1 is not read. The chain stops at the first bad field, leaving `girl` half filled,
    // which is harmless because the record is then dropped whole.
    const bool ok =
        parseWhole(columns[0], girl.stageId) && parseWhole(columns[2], girl.subId) &&
        parseWhole(columns[3], girl.charaId) && parseWhole(columns[4], girl.level) &&
        parseWhole(columns[8], girl.staminaLevel) && parseWhole(columns[9], girl.reserved) &&
        parseWhole(columns[10], girl.speedLevel) && parseWhole(columns[11], girl.baseSpeedRate) &&
        parseWhole(columns[12], girl.clearMoney) && parseWhole(columns[13], girl.acceleration) &&
        parseWhole(columns[14], girl.deceleration) && parseWhole(columns[15], girl.maxSpeedRate);
    if (!ok) {
        return std::nullopt;
    }
    girl.name = columns[5];
    girl.post = columns[6];
    girl.profile = columns[7];
    return girl;
}

// A price list: every element a number of at least 0. Anything else leaves the list out, as
// a list with a gap would shift every later level's price.
[[nodiscard]] std::optional<std::vector<double>> readPriceList(const engine::JsonValue* value)
{
    if (!value || !value->isArray()) {
        return std::nullopt;
    }
    std::vector<double> prices;
    prices.reserve(value->size());
    for (const engine::JsonValue& element : value->getItems()) {
        // Written as a negated >= so that NaN is refused along with negative numbers. One bad
        // element rejects the whole list, while an empty array passes and appends nothing.
        if (!element.isNumber() || !(element.getNumber() >= 0.0)) {
            return std::nullopt;
        }
        prices.push_back(element.getNumber());
    }
    return prices;
}

// Level (from 1) clamped into a list of `size` entries: an index from 0 to size - 1. A level
// below 1 takes the first entry.
size_t levelIndex(int level, size_t size)
{
    if (level < 1) {
        return 0;
    }
    // Levels count from 1, entries from 0: with 100 entries, level 1 gives 0, level 100 gives 99
    // and level 250 also gives 99. `size` must be at least 1, since 0 would wrap around in the
    // subtraction.
    return std::min(static_cast<size_t>(level), size) - 1;
}

// Replaces the first occurrence of `token` in `text` with `value`.
void replaceFirst(std::string& text, const char* token, const std::string& value)
{
    const auto at = text.find(token);
    if (at != std::string::npos) {
        // The search is not repeated, so a token inside the inserted value stays as text.
        text.replace(at, std::char_traits<char>::length(token), value);
    }
}

// A power-up's price factors, for heart points and for gems.
struct PriceFactors {
    float money;
    float gems;
};

PriceFactors factorsOf(ParamType type)
{
    switch (type) {
        case ParamType::Speed:
            return {1.0f, 1.0f};
        case ParamType::Stamina:
            return {0.89f, 1.0f};
        case ParamType::StaminaRecovery:
            return {1.02f, 1.02f};
        case ParamType::Coin:
            return {0.83f, 1.0f};
        case ParamType::Jump:
            return {1.03f, 1.03f};
    }
    return {1.0f, 1.0f};
}

// The saved level of a power-up; 1 for a type that names none.
int savedLevelOf(ParamType type)
{
    UDManager* ud = UDManager::getInstance();
    switch (type) {
        case ParamType::Speed:
            return ud->getSpeedLevel();
        case ParamType::Stamina:
            return ud->getStaminaLevel();
        case ParamType::StaminaRecovery:
            return ud->getStaminaRecoveryLevel();
        case ParamType::Coin:
            return ud->getCoinLevel();
        // The jump count itself serves as the level and so picks the entry in the jump price
        // lists.
        case ParamType::Jump:
            return ud->getJumpCount();
    }
    return 1;
}

}  // namespace

AppInfo* AppInfo::getInstance()
{
    return &engine::ServiceRegistry::get<AppInfo>();
}

// Fills the built-in tables before getInstance can hand the object out. getStageInfo depends on
// this, as it falls back to the first stage and needs one to exist.
AppInfo::AppInfo()
{
    initStages();
    initSmallGirlScores();
    initLevelTables();
    initTexts();
}

AppInfo::~AppInfo() = default;

// --- loading

bool AppInfo::loadJson(const std::string& path, std::string* error)
{
    const auto data = getDataChar(path, true);
    if (!data) {
        if (error) {
            *error = path + ": cannot be read";
        }
        return false;
    }
    // Text mode ends the bytes with a zero that is not part of the text.
    const std::string text(data->data(), data->size() - 1);
    // The values read here stay in place even when AdManager then refuses the same text and the
    // result is false.
    if (!parseJson(text, error, path)) {
        return false;
    }
    return AdManager::getInstance()->parse(text, error, path);
}

bool AppInfo::parseJson(const std::string& text, std::string* error, const std::string& source)
{
    // Nesting is no fault: values of another shape are skipped, however deep.
    engine::JsonParseOptions options;
    options.maxDepth = 0;
    engine::DataReader reader(source);
    const bool object = reader.parseObject(text, options);
    // Assigned on success too, so a caller's string is overwritten either way.
    if (error) {
        *error = reader.error();
    }
    if (!object) {
        return false;
    }
    const engine::JsonValue& doc = *reader.root();
    if (const engine::JsonValue* count = doc.find(kKeyAdInterstitialShowCount)) {
        // A value that is not an integer yields no number from getInt, and the current count is
        // kept.
        m_adInterstitialShowCount = count->getInt().value_or(m_adInterstitialShowCount);
    }
    if (const engine::JsonValue* count = doc.find(kKeyAdMovieShowCount)) {
        m_adMovieShowCount = count->getInt().value_or(m_adMovieShowCount);
    }
    // "exp_table" (and "camouflage", "metaps_analytics", "share") may be present; the game
    // does not use them.
    if (const auto prices = readPriceList(doc.find(kKeyLevelupMoneys))) {
        // Appending means that a second configuration lands behind the first: levels the first
        // list covers keep their prices, and the new ones serve only the levels beyond it.
        m_levelupMoneys.insert(m_levelupMoneys.end(), prices->begin(), prices->end());
    }
    if (const auto prices = readPriceList(doc.find(kKeyLevelupJumpMoneys))) {
        m_levelupJumpMoneys.insert(m_levelupJumpMoneys.end(), prices->begin(), prices->end());
    }
    return true;
}

bool AppInfo::loadGirlsInfo()
{
    const auto text = engine::FileUtils::getInstance()->getStringFromFile(kGirlsInfoFileName);
    if (!text) {
        return false;
    }
    // The number of rows is not looked at: a readable file without one usable row still counts as
    // loaded.
    parseGirlsInfo(*text);
    return true;
}

int AppInfo::parseGirlsInfo(const std::string& text)
{
    const auto lines = AppCommon::splitString(text, '\n');
    int added = 0;
    // Starts at 1 to pass over the headings. An empty text gives no lines and the loop does not
    // run; a blank line gives no columns and is skipped as a short row.
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string line = lines[i];
        // A table saved with Windows line ends still reads.
        if (!line.empty() && line.back() == '\r') {
            // Left on, the '\r' would sit at the end of column 15 in a 16-column row, fail the
            // whole-field number check and cost the row.
            line.pop_back();
        }
        auto girl = parseGirlRow(AppCommon::splitString(line, ','));
        if (!girl) {
            continue;
        }
        // Each record gets its own allocation, so pointers given out by getGirlInfo stay valid
        // when the vector grows.
        m_girls.push_back(std::make_unique<GirlInfo>(std::move(*girl)));
        ++added;
    }
    return added;
}

// --- girls

const GirlInfo* AppInfo::getGirlInfo(int stageId, int subId) const
{
    for (const auto& girl : m_girls) {
        if (girl->stageId == stageId && girl->subId == subId) {
            return girl.get();
        }
    }
    return nullptr;
}

// --- stages

const StageInfo* AppInfo::findStage(int stageId) const
{
    for (const auto& stage : m_stages) {
        if (stage.id == stageId) {
            return &stage;
        }
    }
    return nullptr;
}

int AppInfo::getStageCount() const
{
    return static_cast<int>(m_stages.size());
}

int AppInfo::getSubStageCount(int stageId) const
{
    const StageInfo* stage = findStage(stageId);
    return stage ? static_cast<int>(stage->subStages.size()) : 0;
}

int AppInfo::getStageInfoIndex(int stageId) const
{
    // Unlike findStage, this cannot tell an unknown id from the first stage: both give 0. Use
    // findStage where the difference matters.
    for (size_t i = 0; i < m_stages.size(); ++i) {
        if (m_stages[i].id == stageId) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

const StageInfo& AppInfo::getStageInfo(int stageId) const
{
    return m_stages[static_cast<size_t>(getStageInfoIndex(stageId))];
}

// Goes through findStage rather than getStageInfo, so an unknown stage gives the empty record and
// not a sub-stage of the first stage.
SubStageInfo AppInfo::getSubStageInfo(int stageId, int subId) const
{
    if (const StageInfo* stage = findStage(stageId)) {
        for (const auto& sub : stage->subStages) {
            if (sub.id == subId) {
                return sub;
            }
        }
    }
    return {};
}

// Picks an id with a chance proportional to its weight by laying the weights end to end. With {3:
// 50, 7: 30, 9: 20} the sum is 100 and r runs from 0 to 99: 0 to 49 gives 3, 50 to 79 gives 7, 80
// to 99 gives 9. Weights are expected to be 0 or more; an id of weight 0 is never picked.
int AppInfo::chooseWeighted(const std::map<int, int>& weights) const
{
    long long sum = 0;
    for (const auto& [id, weight] : weights) {
        sum += weight;
    }
    // An empty map sums to 0 and ends here. The upper bound keeps the cast to int below from
    // overflowing, which is also why the sum is a long long.
    if (sum <= 0 || sum > std::numeric_limits<int>::max()) {
        return -1;
    }
    const int r = engine::Random::getInstance().nextInt(0, static_cast<int>(sum) - 1);
    long long total = 0;
    for (const auto& [id, weight] : weights) {
        if (total <= r && r < total + weight) {
            return id;
        }
        total += weight;
    }
    return -1;
}

int AppInfo::getGirlsId(int stageId, int subId) const
{
    // The temporary sub-stage copy lives until chooseWeighted returns, so passing its map by
    // reference is valid. An unknown sub-stage has an empty map and gives -1.
    return chooseWeighted(getSubStageInfo(stageId, subId).smallGirlWeights);
}

int AppInfo::getRivalsId(int stageId, int subId) const
{
    return chooseWeighted(getSubStageInfo(stageId, subId).rivalWeights);
}

// --- progress

int AppInfo::getNewestStageId() const
{
    UDManager* ud = UDManager::getInstance();
    int newest = 1;
    // Does not stop at a locked stage: with 1, 2 and 4 released the result is 4.
    for (const auto& stage : m_stages) {
        if (ud->getReleaseStageFlag(stage.id, 1)) {
            newest = stage.id;
        }
    }
    return newest;
}

int AppInfo::getNewestStageSubId(int stageId) const
{
    UDManager* ud = UDManager::getInstance();
    int newest = 1;
    for (const auto& sub : getStageInfo(stageId).subStages) {
        if (ud->getReleaseStageFlag(stageId, sub.id)) {
            newest = sub.id;
        }
    }
    return newest;
}

// Pairs with getNextSubStageId; call both with the pair just cleared, not with a stage already
// advanced. If stage 2 has sub-stages 1 to 3, (2, 1) leads to (2, 2) and (2, 3) to (3, 1). An
// unknown sub-stage leads to (1, 1).
int AppInfo::getNextStageId(int stageId, int subId) const
{
    const auto& subStages = getStageInfo(stageId).subStages;
    for (size_t i = 0; i < subStages.size(); ++i) {
        if (subStages[i].id != subId) {
            continue;
        }
        if (i + 1 < subStages.size()) {
            return stageId;
        }
        // The last stage has no successor, so its final sub-stage leads back to that stage, where
        // getNextSubStageId gives 1.
        return std::min(stageId + 1, kStageCount);
    }
    return 1;
}

int AppInfo::getNextSubStageId(int stageId, int subId) const
{
    const auto& subStages = getStageInfo(stageId).subStages;
    const int count = static_cast<int>(subStages.size());
    for (size_t i = 0; i < subStages.size(); ++i) {
        if (subStages[i].id != subId) {
            continue;
        }
        if (i + 1 == subStages.size()) {
            return 1;
        }
        // Takes sub-stage ids to count up from 1 without gaps; the minimum keeps the result within
        // the number of sub-stages.
        return std::min(subId + 1, count);
    }
    return 1;
}

// --- prices and rates

double AppInfo::getLevelupMoney(ParamType type) const
{
    return getLevelupMoneyAt(type, savedLevelOf(type));
}

double AppInfo::getLevelupMoneyAt(ParamType type, int level) const
{
    const auto& list = type == ParamType::Jump ? m_levelupJumpMoneys : m_levelupMoneys;
    // levelIndex needs a non-empty list, so the missing configuration is handled first.
    if (list.empty()) {
        return kUnavailablePrice;
    }
    // The factor is single precision; the product is kept in double without rounding.
    return static_cast<double>(factorsOf(type).money) * list[levelIndex(level, list.size())];
}

double AppInfo::getLevelupDiamond(ParamType type) const
{
    const auto& table = type == ParamType::Jump ? m_levelupJumpDiamonds : m_levelupDiamonds;
    const float price = static_cast<float>(table[levelIndex(savedLevelOf(type), table.size())]);
    // Multiplied in single precision and only then widened, unlike the heart-point price. A Jump
    // price of 100 gems gives 103 here, while a product in double would give about 102.999997.
    return static_cast<double>(factorsOf(type).gems * price);
}

float AppInfo::calcHeartBounsRate(int coinLevel) const
{
    return getTableValue(m_heartBonusRateTable, coinLevel);
}

double AppInfo::getLoginBounsMoney() const
{
    const int stageId = getNewestStageId();
    // The sub-stage is looked up within the newest stage, so the reward grows as either is
    // released. Before the girls table is loaded no record matches and the result is 0.
    const GirlInfo* girl = getGirlInfo(stageId, getNewestStageSubId(stageId));
    return girl ? 2.0 * static_cast<double>(girl->clearMoney) : 0.0;
}

int AppInfo::getAnalyticsLevelInfo() const
{
    UDManager* ud = UDManager::getInstance();
    return ud->getJumpCount() + ud->getSpeedLevel() + ud->getStaminaLevel() +
           ud->getStaminaRecoveryLevel() + ud->getCoinLevel();
}

bool AppInfo::isMovieAd() const
{
    UDManager* ud = UDManager::getInstance();
    // No offer until sub-stage 1 of stage 2 has been played at least once, whatever the counter
    // says.
    if (ud->getStagePlayCount(2, 1) <= 0) {
        return false;
    }
    // With the threshold still at 0, as before a configuration is read, a counter of 0 is already
    // enough.
    return ud->getAdMovieShowCount() >= m_adMovieShowCount;
}

// --- texts

std::string AppInfo::getNotification3DayText() const
{
    return choiceText(m_notification3DayTexts);
}

std::string AppInfo::getNotification7DayText() const
{
    return choiceText(m_notification7DayTexts);
}

std::string AppInfo::getShareText() const
{
    // The template is filled by substitution rather than printf, so no text can misread the
    // arguments.
    std::string text = choiceText(m_shareTexts);
    // The number goes in first and the link last, so a "%d" that happens to occur in the link is
    // not taken for the placeholder. A template lacking either token is left as it is at that
    // point.
    replaceFirst(text, "%d", std::to_string(UDManager::getInstance()->getRankingTotalGirl()));
    replaceFirst(text, "%s", AppSettings::getInstance().getString(kShareShortLinkSetting));
    return text;
}

// --- helpers

std::string AppInfo::getWalkGirlFileName(int girlId, int frame)
{
    char name[64];
    // Girl 7, frame 2 gives "girls/girl007_walk_02.png". The widths are minimums: larger numbers
    // are written in full, and even the longest int values fit in 64 bytes.
    std::snprintf(name, sizeof name, "girls/girl%03d_walk_%02d.png", girlId, frame);
    return name;
}

std::string AppInfo::getRunGirlFileName(int girlId, int frame)
{
    char name[64];
    std::snprintf(name, sizeof name, "girls/girl%03d_run_%02d.png", girlId, frame);
    return name;
}

float AppInfo::getIncrementDt(float dt)
{
    // Halves the deviation from 0.016 s to soften uneven frames: a slow frame of 0.050 s advances
    // the run by 0.033 s, and a dt of 0 still advances it by 0.008 s.
    return 0.016f + (dt - 0.016f) * 0.5f;
}

std::optional<std::vector<char>> AppInfo::getDataChar(const std::string& path, bool text)
{
    auto bytes = engine::FileUtils::getInstance()->getDataFromFile(path);
    if (!bytes) {
        return std::nullopt;
    }
    std::vector<char> data(bytes->begin(), bytes->end());
    if (text) {
        // Even an empty file then yields one byte, which is what lets loadJson subtract 1 from the
        // size.
        data.push_back('\0');
    }
    return data;
}

std::string AppInfo::choiceText(const std::vector<std::string>& list)
{
    if (list.empty()) {
        return "";
    }
    return engine::Random::getInstance().choice(list);
}

float AppInfo::getTableValue(const std::vector<float>& table, int level)
{
    if (table.empty()) {
        return 0.0f;
    }
    if (level >= 1 && static_cast<size_t>(level) <= table.size()) {
        return table[static_cast<size_t>(level) - 1];
    }
    // Levels below 1 land here too and take the last entry, whereas levelIndex gives them the
    // first.
    return table.back();
}

int AppInfo::getSmallGirlScore(int girlId) const
{
    const auto it = m_smallGirlScores.find(girlId);
    // `it` is dereferenced right after this, so girlId must be a key of m_smallGirlScores; there
    // is no fallback score.
    ENGINE_ASSERT(it != m_smallGirlScores.end(), "a small girl without a score");
    return it->second;
}
