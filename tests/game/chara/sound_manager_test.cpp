/*
 * Drives the sound manager on top of an audio engine with its device switched off, and checks
 * which files it asks for, how loud they are and what state they are in. The fixture rebuilds the
 * singletons for each test and installs a file resolver that logs requests in m_asked. A test then
 * sets the saved switch through launchWithSound, makes its calls and moves time on with frames().
 * Fades are not run by a scene here; runFade steps them by hand and reads the music's volume after
 * each step. The settings store has to be open before the singletons are used, and the resolver
 * has to be cleared before the fixture dies.
 */
#include "game/chara/sound_manager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.hpp"
#include "engine/base/random.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/platform/settings_store.hpp"
#include "game/chara/sound_natives.hpp"
#include "game/data/app_info.hpp"
#include "game/platform/pratform_utils.hpp"
#include "game/save/quarn_user_default.hpp"
#include "game/save/ud_manager.hpp"
#include "host/bridge/host_bridge.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using engine::AudioEngine;
using engine::AudioState;

const fs::path kSounds = fs::path(PLIMBO_CONTENT_DIR) / "sounds";

// The generated sound files behind a silent audio engine, a settings store of the test's own,
// and fresh game singletons. Every file the audio engine is asked to play is recorded.
class SoundManagerTest : public ::testing::Test {
protected:
    // The store is reset and opened on this test's own file first, so the game singletons reset
    // after it can't read settings left by an earlier test. A failed ASSERT in here makes gtest
    // skip the test body.
    void SetUp() override
    {
        engine::ServiceRegistry::resetForTests<engine::SettingsStore>();
        ASSERT_TRUE(engine::SettingsStore::open(m_dir / "settings.sqlite"));
        engine::ServiceRegistry::resetForTests<QuarnUserDefault, UDManager, AppInfo,
                                               SoundManager>();

        AudioEngine::setDeviceEnabled(false);
        // The lambda keeps a pointer to this fixture, which is why TearDown has to take it out
        // again. A file that does not exist resolves to an empty path, but the request is logged
        // all the same.
        AudioEngine::setFileResolver([this](const std::string& file) {
            m_asked.push_back(file);
            const fs::path path = kSounds / file;
            return fs::exists(path) ? path.string() : std::string();
        });
        // One known track stands for the whole folder: if the sounds were not generated, each test
        // stops here with a clear message instead of failing later on durations and states.
        ASSERT_TRUE(fs::exists(kSounds / "bgm_main.mp3")) << "no generated sounds in " << kSounds;
    }

    void TearDown() override
    {
        // Takes things down from the user to the used: the manager, then the audio engine, then
        // the resolver that points into this fixture, and the settings store last, after the
        // singletons that sit on it.
        engine::ServiceRegistry::resetForTests<SoundManager>();
        AudioEngine::end();
        AudioEngine::setFileResolver(nullptr);
        engine::ServiceRegistry::resetForTests<AppInfo, UDManager, QuarnUserDefault,
                                               engine::SettingsStore>();
    }

    static SoundManager* sound() { return SoundManager::getInstance(); }

    // Stands in for the game loop as far as sound is concerned. Tests that need round times pass
    // 0.01 s, so that frame 3 is 0.03 s, while the default gives 60 steps a second.
    static void frames(int count, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i) {
            AudioEngine::update(dt);
        }
    }

    // The saved switch, as the stage select's sound button leaves it, seen by the manager at
    // launch.
    static void launchWithSound(bool on)
    {
        // The flag has to be saved before preLoad, because preLoad is where the manager takes its
        // own copy of it. Changing the flag afterwards leaves isSoundOn as it was.
        UDManager::getInstance()->setPlaySoundFlag(on);
        sound()->preLoad();
    }

    // Files asked for since the last call, preloads excluded.
    std::vector<std::string> takeAsked()
    {
        std::vector<std::string> asked;
        // The swap hands over the log and leaves m_asked empty in one step. Tests call this once
        // right after launchWithSound to throw away whatever the launch asked for.
        asked.swap(m_asked);
        return asked;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the folder is there
    // for as long as the settings file in it is open.
    const test_support::TempDir m_dir{"sound"};
    std::vector<std::string> m_asked;
};

