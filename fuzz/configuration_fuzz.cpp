// The configuration and its ad lists, as the splash reads one: both parsers agree on what is
// a JSON object; a refused text changes nothing; prices are never negative.
#include "engine/base/service_registry.hpp"
#include "fuzz/fuzz_target.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/data/app_info.hpp"

namespace {

void checkAds(const std::vector<AdInfo>& list, int total)
{
    long long sum = 0;
    for (const auto& ad : list) {
        PLIMBO_FUZZ_CHECK(ad.ratio >= 0);
        sum += ad.ratio;
    }
    PLIMBO_FUZZ_CHECK(total >= sum && total <= sum + static_cast<long long>(list.size()));
}

}  // namespace

PLIMBO_FUZZ_TARGET(configuration)
{
    engine::ServiceRegistry::resetForTests<AppInfo, AdManager>();
    AppInfo* info = AppInfo::getInstance();
    AdManager* ads = AdManager::getInstance();
    const std::string text = plimbo_fuzz::text(data, size);
    const bool parsed = info->parseJson(text);
    PLIMBO_FUZZ_CHECK(parsed == ads->parse(text));
    if (!parsed) {
        PLIMBO_FUZZ_CHECK(info->getLevelupMoneys().empty() && ads->getMovieAds().empty());
    }
    for (double price : info->getLevelupMoneys()) {
        PLIMBO_FUZZ_CHECK(price >= 0.0);
    }
    for (double price : info->getLevelupJumpMoneys()) {
        PLIMBO_FUZZ_CHECK(price >= 0.0);
    }
    for (int type = 0; type <= 4; ++type) {
        info->getLevelupMoney(static_cast<ParamType>(type));
    }
    checkAds(ads->getBannerAds(), ads->getBannerTotal());
    checkAds(ads->getInterstitialAds(), ads->getInterstitialTotal());
    checkAds(ads->getMovieAds(), ads->getMovieTotal());
    ads->choiceInterstitialAd();
}
