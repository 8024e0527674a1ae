/*
 * Lets the host call into the game: each exported function either passes a ranking callback to
 * Lobi or answers with an identifier from AppSettings. One table pairs every function with the
 * helper class and method name the host knows it by. Registering and unregistering both walk that
 * table and build the bridge names the same way, so the two cover the same set.
 */
#include "game/platform/platform_natives.hpp"

#include "game/platform/analytics.hpp"
#include "game/platform/app_settings.hpp"
#include "game/platform/lobi.hpp"
#include "host/bridge/host_bridge.hpp"

// May run while Lobi::postRanking is still inside its host call, and sends the next waiting score
// before returning.
void Java_jp_varenko_plexo_lobi_LobiHelper_postNextRanking()
{
    Lobi::getInstance()->postNextRanking();
}

void Java_jp_varenko_plexo_lobi_LobiHelper_setTodayRankingJson(const std::string& document)
{
    Lobi::getInstance()->setTodayRankingJson(document);
}

void Java_jp_varenko_plexo_lobi_LobiHelper_setTotalRankingJson(const std::string& document)
{
    Lobi::getInstance()->setTotalRankingJson(document);
}

// Like the other id getters, passes no fallback: a setting that is absent or not a text reaches
// the host as an empty string.
std::string Java_com_tolvo_plimbo_runner_jni_analytics_AnalyticsHelper_getMetapsId()
{
    return AppSettings::getInstance().getString(PlatformNatives::kMetapsIdSetting);
}

std::string Java_com_tolvo_plimbo_runner_jni_analytics_AnalyticsHelper_getGoogleAnalyticsId()
{
    return AppSettings::getInstance().getString(PlatformNatives::kGoogleAnalyticsIdSetting);
}

std::string Java_com_tolvo_plimbo_runner_jni_analytics_AnalyticsHelper_getAWSAppId()
{
    return AppSettings::getInstance().getString(PlatformNatives::kAwsAppIdSetting);
}

std::string Java_com_tolvo_plimbo_runner_jni_analytics_AnalyticsHelper_getAWSPoolId()
{
    return AppSettings::getInstance().getString(PlatformNatives::kAwsPoolIdSetting);
}

namespace {

using host::HostBridge;

// One row of the table: the class path and method make up the exported name, and native is the
// adapted function the bridge calls.
struct Export {
    const char* classPath;
    const char* method;
    host::NativeMethod native;
};

// Built anew on each call, so a caller may move the functions out of its copy. A new native needs
// a row here to be registered and later removed.
std::vector<Export> exports()
{
    return {
        {Lobi::kHelperClassPath, "postNextRanking",
         host::adaptNative(&Java_jp_varenko_plexo_lobi_LobiHelper_postNextRanking)},
        {Lobi::kHelperClassPath, "setTodayRankingJson",
         host::adaptNative(&Java_jp_varenko_plexo_lobi_LobiHelper_setTodayRankingJson)},
        {Lobi::kHelperClassPath, "setTotalRankingJson",
         host::adaptNative(&Java_jp_varenko_plexo_lobi_LobiHelper_setTotalRankingJson)},
        {Analytics::kHelperClassPath, "getMetapsId",
         host::adaptNative(
             &Java_com_tolvo_plimbo_runner_jni_analytics_AnalyticsHelper_getMetapsId)},
        {Analytics::kHelperClassPath, "getGoogleAnalyticsId",
         host::adaptNative(
             &Java_com_tolvo_plimbo_runner_jni_analytics_AnalyticsHelper_getGoogleAnalyticsId)},
        {Analytics::kHelperClassPath, "getAWSAppId",
         host::adaptNative(
             &Java_com_tolvo_plimbo_runner_jni_analytics_AnalyticsHelper_getAWSAppId)},
        {Analytics::kHelperClassPath, "getAWSPoolId",
         host::adaptNative(
             &Java_com_tolvo_plimbo_runner_jni_analytics_AnalyticsHelper_getAWSPoolId)},
    };
}

}  // namespace

void PlatformNatives::registerAll()
{
    // Not const, since the functions are moved into the bridge; the temporary list lives until the
    // loop ends.
    for (auto& e : exports()) {
        HostBridge::registerNative(HostBridge::exportedName(e.classPath, e.method),
                                   std::move(e.native));
    }
}

void PlatformNatives::unregisterAll()
{
    // Only the names matter here: they come out equal to the registered ones because the same rows
    // go through exportedName.
    for (const auto& e : exports()) {
        HostBridge::unregisterNative(HostBridge::exportedName(e.classPath, e.method));
    }
}
