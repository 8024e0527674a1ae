#include "game/ads/ad_manager.hpp"

#include <cmath>
#include <limits>
#include <memory>

#include "engine/base/random.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/data/data_reader.hpp"

namespace {

// Appends the networks of one "name -> weight" object. The ratio is the weight's integer
// part; the total becomes the integer part of total + weight after each member, so fractions
// add up across members (1.7 and 2.6 give ratios 1 and 2 and a total of 3).
void readNetworks(const engine::JsonValue& object, std::vector<AdInfo>& list, int& total)
{
    for (const engine::JsonMember& member : object.getMembers()) {
        if (!member.value.isNumber()) {
            continue;
        }
        const double weight = member.value.getNumber();
        if (!(weight >= 0.0 && weight <= AdManager::kMaxRatio)) {
            continue;
        }
        const double newTotal = std::trunc(static_cast<double>(total) + weight);
        // Thousands of networks at the largest weight would overflow the total: stop there.
        if (newTotal > static_cast<double>(std::numeric_limits<int>::max())) {
            continue;
        }
        list.push_back({member.name, static_cast<int>(weight)});
        total = static_cast<int>(newTotal);
    }
}

}  // namespace

AdManager* AdManager::getInstance()
{
    return &engine::ServiceRegistry::get<AdManager>();
}

AdManager::~AdManager() = default;

bool AdManager::parse(const std::string& text, std::string* error, const std::string& source)
{
    // Nesting is no fault: values of another shape are skipped, however deep.
    engine::JsonParseOptions options;
    options.maxDepth = 0;
    engine::DataReader reader(source);
    const bool object = reader.parseObject(text, options);
    if (error) {
        *error = reader.error();
    }
    if (!object) {
        return false;
    }
    struct Kind {
        const char* key;
        std::vector<AdInfo>& list;
        int& total;
    };
    const Kind kinds[] = {
        {kKeyBanner, m_bannerAds, m_bannerTotal},
        {kKeyInterstitial, m_interstitialAds, m_interstitialTotal},
        {kKeyMovie, m_movieAds, m_movieTotal},
    };
    for (const auto& kind : kinds) {
        const engine::JsonValue* networks = reader.root()->find(kind.key);
        if (networks && networks->isObject()) {
            readNetworks(*networks, kind.list, kind.total);
        }
    }
    return true;
}

std::string AdManager::choiceAd(int total, const std::vector<AdInfo>& list)
{
    if (total < 1) {
        return "";
    }
    const int r = engine::Random::getInstance().nextInt(0, total - 1);
    long long sum = 0;
    for (const auto& ad : list) {
        if (sum <= r && r < sum + ad.ratio) {
            return ad.name;
        }
        sum += ad.ratio;
    }
    return "";
}

std::string AdManager::choiceInterstitialAd() const
{
    return choiceAd(m_interstitialTotal, m_interstitialAds);
}