TEST_F(SoundManagerTest, PreloadsEveryFileAndReadsTheSwitch)
{
    // The switch is off on purpose: preloading must not depend on it, or the first sound after
    // switching on would find nothing cached.
    UDManager::getInstance()->setPlaySoundFlag(false);
    sound()->preLoad();
    EXPECT_FALSE(sound()->isSoundOn());
    for (const char* file : SoundManager::kPreloadFiles) {
        EXPECT_TRUE(AudioEngine::isCached(file)) << file << " was not preloaded or is missing";
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: "bgm_main.mp3" is music and must be streamed, "se_girl_get1.mp3" is not.
        const bool music = std::string(file).rfind("bgm_", 0) == 0;
        EXPECT_EQ(AudioEngine::isStreamed(file), music) << file;
    }
    EXPECT_EQ(AudioEngine::getInstanceCount(), 0);
}

// Streaming changes no time the game sees: each track lasts what it lasted decoded whole.
TEST_F(SoundManagerTest, StreamedMusicLastsWhatItsDecodedSamplesLast)
{
    sound()->preLoad();
    for (const char* file : SoundManager::kMusicFiles) {
        // The duration is read from a playing instance, so each measurement starts the track and
        // then stops it again.
        const float streamed = AudioEngine::getDuration(AudioEngine::play2d(file));
        AudioEngine::stopAll();
        // Drops the streamed entry that preLoad made. Without this the second play would use the
        // same entry and the comparison would prove nothing.
        AudioEngine::uncache(file);
        const float decoded = AudioEngine::getDuration(AudioEngine::play2d(file));
        AudioEngine::stopAll();
        // Guards the equality below: two plays that both failed could report the same useless
        // duration and still compare equal.
        EXPECT_GT(decoded, 10.0f) << file;
        EXPECT_FLOAT_EQ(streamed, decoded) << file;
    }
}

TEST_F(SoundManagerTest, NothingPlaysWithTheSwitchOff)
{
    // The lambdas capture nothing, so they convert to plain function pointers; they can still
    // reach the manager because sound() is static.
    const struct {
        const char* label;
        void (*call)();
    } calls[] = {
        {"playBGM", [] { sound()->playBGM(SoundManager::kBgmMain, true); }},
        {"playSE", [] { sound()->playSE(SoundManager::kSeJump, 0.5f); }},
        {"playItemSE", [] { sound()->playItemSE(); }},
    };
    for (const auto& c : calls) {
        launchWithSound(false);
        takeAsked();
        c.call();
        // Two separate checks: no file was even looked up, and no instance was left in the engine.
        EXPECT_TRUE(takeAsked().empty()) << c.label;
        EXPECT_EQ(AudioEngine::getInstanceCount(), 0) << c.label;
    }
    EXPECT_EQ(sound()->getBgmName(), "");
}

