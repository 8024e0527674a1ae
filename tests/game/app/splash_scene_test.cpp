/*
 * Drives the splash scene from creation to the hand-over to the game scene. A configuration
 * reaches it by a direct load, by the download callbacks called by hand, or by a real download
 * from a local server, and a later update of non-zero length then changes the scene. Most checks
 * read the interstitial count from the shared AppInfo instance, where each possible source leaves
 * a different number. Because that instance, the director and the stores outlive a splash, the
 * table-driven tests reset what they depend on before or after each row.
 */
#include "game/app/splash_scene.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "app_test_support.hpp"
#include "engine/base/main_thread_queue.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/network/downloader.hpp"
#include "engine/physics/physics_scene.hpp"
#include "engine/platform/file_utils.hpp"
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
#include "tests/support/local_http_server.hpp"

namespace {

using namespace std::string_literals;

using app_test::AppTest;

constexpr float kFrame = 1.0f / 60.0f;
// A configuration told apart from the packaged one by its interstitial count (3 there).
constexpr const char* kOwnConfiguration = "{\"ad_interstitial_show_count\": 77}";

// The stream is a temporary that closes at the end of the statement, so the text is on disk when
// the function returns. Earlier content is replaced. A failed open goes unreported, so the folder
// has to exist beforehand.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string. Binary mode keeps the bytes as stored,
// which lets the download test compare files exactly.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary files of downloads in the folder.
std::vector<std::string> temporaryFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code passed in, a folder that cannot be opened gives an empty range instead of
    // an exception, and so an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".part-") != std::string::npos) {
            names.push_back(name);
        }
    }
    return names;
}

