#pragma once

#include <string>

// The game's callbacks for the host's ranking and analytics helpers, as plain functions named as
// the host exports them. Each acts at once on the calling thread, which must be the main thread.
// (The JNI exports of a phone build only adapt these.)

// The ranking helper's answer to a post: `Lobi::postNextRanking`.
void Java_jp_varenko_plexo_lobi_LobiHelper_postNextRanking();
// The ranking documents: `Lobi::setTodayRankingJson`, `Lobi::setTotalRankingJson`.
void Java_jp_varenko_plexo_lobi_LobiHelper_setTodayRankingJson(const std::string& document);
void Java_jp_varenko_plexo_lobi_LobiHelper_setTotalRankingJson(const std::string& document);

// The analytics services' identifiers, from the game's settings ("" when a setting is missing).
std::string Java_com_tolvo_plimbo_runner_jni_analytics_AnalyticsHelper_getMetapsId();
std::string Java_com_tolvo_plimbo_runner_jni_analytics_AnalyticsHelper_getGoogleAnalyticsId();
std::string Java_com_tolvo_plimbo_runner_jni_analytics_AnalyticsHelper_getAWSAppId();
std::string Java_com_tolvo_plimbo_runner_jni_analytics_AnalyticsHelper_getAWSPoolId();

// Registers the callbacks above on the host bridge under their exported names.
class PlatformNatives {
public:
    // The settings behind the identifier getters.
    static constexpr const char* kMetapsIdSetting = "metaps_id";
    static constexpr const char* kGoogleAnalyticsIdSetting = "google_analytics_id";
    static constexpr const char* kAwsAppIdSetting = "aws_app_id";
    static constexpr const char* kAwsPoolIdSetting = "aws_pool_id";

    static void registerAll();
    static void unregisterAll();
};