TEST_F(SoundManagerTest, MusicStartsQuietAndTheSameTrackIsNotRestarted)
{
    launchWithSound(true);
    sound()->playBGM(SoundManager::kBgmMain, true);
    const int first = sound()->getBgmId();
    EXPECT_EQ(AudioEngine::getState(first), AudioState::Playing);
    EXPECT_TRUE(AudioEngine::isLoop(first));
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(first), SoundManager::kStartVolume);
    EXPECT_EQ(sound()->getBgmName(), SoundManager::kBgmMain);

    // 30 frames of 1/60 s put the track at 0.5 s. That is the position expected after the second
    // playBGM, where a restart would read 0.
    frames(30);
    AudioEngine::setVolume(first, 0.3f);  // part way through a fade-in
    // Asking for the track that is already on must keep its id, position and volume. Scenes can
    // therefore repeat the call without cutting a fade short.
    sound()->playBGM(SoundManager::kBgmMain, true);
    EXPECT_EQ(sound()->getBgmId(), first);
    EXPECT_NEAR(AudioEngine::getCurrentTime(first), 0.5f, 1e-4f) << "restarted";
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(first), 0.3f);
    EXPECT_EQ(AudioEngine::getInstanceCount(), 1);

    // Another track replaces it: one music at a time.
    sound()->playBGM(SoundManager::kBgmResult, false);
    const int second = sound()->getBgmId();
    EXPECT_NE(second, first);
    // The old id can still be asked for its state after the track is replaced, and it must say
    // Stopped rather than go on under the new music.
    EXPECT_EQ(AudioEngine::getState(first), AudioState::Stopped);
    EXPECT_FALSE(AudioEngine::isLoop(second));
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(second), SoundManager::kStartVolume);
    EXPECT_EQ(AudioEngine::getInstanceCount(), 1);

    // After a stop the same name starts again from the top.
    sound()->stopBGM();
    EXPECT_EQ(sound()->getBgmName(), "");
    EXPECT_EQ(AudioEngine::getState(second), AudioState::Stopped);
    sound()->playBGM(SoundManager::kBgmResult, false);
    // Starting again makes a new instance, so an id kept from before a stop must not be used for
    // the restarted track.
    EXPECT_NE(sound()->getBgmId(), second);
    EXPECT_EQ(AudioEngine::getState(sound()->getBgmId()), AudioState::Playing);
}

TEST_F(SoundManagerTest, TheSwitchPausesAndResumesTheTrackAtHalfVolume)
{
    launchWithSound(true);
    sound()->playBGM(SoundManager::kBgmStage1, true);
    const int id = sound()->getBgmId();

    // One call does three things: it flips the saved flag, flips the manager's own copy and pauses
    // the track. The instance is kept, so the same id is good for resuming.
    sound()->soundOnOffChange();
    EXPECT_FALSE(UDManager::getInstance()->getPlaySoundFlag());
    EXPECT_FALSE(sound()->isSoundOn());
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Paused);
    // A full second of updates. The track was paused before any frame ran, so its position must
    // still be 0.
    frames(60);
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 0.0f, 1e-6f) << "kept playing while off";
    // The host's resume after a movie or the background must not bring it back while off.
    sound()->resumeBGM();
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Paused);

    sound()->soundOnOffChange();
    EXPECT_TRUE(UDManager::getInstance()->getPlaySoundFlag());
    EXPECT_TRUE(sound()->isSoundOn());
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
    // Resuming sets the full volume, not the start volume the track had when it was paused; no
    // fade-in is needed to hear it again.
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), SoundManager::kFullVolume);
}

// Steps a fade by hand, frame by frame, and returns the volumes after each frame.
std::vector<float> runFade(engine::FiniteTimeAction& fade, float dt, int frames, int musicId)
{
    // The node is only there because an action needs a target; what the fade changes is the volume
    // in the audio engine. It has to live until fade.stop() below.
    auto node = engine::Node::create();
    fade.startWithTarget(node.get());
    std::vector<float> volumes;
    // Ends early once the fade is done, so the last entry is the final volume. `frames` is a
    // ceiling that keeps a fade that never finishes from hanging the test, or a way to stop part
    // way.
    for (int i = 0; i < frames && !fade.isDone(); ++i) {
        fade.step(dt);
        volumes.push_back(AudioEngine::getVolume(musicId));
    }
    fade.stop();
    return volumes;
}

