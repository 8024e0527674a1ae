/*
 * Shows a loading bar while the configuration is fetched, then hands over to the game scene.
 * init() prepares the downloader, the pictures and the notice about saving; the end of the entry
 * transition starts the download. Success and failure both lead to loadJson(), which sets m_ready
 * once a configuration parses. The download and dialog callbacks change no scene themselves: they
 * leave flags that update() reads on each frame, and it calls nextScene() when m_ready is set and
 * no notice is holding it back.
 */
#include "game/app/splash_scene.hpp"

#include <algorithm>
#include <cmath>

#include "engine/app/trace.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/event/event_listener_keyboard.hpp"
#include "engine/network/downloader.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/ui/loading_bar.hpp"
#include "game/ads/ad_manager.hpp"
#include "game/app/custom_dialog.hpp"
#include "game/app/game_scene.hpp"
#include "game/data/app_info.hpp"
#include "game/platform/analytics.hpp"
#include "game/platform/app_settings.hpp"
#include "game/platform/lobi.hpp"
#include "game/save/ud_manager.hpp"

namespace {

// Loading bar steps, percent.
constexpr float kBarCreated = 10.0f;
constexpr float kBarLoading = 25.0f;
constexpr float kBarConfigured = 55.0f;
constexpr float kBarSheetLoaded = 80.0f;
constexpr float kBarDone = 100.0f;

// The splash picture is added without an order of its own, so the bar lies above it, and the frame
// and text lie above the bar.
constexpr int kBarZ = 1;
constexpr int kBarDecorationZ = 2;

// A setting that must be a positive number; anything else gives the fallback.
double positiveSetting(const char* key, double fallback)
{
    const double value = AppSettings::getInstance().getNumber(key, fallback);
    return std::isfinite(value) && value > 0.0 ? value : fallback;
}

}  // namespace

engine::RefPtr<SplashScene> SplashScene::create()
{
    return engine::makeRef<SplashScene>([](SplashScene& scene) { return scene.init(); });
}

std::string SplashScene::downloadedConfigPath()
{
    // The name is appended without a separator, so the writable path has to end in one.
    return engine::FileUtils::getInstance()->getWritablePath() + kConfigFileName;
}

bool SplashScene::isUsableConfiguration(const std::string& text)
{
    // The initialiser does nothing but report success, so the check starts from an AppInfo as its
    // constructor leaves it.
    auto info = engine::makeRef<AppInfo>([](AppInfo&) { return true; });
    AdManager ads;
    return info && info->parseJson(text) && ads.parse(text);
}

bool SplashScene::init()
{
    if (!Scene::init()) {
        return false;
    }
    Analytics::sendScreenName("SplashScene");

    engine::Director* director = engine::Director::getInstance();
    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Back) {
            engine::Trace::line("splash: back key, quitting");
            engine::Director::getInstance()->end();
        }
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    // Positions are measured from the window's bottom-left corner, the visible origin.
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size window = director->getVisibleSize();
    if (auto splash = engine::Sprite::create(kSplashPicture)) {
        splash->setPosition(origin.x + window.width * 0.5f, origin.y + window.height * 0.5f);
        addChild(splash);
    }

    scheduleUpdate();

    m_downloader = std::make_shared<engine::Downloader>();
    // Both callbacks hold a bare pointer to the scene, so they must not run after it is destroyed.
    m_downloader->setOnError([this](const engine::DownloadError& error) { onError(error); });
    m_downloader->setOnSuccess([this](const engine::DownloadTask& task) {
        onSuccess(task.requestUrl, task.storagePath, task.identifier);
    });
    m_downloader->setConnectionTimeout(kConnectionTimeoutSeconds);
    // A setting that is zero, negative or not finite gives the default time. The low-speed time
    // below is also rounded and held to at least 1, so 0.3 becomes 1 and not 0.
    m_downloader->setTotalTimeout(positiveSetting(kTotalTimeoutSetting, kTotalTimeoutSeconds));
    // libcurl counts the low-speed time in whole seconds.
    m_downloader->setLowSpeedLimit(
        kLowSpeedBytesPerSecond,
        std::max(1L, std::lround(positiveSetting(kLowSpeedTimeSetting,
                                                 static_cast<double>(kLowSpeedSeconds)))));
    m_downloader->setMaxBytes(kMaxConfigBytes);
    // A file that cannot be read gives an empty optional, which counts as a refused body.
    m_downloader->setBodyCheck([](const std::string& path) {
        const auto text = engine::FileUtils::getInstance()->getStringFromFile(path);
        return text && isUsableConfiguration(*text);
    });
    // Nothing downloads to this path before the scene exists, so whatever is there is left over.
    engine::Downloader::removeLeftovers(downloadedConfigPath());

    auto bar = engine::LoadingBar::create(kLoadingBarPicture, engine::PictureKind::File, 0.0f);
    // The bar is required, unlike the pictures around it, because loadJson() and nextScene() use
    // m_loadingBar without a null check.
    if (!bar) {
        return false;
    }
    const engine::Vec2 barPosition{origin.x + window.width * 0.5f, origin.y + kBarY};
    bar->setPosition(barPosition);
    bar->setPercent(kBarCreated);
    addChild(bar, kBarZ);
    m_loadingBar = bar.get();
    if (auto frame = engine::Sprite::create(kLoadingFramePicture)) {
        frame->setPosition(barPosition);
        addChild(frame, kBarDecorationZ);
    }
    if (auto text = engine::Sprite::create(kLoadingTextPicture)) {
        text->setPosition(barPosition.x, barPosition.y + kTextAboveBar);
        addChild(text, kBarDecorationZ);
    }

    // The interstitial and rewarded-movie choosers are started here (AdInterstitial::init,
    // AdMovie::init) once the movie and interstitial ads exist.
    Lobi::getInstance()->initLobi(AppSettings::getInstance().getString(kRankingClientKeySetting),
                                  kRankingText1, kRankingText2);
    // Must stay ahead of showSaveNotice(), which reads the status of the settings store and counts
    // on a saved value having opened it.
    UDManager::getInstance()->setReleaseStageFlag(1, 1, true);
    showSaveNotice();
    // Without the table there are no girls to meet; the splash goes on regardless.
    static_cast<void>(AppInfo::getInstance()->loadGirlsInfo());
    engine::Trace::line("splash: shown");
    return true;
}

