/*
 * Follows the application delegate through launch, background and foreground, and checks the daily
 * ranking reset and the order of the resource folders. The delegate tests stand on AppTest, which
 * gives them fresh singletons and a store of their own. Where the date matters, a TodayIs object
 * must exist before the delegate runs, because the delegate compares the day of the month with the
 * one saved in UDManager. Calls that leave the game for the host are either recorded or looked up
 * in HostBridge by class, method and signature.
 */
#include "game/app/app_delegate.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app_test_support.hpp"
#include "engine/audio/audio_engine.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/platform/file_utils.hpp"
#include "game/app/animation_registry.hpp"
#include "game/app/end_ad_dialog.hpp"
#include "game/app/resource_paths.hpp"
#include "game/app/splash_scene.hpp"
#include "game/data/app_info.hpp"
#include "game/desktop/desktop_platform.hpp"
#include "game/platform/notification.hpp"
#include "game/save/local_date.hpp"
#include "game/save/ud_manager.hpp"
#include "host/bridge/host_bridge.hpp"
#include "host/desktop/desktop_end_dialog_host.hpp"

namespace {

using app_test::AppTest;

// Sets PLIMBO_TODAY for the life of the object.
class TodayIs {
public:
    // The last argument lets the date replace one that is already set. The destructor removes the
    // variable instead of restoring it, so keep one object alive at a time.
    explicit TodayIs(const char* date) { setenv(LocalDate::kTodayVariable, date, 1); }
    ~TodayIs() { unsetenv(LocalDate::kTodayVariable); }
};

class AppDelegateTest : public AppTest {};

TEST_F(AppDelegateTest, TheDayCountersResetWhenTheDayOfTheMonthChanges)
{
    const struct {
        int storedDay;  // -1: never written
        int today;
        bool reset;
    } cases[] = {
        {-1, 5, true},    // the first start-up
        {12, 12, false},  // the same day, even of another month
        {12, 13, true},  {31, 1, true}, {1, 31, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.storedDay) + " -> " + std::to_string(c.today));
        // Fetched anew on each pass, since useFreshStore() at the end of the pass resets UDManager
        // and an older pointer must not be used again.
        UDManager* saved = UDManager::getInstance();
        // The -1 case skips the write, so the reset meets a store that has no day saved.
        if (c.storedDay >= 0) {
            saved->setRankingPreDay(c.storedDay);
        }
        // Four different non-zero values, so that a cleared counter, an untouched one and a mix-up
        // between day and total all show.
        saved->setRankingDayGirl(40);
        saved->setRankingDayJump(70);
        saved->setRankingTotalGirl(400);
        saved->setRankingTotalJump(700);

        AppDelegate::resetRankingDay(c.today);
        // With 12 saved and 13 today the saved day becomes 13 and both day counters 0; with 12 and
        // 12 they stay at 12, 40 and 70.
        EXPECT_EQ(saved->getRankingPreDay(), c.reset ? c.today : c.storedDay);
        EXPECT_EQ(saved->getRankingDayGirl(), c.reset ? 0 : 40);
        EXPECT_EQ(saved->getRankingDayJump(), c.reset ? 0 : 70);
        // The totals are never touched.
        EXPECT_EQ(saved->getRankingTotalGirl(), 400);
        EXPECT_EQ(saved->getRankingTotalJump(), 700);
        useFreshStore();
    }
}

TEST_F(AppDelegateTest, ApplicationInitTakesTodayFromTheCalendar)
{
    TodayIs today("2031-07-19");
    // Day 3 differs from the 19 in the date, so finding 19 afterwards proves that the reset ran
    // with the day of the month.
    UDManager::getInstance()->setRankingPreDay(3);
    AppDelegate::applicationInit();
    EXPECT_EQ(UDManager::getInstance()->getRankingPreDay(), 19);
}

TEST_F(AppDelegateTest, TheBackgroundSchedulesBothRemindersAndTheForegroundRechecksTheDay)
{
    // The signature takes a string and two ints, hence the text in args[0], the delay in args[1]
    // and a number that tells the reminders apart in args[2].
    auto calls = app_test::recordHostCalls(Notification::kHelperClassPath,
                                           {{"setNotification", "(Ljava/lang/String;II)V"}});
    TodayIs today("2031-07-19");
    AppDelegate delegate{engine::CommandLine{}};
    engine::Director* director = engine::Director::getInstance();
    // The second trip shows that entering the background adds exactly two calls again, 2 and then
    // 4 in total, and that the animation can stop and restart repeatedly.
    for (int trip = 1; trip <= 2; ++trip) {
        SCOPED_TRACE(trip);
        delegate.applicationDidEnterBackground();
        EXPECT_FALSE(director->isAnimating());
        ASSERT_EQ(calls->size(), 2u * trip);
        // The recorder keeps the calls of earlier trips, so this trip's pair is the last two, the
        // three-day reminder first.
        const auto& threeDays = (*calls)[calls->size() - 2];
        const auto& sevenDays = (*calls)[calls->size() - 1];
        // Three days in seconds: 3 * 86400 = 259200. The seven-day delay below is 7 * 86400 =
        // 604800.
        EXPECT_EQ(threeDays.args[1].asInt(), 259200);
        EXPECT_EQ(threeDays.args[2].asInt(), 1);
        EXPECT_EQ(sevenDays.args[1].asInt(), 604800);
        EXPECT_EQ(sevenDays.args[2].asInt(), 2);
        const auto& threeDayTexts = AppInfo::getInstance()->getNotification3DayTexts();
        const auto& sevenDayTexts = AppInfo::getInstance()->getNotification7DayTexts();
        // The text may be any entry of the list, so the test asks only that it belongs to the
        // right one.
        EXPECT_NE(
            std::find(threeDayTexts.begin(), threeDayTexts.end(), threeDays.args[0].asString()),
            threeDayTexts.end());
        EXPECT_NE(
            std::find(sevenDayTexts.begin(), sevenDayTexts.end(), sevenDays.args[0].asString()),
            sevenDayTexts.end());

        // Puts the saved day back to the 18th so that the return to the foreground has a change to
        // find. Without it the second trip would start at 19 and prove nothing.
        UDManager::getInstance()->setRankingPreDay(18);
        delegate.applicationWillEnterForeground();
        EXPECT_TRUE(director->isAnimating());
        EXPECT_EQ(UDManager::getInstance()->getRankingPreDay(), 19);
    }
}