TEST_F(SoundManagerTest, FadesMoveTheMusicBetweenSilenceAndHalfVolume)
{
    const struct {
        bool in;
        float seconds;
        float dt;
        float startVolume;
        float endVolume;
    } cases[] = {
        {true, 2.0f, 1.0f / 60, SoundManager::kStartVolume, 0.5f},
        {true, 1.0f, 1.0f / 100, SoundManager::kStartVolume, 0.5f},
        {true, 0.3f, 1.0f / 60, 0.0f, 0.5f},
        {true, 1.0f, 1.0f / 60, 0.5f, 0.5f},  // already full: stays
        {false, 2.0f, 1.0f / 60, 0.5f, 0.0f},
        {false, 1.0f, 1.0f / 100, SoundManager::kStartVolume, 0.0f},
    };
    launchWithSound(true);
    sound()->playBGM(SoundManager::kBgmMain, true);
    const int id = sound()->getBgmId();
    for (const auto& c : cases) {
        const std::string label = std::string(c.in ? "in " : "out ") + std::to_string(c.seconds) +
                                  " s from " + std::to_string(c.startVolume);
        // All cases share one playing track, so each must set its own starting volume or it would
        // begin where the last fade ended.
        AudioEngine::setVolume(id, c.startVolume);
        auto fade = c.in ? sound()->getFadeInVolumeOfBGM(c.seconds)
                         : sound()->getFadeOutVolumeOfBGM(c.seconds);
        ASSERT_TRUE(fade) << label;
        EXPECT_NEAR(fade->getDuration(), c.seconds, 1e-4) << label;
        // 10000 is only a ceiling: the longest case, 2 s at 60 frames a second, is over after
        // about 120 steps.
        const auto volumes = runFade(*fade, c.dt, 10000, id);
        ASSERT_FALSE(volumes.empty()) << label;
        EXPECT_NEAR(volumes.back(), c.endVolume, 1e-4f) << label;
        // Step by step, never the wrong way and never past the ends.
        float previous = c.startVolume;
        for (float v : volumes) {
            // Equal neighbours are allowed, since the case that starts at 0.5 has nowhere to go
            // and must simply hold its volume.
            EXPECT_TRUE(c.in ? v >= previous : v <= previous) << label;
            EXPECT_GE(v, 0.0f) << label;
            EXPECT_LE(v, 0.5f) << label;
            previous = v;
        }
    }
    // Half way through a fade-in from silence the music is at a quarter.
    AudioEngine::setVolume(id, 0.0f);
    auto fade = sound()->getFadeInVolumeOfBGM(2.0f);
    // 100 steps of 0.01 s are 1 s of a 2 s fade. Each step adds about 0.0025, so the 0.01
    // tolerance forgives a few steps but not a wrong curve.
    const auto volumes = runFade(*fade, 1.0f / 100, 100, id);
    EXPECT_NEAR(volumes.back(), 0.25f, 0.01f);
}

TEST_F(SoundManagerTest, FadesLeaveTheMusicAloneWithTheSwitchOff)
{
    launchWithSound(true);
    sound()->playBGM(SoundManager::kBgmMain, true);
    const int id = sound()->getBgmId();
    sound()->soundOnOffChange();  // off: the track pauses
    for (bool in : {true, false}) {
        auto fade = in ? sound()->getFadeInVolumeOfBGM(1.0f) : sound()->getFadeOutVolumeOfBGM(1.0f);
        const auto volumes = runFade(*fade, 1.0f / 60, 1000, id);
        // The fades must still run their course so that a sequence waiting on them goes on, but
        // the paused track keeps the volume playBGM gave it.
        EXPECT_FLOAT_EQ(volumes.back(), SoundManager::kStartVolume) << (in ? "in" : "out");
    }
}

// One girl-gathered series: gathers on given frames of a frame rate, and what each of them
// should play ("" for nothing).
struct SeriesCase {
    const char* label;
    float dt;
    // Counted from the start of the case, not from the previous gather, and never decreasing,
    // because the loop steps by the difference. The same number twice means two gathers with no
    // update between them.
    std::vector<int> frames;  // frame of each gather, counted in audio engine updates
    // Needs one entry for each entry of `frames`, as both are read with the same index.
    std::vector<std::string> played;
};

