#pragma once

#include <string>
#include <vector>

#include "game/ads/ad_info.hpp"

// The ad part of the configuration ("appinfo.json"): a weighted list of networks for each kind
// of ad, and the weighted choice among them. One process-wide instance; main thread only.
class AdManager {
public:
    static constexpr const char* kKeyBanner = "banner";
    static constexpr const char* kKeyInterstitial = "interstitial";
    static constexpr const char* kKeyMovie = "movie";
    // A weight above this is not taken from a configuration (a typing error, not a weight).
    static constexpr double kMaxRatio = 1000000.0;

    static AdManager* getInstance();

    AdManager() = default;
    virtual ~AdManager();

    // Reads "banner", "interstitial" and "movie" (each optional; an object of network name ->
    // weight) and appends their networks, in member order, to the lists. False, with nothing
    // changed, when the text is not a JSON object (`error` then says why, after `source` when
    // one is given). A key that is not an object is ignored, and so is a member whose weight
    // is not a number from 0 to kMaxRatio.
    [[nodiscard]] bool parse(const std::string& text, std::string* error = nullptr,
                             const std::string& source = {});

    // A network drawn from `list` with chances by ratio (the engine's shared generator); ""
    // when none matches, as for an empty list or a total below 1.
    static std::string choiceAd(int total, const std::vector<AdInfo>& list);
    std::string choiceInterstitialAd() const;

    const std::vector<AdInfo>& getBannerAds() const { return m_bannerAds; }
    int getBannerTotal() const { return m_bannerTotal; }
    const std::vector<AdInfo>& getInterstitialAds() const { return m_interstitialAds; }
    int getInterstitialTotal() const { return m_interstitialTotal; }
    const std::vector<AdInfo>& getMovieAds() const { return m_movieAds; }
    int getMovieTotal() const { return m_movieTotal; }

private:
    std::vector<AdInfo> m_bannerAds;
    int m_bannerTotal = 0;
    std::vector<AdInfo> m_interstitialAds;
    int m_interstitialTotal = 0;
    std::vector<AdInfo> m_movieAds;
    int m_movieTotal = 0;
};