TEST_F(AppDelegateTest, LaunchSetsUpTheScreenTheFilesAndTheSplash)
{
    TodayIs today("2031-07-19");
    const std::string settings = dir() + "settings.json";
    // The temporary stream closes at the end of the statement, so the settings are on disk before
    // the launch reads them.
    std::ofstream(settings) << R"({"config_url": "", "package_name": "test.package"})";
    engine::CommandLine options;
    options.dataDir = dir() + "launch";
    options.settingsFile = settings;
    // Drops the director that the fixture prepared with the same design size, so the values
    // checked below can only come from the launch.
    engine::ServiceRegistry::resetForTests<engine::Director>();

    AppDelegate delegate(options, DesktopPlatform::installHosts);
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    engine::Director* director = engine::Director::getInstance();
    EXPECT_EQ(director->getDesignResolutionSize(), engine::Size(1136.0f, 640.0f));
    EXPECT_EQ(director->getResolutionPolicy(), engine::ResolutionPolicy::FixedHeightOrFitWidth);
    // The keys and gamepad buttons of the on-screen buttons are bound.
    EXPECT_EQ(
        director->getEventDispatcher()->getInputBindings().getButtonsForKey(engine::KeyCode::Space),
        (std::vector<std::string>{"OK", "JUMP"}));
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_TRUE(dynamic_cast<SplashScene*>(director->getRunningScene()));

    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Locates the folders with the same program name and data folder as the launch, then adds the
    // closing '/' that FileUtils reports on its search paths.
    const ResourcePaths paths = ResourcePaths::locate(AppDelegate::kProgramName, options.dataDir);
    std::vector<std::string> expected;
    for (const std::string& path : paths.searchPaths()) {
        expected.push_back(path.back() == '/' ? path : path + "/");
    }
    EXPECT_EQ(files->getSearchPaths(), expected);
    EXPECT_EQ(files->getWritablePath(), dir() + "launch/");
    EXPECT_FALSE(files->fullPathForFilename("appinfo.json").empty());

    const std::vector<std::string> animations = {"stageclear_anime", "stagefailed_anime", "heart",
                                                 "heart_anime"};
    EXPECT_EQ(AnimationRegistry::getInstance()->getDataNames(), animations);
    // Every sound is decoded before the first scene, found through the "sounds" folder.
    for (const char* sound : {"bgm_main.mp3", "se_btn_click.mp3", "se_girl_get5.mp3"}) {
        EXPECT_TRUE(engine::AudioEngine::isCached(sound)) << sound;
    }
    EXPECT_EQ(UDManager::getInstance()->getRankingPreDay(), 19);
    EXPECT_TRUE(host::HostBridge::hasMethod(host::DesktopEndDialogHost::kClassPath,
                                            "dispAppEndDialogAdRectangl", "()V"));
    // Natives are looked up under an exported name built from the class path and the method, not
    // under the bare method name.
    EXPECT_TRUE(host::HostBridge::hasNative(
        host::HostBridge::exportedName(EndAdDialog::kHelperClassPath, "appFinish")));
}

TEST(ResourcePaths, TwelveFoldersUnderEachRootAfterTheRoots)
{
    ResourcePaths paths;
    // One root without a closing '/' and one with it: both must be joined to a folder by a single
    // slash.
    paths.roots = {"/content", "/assets/"};
    const char* folders[] = {"images",      "images/girls_icon",
                             "vexelstudio", "vexelstudio/images",
                             "fonts",       "sounds",
                             "jsons",       "stages",
                             "animations",  "particles",
                             "characters",  "characters/animations"};
    std::vector<std::string> expected = {"/content", "/assets/"};
    // For one folder both roots come before the next folder starts, which gives 2 + 12 * 2 = 26
    // paths, with "/content" ahead of "/assets/" throughout.
    for (const char* folder : folders) {
        expected.push_back(std::string("/content/") + folder);
        expected.push_back(std::string("/assets/") + folder);
    }
    EXPECT_EQ(paths.searchPaths(), expected);
}

}  // namespace