TEST_F(SoundManagerTest, GirlsGatheredInQuickSuccessionClimbTheSeries)
{
    const std::string g1 = "se_girl_get1.mp3", g2 = "se_girl_get2.mp3", g3 = "se_girl_get3.mp3",
                      g4 = "se_girl_get4.mp3", g5 = "se_girl_get5.mp3";
    // The gap is measured from the last gather that sounded, not from a silent one: with gathers
    // at 0, 0.02 and 0.04 s the second is dropped and the third plays. At 60 fps one frame is
    // 0.0167 s, within the 0.03 s limit, and two are 0.0333 s, past it. A gap of zero is let
    // through.
    const SeriesCase cases[] = {
        {"0.02 s apart, then 0.04 s after the first", 0.01f, {0, 2, 4}, {g1, "", g2}},
        {"exactly 0.03 s apart is still too soon", 0.01f, {0, 3}, {g1, ""}},
        {"one frame at 60 fps is too soon, two are not", 1.0f / 60, {0, 1, 2}, {g1, "", g2}},
        {"two in the same frame both sound", 1.0f / 60, {0, 0}, {g1, g2}},
        {"a sixth repeats the fifth", 0.01f, {0, 4, 8, 12, 16, 20}, {g1, g2, g3, g4, g5, g5}},
        // The first sound ends at 0.3 s while the second plays: its end must not restart the
        // series under the second.
        {"the series outlives the sound that started it", 0.01f, {0, 10, 35}, {g1, g2, g3}},
        {"a pause past the sound's end starts again", 1.0f / 60, {0, 19}, {g1, g1}},
        {"and so does one after a climb", 0.01f, {0, 10, 20, 51}, {g1, g2, g3, g1}},
    };
    for (const SeriesCase& c : cases) {
        // A new manager starts the series from the first sound, but the sounds of the previous
        // case live in the audio engine and must be stopped separately.
        engine::ServiceRegistry::resetForTests<SoundManager>();
        AudioEngine::stopAll();
        launchWithSound(true);
        takeAsked();
        int frame = 0;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            frames(c.frames[i] - frame, c.dt);
            frame = c.frames[i];
            sound()->playItemSE();
            const auto asked = takeAsked();
            const std::string played = asked.empty() ? "" : asked.front();
            EXPECT_EQ(played, c.played[i]) << c.label << ", girl " << i + 1;
            if (!played.empty()) {
                // The digit is fifth from the end: for "se_girl_get3.mp3" it is '3', which gives
                // index 2 and an expected volume of 0.5 + 0.05 * 2 = 0.6.
                const int index = played[played.size() - 5] - '1';  // "...getN.mp3"
                EXPECT_FLOAT_EQ(AudioEngine::getVolume(sound()->getItemSeId()),
                                0.5f + 0.05f * float(index))
                    << c.label << ", girl " << i + 1;
            }
        }
    }
}

TEST_F(SoundManagerTest, TheLastSeriesSoundEndingResetsTheSeries)
{
    launchWithSound(true);
    sound()->playItemSE();
    sound()->playItemSE();
    // Both calls fall in the same frame, so both sound. The index names the next sound to play,
    // counted from 0.
    EXPECT_EQ(sound()->getItemSeIndex(), 2);
    const int id = sound()->getItemSeId();
    const float duration = AudioEngine::getDuration(id);
    ASSERT_GT(duration, 0.0f);
    // The cast rounds down, so one more step is added to get past the end: a sound of 0.305 s gets
    // 31 steps, which is 0.31 s.
    frames(int(duration * 100) + 1, 0.01f);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Stopped);
    EXPECT_EQ(sound()->getItemSeIndex(), 0);
}

TEST_F(SoundManagerTest, EffectsPlayOnceAndOverlap)
{
    launchWithSound(true);
    takeAsked();
    sound()->playSE(SoundManager::kSeBtnClick, 0.5f);
    EXPECT_EQ(takeAsked(), std::vector<std::string>{SoundManager::kSeBtnClick});
    EXPECT_EQ(AudioEngine::getInstanceCount(), 1);
    // Effects overlap freely, and each ends on its own.
    sound()->playSE(SoundManager::kSeBtnClick, 0.5f);
    // Unlike music, asking for the same effect again starts a second instance beside the first.
    EXPECT_EQ(AudioEngine::getInstanceCount(), 2);
    frames(60);
    EXPECT_EQ(AudioEngine::getInstanceCount(), 0);
    // The saved switch itself decides, not the copy the music calls keep.
    UDManager::getInstance()->setPlaySoundFlag(false);
    sound()->playSE(SoundManager::kSeBtnClick, 0.5f);
    EXPECT_EQ(AudioEngine::getInstanceCount(), 0);
}

