#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/ref_ptr.hpp"
#include "engine/scene/scene.hpp"

namespace engine {
class Downloader;
class LoadingBar;
struct DownloadError;
struct DownloadTask;
}  // namespace engine

// The first scene: the title picture with a loading bar while the configuration is fetched.
//
// Once its entry transition has finished it downloads "appinfo.json" from the URL of the
// setting "config_url" into the writable directory. The server is not trusted: the download
// must connect within 5 s, end within 15 s in all, keep up at least 1 KiB/s over any 5 s, and
// stay within 1 MiB; and its body must be a configuration that AppInfo and AdManager both take
// (isUsableConfiguration) before it replaces the last good download. Anything else is a failed
// download. Temporary files that an interrupted download left are removed when the scene is made.
//
// The configuration is read from, in order of preference: the file just downloaded; on a
// download error, the file left by the last successful download; and whenever that file cannot
// be read or parsed, the copy packaged with the game (found through the search paths). On the
// first frame update after a configuration has been parsed the scene replaces itself with the
// game scene (0.5 s cross-fade). When nothing parses it stays, with the bar at 80 %. The back
// key quits at once.
//
// When the saved state cannot be kept (engine::SettingsStore works from memory only: a data
// folder that refuses writes, a store that cannot be read, another copy of the game holding it)
// the scene shows a message box saying so, in the game's dialog style, and waits for its OK, or
// for kNoticeSeconds of frame updates, before it hands over; the game then plays on as usual.
//
// Bar (percent): 10 at creation, 25 when the configuration is read, 55 after it, 80 after the
// common sprite sheet, 100 when the game scene is made.
class SplashScene : public engine::Scene {
public:
    static constexpr const char* kConfigUrlSetting = "config_url";
    static constexpr const char* kRankingClientKeySetting = "ranking_client_key";
    static constexpr const char* kConfigFileName = "appinfo.json";
    static constexpr const char* kCommonSheet = "common/common.plist";
    static constexpr const char* kSplashPicture = "splash.png";
    static constexpr const char* kLoadingBarPicture = "bar_loading.png";
    static constexpr const char* kLoadingFramePicture = "frame_loading.png";
    static constexpr const char* kLoadingTextPicture = "text_loading.png";
    // The two texts the ranking service is started with, passed through to the host.
    static constexpr const char* kRankingText1 = "モテ男";
    static constexpr const char* kRankingText2 = "リア充";
    static constexpr double kConnectionTimeoutSeconds = 5.0;
    // The download's other limits; the two settings (numbers, seconds) override the times, so
    // that tests of a misbehaving server need not wait for them.
    static constexpr const char* kTotalTimeoutSetting = "config_total_timeout_seconds";
    static constexpr double kTotalTimeoutSeconds = 15.0;
    static constexpr const char* kLowSpeedTimeSetting = "config_low_speed_seconds";
    static constexpr long kLowSpeedSeconds = 5;
    static constexpr long kLowSpeedBytesPerSecond = 1024;
    static constexpr int64_t kMaxConfigBytes = int64_t{1024} * 1024;
    // The notice that progress will not be kept; the second when another copy holds the store.
    static constexpr const char* kNoSaveNotice =
        "データを保存できないため、\n今回の進み具合は保存されません。\nこのまま遊ぶことはできます"
        "。";
    static constexpr const char* kOtherCopyNotice =
        "ほかのウィンドウでゲームが動いているため、\n今回の進み具合は保存されません。";
    static constexpr float kNoticeSeconds = 4.0f;
    static constexpr float kSceneChangeSeconds = 0.5f;
    // Points from the window's bottom edge to the bar's centre, and from the bar to its text.
    static constexpr float kBarY = 100.0f;
    static constexpr float kTextAboveBar = 65.0f;

    [[nodiscard]] static engine::RefPtr<SplashScene> create();
    [[nodiscard]] bool init() override;

    void onEnterTransitionDidFinish() override;
    void update(float dt) override;

    // Starts the download of the configuration.
    void downloadStart();
    void onSuccess(const std::string& sourceUrl, const std::string& storagePath,
                   const std::string& customId);
    void onError(const engine::DownloadError& error);
    // Reads the configuration from `path`, falling back to the packaged copy.
    void loadJson(const std::string& path);
    // Creates the game scene and fades over to it.
    void nextScene();

    bool isReady() const { return m_ready; }
    // Whether the notice that progress will not be kept is up.
    bool isNoticeShown() const { return m_noticeShown; }
    float getElapsed() const { return m_elapsed; }
    engine::LoadingBar* getLoadingBar() const { return m_loadingBar; }
    // writable directory + "appinfo.json".
    static std::string downloadedConfigPath();
    // Whether `text` is a configuration that loadJson would take: both AppInfo::parseJson and
    // AdManager::parse accept it. Checked on objects of its own, so nothing in the game changes.
    static bool isUsableConfiguration(const std::string& text);

    SplashScene() = default;

protected:
    ~SplashScene() override;

private:
    engine::LoadingBar* m_loadingBar = nullptr;  // a child
    float m_elapsed = 0.0f;                      // seconds of frame updates
    bool m_ready = false;
    bool m_noticeShown = false;
    float m_noticeElapsed = 0.0f;  // seconds of frame updates while the notice is up
    std::shared_ptr<engine::Downloader> m_downloader;

    void showSaveNotice();
};