SplashScene::~SplashScene() = default;

void SplashScene::onEnterTransitionDidFinish()
{
    Scene::onEnterTransitionDidFinish();
    // By now init() has set the downloader's callbacks and the bar, both of which a result needs.
    downloadStart();
}

void SplashScene::downloadStart()
{
    engine::Trace::line("splash: downloading the configuration");
    m_downloader->download(AppSettings::getInstance().getString(kConfigUrlSetting),
                           downloadedConfigPath(), "");
}

void SplashScene::onSuccess(const std::string& /*sourceUrl*/, const std::string& storagePath,
                            const std::string& /*customId*/)
{
    engine::Trace::line("splash: download succeeded");
    loadJson(storagePath);
}

void SplashScene::onError(const engine::DownloadError& error)
{
    // Only the kind of failure is traced: the message may name the configured server.
    engine::Trace::line("splash: download failed (" + std::string(engine::toString(error.error)) +
                        ", status " + std::to_string(error.httpStatus) + ")");
    // When no earlier download exists, this path fails to load and loadJson() turns to the
    // packaged copy.
    loadJson(downloadedConfigPath());
}

void SplashScene::loadJson(const std::string& path)
{
    m_loadingBar->setPercent(kBarLoading);
    if (AppInfo::getInstance()->loadJson(path)) {
        m_ready = true;
        engine::Trace::line("splash: configuration parsed from " + path);
    } else {
        const std::optional<std::string> packaged =
            engine::FileUtils::getInstance()->getStringFromFile(kConfigFileName);
        // Evaluated left to right, so the ads are parsed only after AppInfo has taken the text. If
        // either refuses it, m_ready stays false.
        if (packaged && AppInfo::getInstance()->parseJson(*packaged) &&
            AdManager::getInstance()->parse(*packaged)) {
            m_ready = true;
            engine::Trace::line("splash: configuration parsed from the packaged copy");
        } else {
            engine::Trace::line("splash: no configuration parsed");
        }
    }
    // Reached whether or not anything parsed: the sheet is loaded and the bar moves on, and
    // m_ready alone tells update() the outcome.
    m_loadingBar->setPercent(kBarConfigured);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kCommonSheet);
    m_loadingBar->setPercent(kBarSheetLoaded);
}

void SplashScene::showSaveNotice()
{
    // The store was opened by the first saved value above; the store itself has said why on
    // stderr.
    const engine::SettingsStore::Status status = engine::SettingsStore::getStatus();
    if (status.persistent) {
        return;
    }
    CustomDialog::Builder builder;
    builder.type = CustomDialog::kTypeOk;
    // Closing the box only clears the flag; the hand-over itself is left to the next update().
    builder.callback = [this](CustomDialog::Result) {
        m_noticeShown = false;
        engine::Trace::line("splash: notice closed");
    };
    auto dialog = builder.create();
    // With no dialog m_noticeShown stays false, so update() does not wait for a box that was never
    // shown.
    if (!dialog) {
        return;
    }
    // Either way progress is not kept; the lock only selects which text explains it.
    const bool otherCopy = status.problem == engine::SettingsProblem::Locked;
    dialog->show(this, otherCopy ? kOtherCopyNotice : kNoSaveNotice);
    m_noticeShown = true;
    engine::Trace::line(otherCopy ? "splash: notice shown (another copy holds the saved state)"
                                  : "splash: notice shown (progress will not be kept)");
}

void SplashScene::update(float dt)
{
    m_elapsed += dt;
    // The notice's time runs alongside the download. If the configuration takes 3 s, about 1 s of
    // the wait remains; if it takes longer than the notice, nothing is added.
    if (m_noticeShown) {
        m_noticeElapsed += dt;
        // A millisecond of slack: 240 frames of 1/60 s add up to a hair under 4 s in floats.
        if (m_noticeElapsed < kNoticeSeconds - 0.001f) {
            return;
        }
        // The time limit ends the wait, but nothing here closes the box. If the configuration is
        // not ready yet, later updates skip this block and test only m_ready.
        m_noticeShown = false;
    }
    // No minimum display time: the first update after the configuration was parsed moves on.
    if (m_elapsed > 0.0f && m_ready) {
        // Stopped before the change of scene, since further updates during the cross-fade would
        // find m_ready still set and make another game scene.
        unscheduleUpdate();
        nextScene();
    }
}

void SplashScene::nextScene()
{
    engine::Trace::line("splash: next scene");
    auto scene = GameScene::createScene();
    // The game scene is built before this step, so the bar stays at 80 during that work.
    m_loadingBar->setPercent(kBarDone);
    if (scene) {
        engine::Director::getInstance()->replaceScene(scene, kSceneChangeSeconds);
    }
}