TEST_F(SoundManagerTest, StageMusicIsTheBossOnTheLastSubStageAndRandomBefore)
{
    AppInfo* info = AppInfo::getInstance();
    // With no stages the loop below would run zero times and pass; the check on two sub-stages
    // inside it protects the inner loop in the same way.
    ASSERT_GT(info->getStageCount(), 0);
    const std::string stageTracks[] = {SoundManager::kBgmStage1, SoundManager::kBgmStage2,
                                       SoundManager::kBgmStage3};
    auto isStageTrack = [&](const std::string& name) {
        return std::find(std::begin(stageTracks), std::end(stageTracks), name) !=
               std::end(stageTracks);
    };
    for (int stage = 1; stage <= info->getStageCount(); ++stage) {
        const int last = info->getSubStageCount(stage);
        ASSERT_GE(last, 2) << "stage " << stage;
        EXPECT_EQ(sound()->getStageBGMFileName(stage, last), SoundManager::kBgmStageBoss)
            << "stage " << stage;
        for (int sub = 1; sub < last; ++sub) {
            EXPECT_TRUE(isStageTrack(sound()->getStageBGMFileName(stage, sub)))
                << "stage " << stage << "-" << sub;
        }
    }
    const struct {
        int stage, sub;
        const char* music;
    } specials[] = {
        {7, 8, SoundManager::kBgmStageLastBoss},
        {8, 8, SoundManager::kBgmStageLastBoss},
    };
    for (const auto& s : specials) {
        EXPECT_EQ(sound()->getStageBGMFileName(s.stage, s.sub), s.music) << s.stage << "-" << s.sub;
    }
    // Each of these differs from 7-8 in one number only, so stage and sub-stage must both match
    // before the last boss track is chosen.
    EXPECT_TRUE(isStageTrack(sound()->getStageBGMFileName(7, 7)));
    EXPECT_TRUE(isStageTrack(sound()->getStageBGMFileName(6, 8)));

    // The three stage tracks come up evenly from the shared generator.
    engine::Random::getInstance().seed(20240601u);
    std::map<std::string, int> counts;
    for (int i = 0; i < 600; ++i) {
        ++counts[sound()->getStageBGMFileName(1, 1)];
    }
    ASSERT_EQ(counts.size(), 3u);
    for (const auto& [name, count] : counts) {
        EXPECT_TRUE(isStageTrack(name)) << name;
        // An even split would be 200 each; 150 leaves room for chance but catches a track that is
        // clearly favoured.
        EXPECT_GT(count, 150) << name;
    }
}

}  // namespace

TEST_F(SoundManagerTest, TheHostPausesAndResumesTheMusicThroughItsCallbacks)
{
    // The callbacks must be registered first, since invokeNative looks them up by class path, name
    // and signature. "()V" means no arguments and no result.
    SoundNatives::registerAll();
    launchWithSound(true);
    sound()->playBGM(SoundManager::kBgmMain, true);
    const int id = sound()->getBgmId();
    const char* path = PratformUtils::kHelperClassPath;

    ASSERT_TRUE(host::HostBridge::invokeNative(path, "pauseBGM", "()V"));
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Paused);
    ASSERT_TRUE(host::HostBridge::invokeNative(path, "resumeBGM", "()V"));
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), SoundManager::kFullVolume);

    // Once unregistered, the call reports false and the music plays on, which also shows that the
    // earlier pause really came through the callback.
    SoundNatives::unregisterAll();
    EXPECT_FALSE(host::HostBridge::invokeNative(path, "pauseBGM", "()V"));
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
}