// Runs the main-thread queue, where download results arrive, until the splash has read a
// configuration; the bound only keeps a broken test from hanging.
bool waitUntilReady(const SplashScene& splash)
{
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // No frame runs in this loop, so it has to empty the queue itself for the result to arrive.
    // The short sleep gives the download time without spinning the processor.
    while (!splash.isReady() && std::chrono::steady_clock::now() < bound) {
        engine::MainThreadQueue::getInstance().runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return splash.isReady();
}

class SplashSceneTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The recorders are installed before a test creates its splash, because creation itself
        // makes the calls they capture. The signatures declare one string argument for the screen
        // name and three for Lobi.
        analyticsCalls = app_test::recordHostCalls(Analytics::kHelperClassPath,
                                                   {{"sendScreen", "(Ljava/lang/String;)V"}});
        lobiCalls = app_test::recordHostCalls(
            Lobi::kHelperClassPath,
            {{"initLobi", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"}});
        // Set before creation as well, since the first test expects this value as the first
        // argument of the Lobi call.
        AppSettings::getInstance().setString(SplashScene::kRankingClientKeySetting,
                                             "0123456789abcdef0123456789abcdef01234567");
    }

    // The game scene is recognised by its physics scene type. With no running scene the cast
    // yields null, which counts as false.
    static bool showsTheGameScene()
    {
        return dynamic_cast<engine::PhysicsScene*>(
            engine::Director::getInstance()->getRunningScene());
    }

    // Shared with the recorders, which append a call here whenever the game makes one, so a test
    // can look at the list after acting.
    std::shared_ptr<std::vector<app_test::RecordingHostClass::Call>> analyticsCalls;
    std::shared_ptr<std::vector<app_test::RecordingHostClass::Call>> lobiCalls;
};

TEST_F(SplashSceneTest, InitialisationLaysOutThePictureAndTheBarAtTenPercent)
{
    auto splash = SplashScene::create();
    ASSERT_TRUE(splash);
    engine::LoadingBar* bar = splash->getLoadingBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->getPercent(), 10.0f);
    EXPECT_EQ(bar->getPosition(), engine::Vec2(568.0f, 100.0f));
    EXPECT_EQ(bar->getLocalZOrder(), 1);

    // The splash picture in the middle, the frame on the bar, the text 65 points above it.
    std::vector<std::pair<engine::Vec2, int>> others;
    // The remaining children are compared as a list, so their order counts as well as their
    // places: picture, frame, text. The text's height is the bar's 100 plus 65, which gives 165.
    for (const auto& child : splash->getChildren()) {
        if (child.get() != bar) {
            others.emplace_back(child->getPosition(), child->getLocalZOrder());
        }
    }
    const std::vector<std::pair<engine::Vec2, int>> expected = {
        {{568.0f, 320.0f}, 0}, {{568.0f, 100.0f}, 2}, {{568.0f, 165.0f}, 2}};
    EXPECT_EQ(others, expected);

    // Exactly one call each: creating the splash reports the screen and starts Lobi once, with no
    // frame run.
    ASSERT_EQ(analyticsCalls->size(), 1u);
    EXPECT_EQ((*analyticsCalls)[0].args[0].asString(), "SplashScene");
    ASSERT_EQ(lobiCalls->size(), 1u);
    EXPECT_EQ((*lobiCalls)[0].args[0].asString(), "0123456789abcdef0123456789abcdef01234567");
    EXPECT_EQ((*lobiCalls)[0].args[1].asString(), "モテ男");
    EXPECT_EQ((*lobiCalls)[0].args[2].asString(), "リア充");
    // Creation also opens sub-stage 1-1 and fills the girls list, although no configuration has
    // been read at this point.
    EXPECT_TRUE(UDManager::getInstance()->getReleaseStageFlag(1, 1));
    EXPECT_FALSE(AppInfo::getInstance()->getGirls().empty());
    EXPECT_FALSE(splash->isReady());
}

TEST_F(SplashSceneTest, ReadsTheGivenFileElseThePackagedCopy)
{
    const struct {
        const char* name;
        std::optional<std::string> file;  // at the path given; none = no file there
        bool packagedCopy;                // the assets on the search paths
        bool ready;
        int interstitialCount;  // tells which configuration was read
    } cases[] = {
        {"a good file is read", kOwnConfiguration, true, true, 77},
        {"no file: the packaged copy", std::nullopt, true, true, 3},
        {"a file that is not JSON: the packaged copy", "<html>busy</html>", true, true, 3},
        {"a JSON array: the packaged copy", "[1, 2]", true, true, 3},
        {"an empty file: the packaged copy", "", true, true, 3},
        {"a good file needs no packaged copy", kOwnConfiguration, false, true, 77},
        {"nothing readable: not ready", "{broken", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A count left by the previous row would hide a failed read. The last row relies on this:
        // it expects 0, the value of an AppInfo that no configuration has filled.
        engine::ServiceRegistry::resetForTests<AppInfo>();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        std::vector<std::string> paths = {PLIMBO_CONTENT_DIR};
        // Leaving the jsons folder off the search paths is what makes the packaged copy impossible
        // to find.
        if (c.packagedCopy) {
            paths.push_back(std::string(PLIMBO_SOURCE_DIR) + "/assets/jsons");
        }
        files->setSearchPaths(paths);
        const std::string path = dir() + "given.json";
        // Removes the previous row's file, so that a row without text really finds nothing at the
        // path.
        std::remove(path.c_str());
        if (c.file) {
            writeFile(path, *c.file);
        }
        auto splash = SplashScene::create();
        ASSERT_TRUE(splash);
        splash->loadJson(path);
        EXPECT_EQ(splash->isReady(), c.ready);
        EXPECT_EQ(AppInfo::getInstance()->getAdInterstitialShowCount(), c.interstitialCount);
        // Whatever the configuration, the common sheet is loaded and the bar stops at 80.
        EXPECT_EQ(splash->getLoadingBar()->getPercent(), 80.0f);
        EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->isLoaded("common/common.plist"));
    }
}

TEST_F(SplashSceneTest, ADownloadErrorFallsBackToTheLastDownload)
{
    const struct {
        const char* name;
        std::optional<std::string> lastDownload;
        int interstitialCount;
    } cases[] = {
        {"a good earlier download", kOwnConfiguration, 77},
        {"no earlier download", std::nullopt, 3},
        {"an earlier download that is not JSON", "not json", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ServiceRegistry::resetForTests<AppInfo>();
        // The download path is the same for all rows, so the file of the row before has to go
        // first.
        std::remove(SplashScene::downloadedConfigPath().c_str());
        if (c.lastDownload) {
            writeFile(SplashScene::downloadedConfigPath(), *c.lastDownload);
        }
        auto splash = SplashScene::create();
        // The callback is called directly, with no network involved. A default error is enough,
        // because the rows differ only in what the earlier download left on disk.
        splash->onError(engine::DownloadError{});
        EXPECT_TRUE(splash->isReady());
        EXPECT_EQ(AppInfo::getInstance()->getAdInterstitialShowCount(), c.interstitialCount);
    }
    EXPECT_EQ(SplashScene::downloadedConfigPath(), dataFile("appinfo.json"));
}

TEST_F(SplashSceneTest, ASuccessfulDownloadIsReadFromWhereItWasStored)
{
    const std::string stored = dir() + "fresh.json";
    writeFile(stored, kOwnConfiguration);
    // Three sources, three numbers: 77 at the path handed to the callback, 5 in the last download
    // and 3 in the packaged copy. Reading 77 therefore proves that the stored path was used.
    writeFile(SplashScene::downloadedConfigPath(), "{\"ad_interstitial_show_count\": 5}");
    auto splash = SplashScene::create();
    splash->onSuccess("http://127.0.0.1/plimbo_runner/and/appinfo.json", stored, "");
    EXPECT_TRUE(splash->isReady());
    EXPECT_EQ(AppInfo::getInstance()->getAdInterstitialShowCount(), 77);
}

// The configuration server is not trusted: its answer replaces the last good download only when
// the game can read it as a configuration, and anything else is a failed download that falls back
// to that last good one.
TEST_F(SplashSceneTest, OnlyAUsableConfigurationReplacesTheLastGoodDownload)
{
    using network_test::CannedResponse;
    network_test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    // The address comes from a setting, so it has to be in place before downloadStart is called in
    // the loop.
    AppSettings::getInstance().setString(SplashScene::kConfigUrlSetting,
                                         server.url("/appinfo.json"));
    // Short limits, so that the dripping server costs about a second.
    ASSERT_TRUE(AppSettings::getInstance().loadFromText(
        R"({"config_low_speed_seconds": 1, "config_total_timeout_seconds": 5})"));

    // This text is 34 bytes long. Sent a byte at a time with 200 ms pauses it needs more than six
    // seconds, beyond the total limit of five, so the dripping answer cannot finish.
    const std::string fresh = "{\"ad_interstitial_show_count\": 55}";
    // Little-endian UTF-16: the byte order mark, then each ASCII character followed by a zero
    // byte. The content is the good configuration, so only the encoding can be the reason for
    // refusing it.
    std::string utf16 = "\xff\xfe";
    for (char c : fresh) {
        utf16 += c;
        utf16 += '\0';
    }
    static const unsigned char kGzip[] = {
        0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0xab, 0x56, 0x4a, 0x4c,
        0x89, 0xcf, 0xcc, 0x2b, 0x49, 0x2d, 0x2a, 0x2e, 0xc9, 0x2c, 0xc9, 0x4c, 0xcc, 0x89,
        0x2f, 0xce, 0xc8, 0x2f, 0x8f, 0x4f, 0xce, 0x2f, 0xcd, 0x2b, 0x51, 0xb2, 0x52, 0x30,
        0x35, 0xad, 0x05, 0x00, 0xb6, 0xe5, 0xca, 0x26, 0x22, 0x00, 0x00, 0x00};
    // The length is passed explicitly because the array holds zero bytes, at which a plain C
    // string would end.
    const std::string gzip(reinterpret_cast<const char*>(kGzip), sizeof kGzip);

    // Several refused bodies are close to good ones. Dropping the last three characters removes
    // "55}" and leaves a key without a value, and the array wraps a valid object in brackets. The
    // garbage body has the s suffix because it contains zero bytes that must be kept.
    const struct {
        const char* name;
        CannedResponse answer;
        bool taken;
    } cases[] = {
        {"garbage", {.body = "\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR"s}, false},
        {"an empty body", {.body = ""}, false},
        {"cut short", {.body = fresh.substr(0, fresh.size() - 3)}, false},
        {"an array", {.body = "[" + fresh + "]"}, false},
        {"UTF-16", {.body = utf16}, false},
        {"gzip", {.body = gzip, .headers = {{"Content-Encoding", "gzip"}}}, false},
        {"an error page", {.status = 503, .body = "<html>busy</html>"}, false},
        {"an endless body", {.behaviour = CannedResponse::Behaviour::EndlessBody}, false},
        {"a dripping body",
         {.body = fresh,
          .bodyPieces = static_cast<int>(fresh.size()),
          .pauseBetweenPieces = std::chrono::milliseconds(200)},
         false},
        {"a good configuration", {.body = fresh}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ServiceRegistry::resetForTests<AppInfo, AdManager>();
        // Each row starts from the same good download, so a count of 77 afterwards means the
        // fallback was used and 55 means the new answer was.
        writeFile(SplashScene::downloadedConfigPath(), kOwnConfiguration);
        server.setResponse("/appinfo.json", c.answer);

        auto splash = SplashScene::create();
        ASSERT_TRUE(splash);
        splash->downloadStart();
        // A refused answer also ends in readiness, through the fallback, so this wait serves both
        // kinds of row.
        ASSERT_TRUE(waitUntilReady(*splash));
        EXPECT_EQ(AppInfo::getInstance()->getAdInterstitialShowCount(), c.taken ? 55 : 77);
        // The stored file must be the old one or the new one in full. A partly written or refused
        // body on disk would spoil the fallback of a later start.
        EXPECT_EQ(readFile(SplashScene::downloadedConfigPath()),
                  c.taken ? fresh : std::string(kOwnConfiguration));
        // Whether the answer was taken or refused, no partial file may stay in the data folder.
        EXPECT_EQ(temporaryFilesIn(dir() + "data"), std::vector<std::string>{});
    }
}

TEST_F(SplashSceneTest, LeftoversOfAnInterruptedDownloadAreRemovedWhenTheSplashIsMade)
{
    // A partial download is named after the configuration file with ".part-" and a suffix added.
    // No download is started in this test, so the removal is the work of create alone, and the
    // finished file beside it has to survive.
    const std::string leftover = SplashScene::downloadedConfigPath() + ".part-0123456789abcdef";
    writeFile(leftover, "{\"ad_inter");
    writeFile(SplashScene::downloadedConfigPath(), kOwnConfiguration);
    auto splash = SplashScene::create();
    ASSERT_TRUE(splash);
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_EQ(readFile(SplashScene::downloadedConfigPath()), kOwnConfiguration);
}

// When the saved state cannot be kept, the splash says so in a message box and holds the
// hand-over until its OK, or for four seconds; when it can, no box.
TEST_F(SplashSceneTest, ANoticeSaysWhenProgressWillNotBeKept)
{
    enum class Store { Persistent, NoFolder, HeldByAnotherCopy };
    const struct {
        const char* name;
        Store store;
        const char* notice;  // null: none
        bool pressOk;
        // At 60 updates a second the four-second hold is 240 frames. With OK pressed after ten
        // frames, the update that follows hands over, which makes 11. Without a notice the first
        // update is enough.
        int framesBeforeTheGame;  // updates after the configuration was read
    } cases[] = {
        {"a store on disk", Store::Persistent, nullptr, false, 1},
        {"no folder, left alone", Store::NoFolder, SplashScene::kNoSaveNotice, false, 240},
        {"no folder, OK pressed", Store::NoFolder, SplashScene::kNoSaveNotice, true, 11},
        {"another copy", Store::HeldByAnotherCopy, SplashScene::kOtherCopyNotice, false, 240},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The director must be new for each row: with the previous row's game scene still running,
        // the frame loop below would end at once with a count of 0.
        engine::ServiceRegistry::resetForTests<engine::Director, AppInfo, UDManager>();
        // Declared outside the switch so that this database stays open, and keeps the store held,
        // for the whole row.
        engine::SettingsDatabase otherCopy;
        const std::string storePath = dir() + "held/settings.sqlite";
        switch (c.store) {
            case Store::Persistent:
                ASSERT_TRUE(engine::SettingsStore::open(dir() + "own/settings.sqlite"));
                break;
            case Store::NoFolder:
                // A plain file takes the name the folder would need, so the folder cannot be
                // created and opening the store fails.
                writeFile(dir() + "blocker", "a file where the folder should be");
                EXPECT_FALSE(engine::SettingsStore::open(dir() + "blocker/settings.sqlite"));
                break;
            case Store::HeldByAnotherCopy: {
                engine::SettingsValues values;
                ASSERT_TRUE(otherCopy.open(storePath, values).persistent);
                // The store is held for the whole row, so waiting longer for the lock would only
                // slow the test down.
                engine::SettingsStore::setLockWait(std::chrono::milliseconds(10));
                EXPECT_FALSE(engine::SettingsStore::open(storePath));
                break;
            }
        }

        auto splash = SplashScene::create();
        ASSERT_TRUE(splash);
        engine::Director::getInstance()->runWithScene(splash);
        auto* dialog =
            dynamic_cast<CustomDialog*>(splash->getChildByName(CustomDialog::kChildName));
        EXPECT_EQ(splash->isNoticeShown(), c.notice != nullptr);
        // A mismatch ends the test here, because the rows that press OK use the dialog pointer
        // further down.
        ASSERT_EQ(dialog != nullptr, c.notice != nullptr);
        if (dialog) {
            EXPECT_EQ(dialog->getMessageLabel()->getString(), c.notice);
        }

        // The configuration is read at once, so the frames counted from here on are due to the
        // notice alone.
        splash->loadJson(dataFile("missing.json"));  // the packaged copy
        ASSERT_TRUE(splash->isReady());
        int frames = 0;
        // The limit of 600 frames, well above the expected 240, ends the loop if the splash does
        // not hand over.
        while (!showsTheGameScene() && frames < 600) {
            if (c.pressOk && frames == 10) {
                // The touch goes to the middle of the button, converted from its own coordinates
                // to world points. It begins and ends at the same spot, and the notice must be
                // gone on release, before another frame runs.
                const engine::Size size = dialog->getOkButton()->getContentSize();
                const engine::Vec2 ok =
                    dialog->getOkButton()->convertToWorldSpace({size.width / 2, size.height / 2});
                engine::EventDispatcher* events =
                    engine::Director::getInstance()->getEventDispatcher();
                ASSERT_TRUE(events->touchesBegan(engine::EventDispatcher::kMouseTouchId, ok));
                events->touchesEnded(engine::EventDispatcher::kMouseTouchId, ok);
                EXPECT_FALSE(splash->isNoticeShown());
            }
            runFrames(1);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesBeforeTheGame);
        // The next row opens a store in a different state, so this one is dropped first.
        engine::ServiceRegistry::resetForTests<engine::SettingsStore>();
    }
}

TEST_F(SplashSceneTest, MovesOnAtTheFirstUpdateAfterTheConfigurationIsParsed)
{
    // The splash is not handed to the director, so the frames run here do not update it and only
    // the explicit update calls move it on.
    auto splash = SplashScene::create();
    splash->update(kFrame);
    runFrames(1);
    EXPECT_FALSE(showsTheGameScene());

    splash->loadJson(dataFile("missing.json"));  // the packaged copy
    ASSERT_TRUE(splash->isReady());
    // Reading the configuration does not change the scene by itself. The hand-over waits for an
    // update.
    EXPECT_FALSE(showsTheGameScene());
    splash->update(kFrame);
    EXPECT_EQ(splash->getLoadingBar()->getPercent(), 100.0f);
    // The update asks for the change, and the running scene is examined after the director has had
    // a frame to carry it out.
    runFrames(1);
    EXPECT_TRUE(showsTheGameScene());
}

TEST_F(SplashSceneTest, NoTimeOnTheSplashMeansNoChangeYet)
{
    auto splash = SplashScene::create();
    splash->loadJson(dataFile("missing.json"));
    // An update of zero length does not count as the first one, even with the configuration ready.
    // The next update, of a normal frame's length, does.
    splash->update(0.0f);
    runFrames(1);
    EXPECT_FALSE(showsTheGameScene());
    splash->update(kFrame);
    runFrames(1);
    EXPECT_TRUE(showsTheGameScene());
}

TEST_F(SplashSceneTest, TheReleasedBackKeyQuitsAtOnce)
{
    // Both conditions matter: Back pressed but not released does nothing, and other keys do
    // nothing even when released.
    const struct {
        engine::KeyCode key;
        bool release;
        bool quits;
    } cases[] = {
        {engine::KeyCode::Back, true, true},
        {engine::KeyCode::Back, false, false},
        {engine::KeyCode::Space, true, false},
        {engine::KeyCode::Q, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(engine::keyCodeName(c.key)));
        // The first row ends the director, so the later rows, which expect it to be still going,
        // need a new one.
        engine::ServiceRegistry::resetForTests<engine::Director>();
        auto splash = SplashScene::create();
        // No frame runs: the download (which fails at once, with no address set) must not
        // hand over to the game scene before the key.
        engine::Director::getInstance()->runWithScene(splash);
        engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
        events->keyPressed(c.key);
        if (c.release) {
            events->keyReleased(c.key);
        }
        EXPECT_EQ(engine::Director::getInstance()->isEnded(), c.quits);
    }
}

}  // namespace
