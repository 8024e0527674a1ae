#include "game/ads/ad_manager.hpp"

#include <rapidjson/document.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/base/random.hpp"

namespace {

std::unique_ptr<AdManager>& instanceSlot()
{
    static std::unique_ptr<AdManager> instance;
    return instance;
}

// Appends the networks of one "name -> weight" object. The ratio is the weight's integer
// part; the total becomes the integer part of total + weight after each member, so fractions
// add up across members (1.7 and 2.6 give ratios 1 and 2 and a total of 3).
void readNetworks(const rapidjson::Value& object, std::vector<AdInfo>& list, int& total)
{
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
        if (!it->value.IsNumber()) {
            continue;
        }
        const double weight = it->value.GetDouble();
        if (!(weight >= 0.0 && weight <= AdManager::kMaxRatio)) {
            continue;
        }
        const double newTotal = std::trunc(static_cast<double>(total) + weight);
        // Thousands of networks at the largest weight would overflow the total: stop there.
        if (newTotal > static_cast<double>(std::numeric_limits<int>::max())) {
            continue;
        }
        list.push_back({std::string(it->name.GetString(), it->name.GetStringLength()),
                        static_cast<int>(weight)});
        total = static_cast<int>(newTotal);
    }
}

}  // namespace

AdManager* AdManager::getInstance()
{
    auto& slot = instanceSlot();
    if (!slot) {
        slot = std::make_unique<AdManager>();
    }
    return slot.get();
}

void AdManager::resetInstanceForTests()
{
    instanceSlot().reset();
}

AdManager::~AdManager() = default;

bool AdManager::parse(const std::string& text)
{
    rapidjson::Document doc;
    // Iterative parsing: a deeply nested text cannot exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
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
        const auto it = doc.FindMember(kind.key);
        if (it != doc.MemberEnd() && it->value.IsObject()) {
            readNetworks(it->value, kind.list, kind.total);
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
