#include "game/app/app_delegate.hpp"

#include <cstdio>
#include <string>

#include "engine/app/trace.hpp"
#include "engine/audio/audio_engine.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/platform/file_utils.hpp"
#include "game/app/animation_registry.hpp"
#include "game/app/control_bindings.hpp"
#include "game/app/end_ad_dialog.hpp"
#include "game/app/game_scene.hpp"
#include "game/app/resource_paths.hpp"
#include "game/app/run_options.hpp"
#include "game/app/splash_scene.hpp"
#include "game/chara/sound_manager.hpp"
#include "game/chara/sound_natives.hpp"
#include "game/data/app_info.hpp"
#include "game/platform/app_settings.hpp"
#include "game/platform/notification.hpp"
#include "game/platform/platform_services.hpp"
#include "game/save/local_date.hpp"
#include "game/save/ud_manager.hpp"

engine::AppConfig AppDelegate::appConfig()
{
    engine::AppConfig config;
    config.programName = kProgramName;
    config.windowTitle = kWindowTitle;
    config.userAgent = std::string(kProgramName) + "/" + PLIMBO_VERSION;
    config.windowWidth = static_cast<int>(kDesignWidth);
    config.windowHeight = static_cast<int>(kDesignHeight);
    config.defaultFontFile = kDefaultFontFile;
    config.fontDirectories = {"/usr/share/fonts/opentype/mplus/",
                              "/usr/share/fonts/truetype/mplus/"};
    config.programOptions = {
        {RunOptions::kStageOption, "S-U",
         "start straight into a run of sub-stage S-U (no menus); progress is saved", false},
        {RunOptions::kRunLogOption, "FILE",
         "write a JSON line per frame and per event of each run to FILE", true},
    };
    return config;
}

bool AppDelegate::applicationDidFinishLaunching()
{
    // The view (the window titled kWindowTitle, or the headless surface) exists already: the
    // application opens it before this hook, and its drawing is 2D only.
    engine::Director* director = engine::Director::getInstance();
    ControlBindings::install(director->getEventDispatcher()->getInputBindings());
    // A window narrower than the design shows the whole design width between bars rather
    // than cutting off the sides, where the screens keep their edge elements.
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                      engine::ResolutionPolicy::FixedHeightOrFitWidth);
    director->setAnimationInterval(kFrameInterval);

    const ResourcePaths paths = ResourcePaths::locate(kProgramName, m_options.dataDir);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths(paths.searchPaths());
    files->setWritablePath(paths.dataDir);
    // Sounds are named as the game writes them ("se_jump.mp3") and found like every other file.
    engine::AudioEngine::setFileResolver([](const std::string& file) {
        return engine::FileUtils::getInstance()->fullPathForFilename(file);
    });

    // The host application's side: the settings it is configured from, its host classes and
    // the game's callbacks.
    const std::string settingsFile = m_options.settingsFile.value_or(AppSettings::kFileName);
    std::string settingsError;
    if (!AppSettings::getInstance().load(settingsFile, &settingsError) && m_options.settingsFile) {
        // Only the file the player named is worth a word; the reason names the place in the
        // file, never a value.
        std::fprintf(stderr, "plimbo: the settings file %s; going on without its settings\n",
                     settingsError.c_str());
    }
    if (m_installHosts) {
        m_installHosts(AppSettings::getInstance());
    }
    PlatformServices::start();
    EndAdDialog::registerNatives();
    SoundNatives::registerAll();

    SoundManager::getInstance()->preLoad();

    auto splash = SplashScene::create();
    if (!splash) {
        return false;
    }
    for (const char* file : kSharedAnimations) {
        AnimationRegistry::getInstance()->addData(file);
    }
    director->runWithScene(splash);
    applicationInit();
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    // A run in progress stays paused behind the pause screen until the player resumes it,
    // rather than going on the moment the window is back.
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        GameScene::kGamePauseEvent);
    engine::Director::getInstance()->stopAnimation();
    const AppInfo* info = AppInfo::getInstance();
    Notification::setNotification(info->getNotification3DayText(), kReminder3DaySeconds,
                                  kReminder3DayId);
    Notification::setNotification(info->getNotification7DayText(), kReminder7DaySeconds,
                                  kReminder7DayId);
    engine::Trace::line("background: reminders scheduled");
}

void AppDelegate::applicationWillEnterForeground()
{
    engine::Director::getInstance()->startAnimation();
    engine::Trace::line("foreground");
    applicationInit();
}

void AppDelegate::applicationInit()
{
    resetRankingDay(LocalDate::getDayOfMonth());
}

void AppDelegate::resetRankingDay(int dayOfMonth)
{
    UDManager* saved = UDManager::getInstance();
    const int stored = saved->getRankingPreDay();
    if (stored == dayOfMonth) {
        engine::Trace::line("ranking day " + std::to_string(dayOfMonth) + " kept");
        return;
    }
    saved->setRankingPreDay(dayOfMonth);
    saved->setRankingDayGirl(0);
    saved->setRankingDayJump(0);
    engine::Trace::line("ranking day " + std::to_string(stored) + " reset to " +
                        std::to_string(dayOfMonth));
}
