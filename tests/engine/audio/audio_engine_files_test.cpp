/*
 * Exercises AudioEngine with whole sound files: durations, finish callbacks, the cache, name
 * resolving, volume, the limit on instances and the choice of output. Time moves only when a test
 * calls update() or advance(), so a finish can be pinned to an exact frame; a 0.5 s sound ends on
 * the 30th update. The AudioFiles tests run once for the Device output and once for the Silent
 * one, and expect the same timing from both. The AudioDriverFallback tests change SDL's audio
 * driver themselves and therefore close the engine before opening it again.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.hpp"
#include "tests/engine/audio/audio_fixture_support.hpp"
#include "tests/engine/audio/sound_files_support.hpp"

namespace {

using audio_test::AudioEngineTest;
using audio_test::kFrame;
using engine::AudioEngine;
using engine::AudioOutput;
using engine::AudioState;

using AudioFiles = AudioEngineTest;

TEST_P(AudioFiles, DurationsComeFromTheDecodedSamplesWhateverTheirFormat)
{
    const struct {
        const char* file;
        float seconds;
    } cases[] = {
        {audio_test::kHalf, 0.5f},
        {audio_test::kQuarter, 0.25f},
        {audio_test::kSecond, 1.0f},
        {audio_test::kOdd, 0.51f},
    };
    for (const auto& c : cases) {
        const int id = AudioEngine::play2d(c.file);
        EXPECT_NEAR(AudioEngine::getDuration(id), c.seconds, 1e-3) << c.file;
        // Starting a sound does not move its clock; that takes an update.
        EXPECT_EQ(AudioEngine::getCurrentTime(id), 0.0f) << c.file;
    }
}

TEST_P(AudioFiles, AnMp3LastsItsSamplesPlusTheCodecPaddingAndFinishesOnTime)
{
    const int id = AudioEngine::play2d(audio_test::kTone);
    const float duration = AudioEngine::getDuration(id);
    // 0.5 s of samples; the encoder adds its delay (about one 1152-sample frame), fills the
    // last frame and may flush one more.
    EXPECT_GE(duration, 0.5f - 1e-3f);
    // Three MP3 frames are 3 * 1152 / 44100 = 0.078 s, so the duration may reach 0.578 s.
    EXPECT_LE(duration, 0.5f + 3 * 1152 / 44100.0f);

    int expectedFrame = 0;
    // Counts the updates needed for the time to reach the duration, 30 for exactly 0.5 s. The 1e-5
    // keeps the rounding error of the summed steps from adding one more.
    for (double t = 0.0; t < duration - 1e-5; t += kFrame) {
        ++expectedFrame;
    }
    int finishedAt = 0;
    // The callback does not know the frame, so it leaves -1 as a mark, and the loop below swaps it
    // for the frame number and ends.
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { finishedAt = -1; });
    // The three extra frames let a late finish show up as a wrong number; 0 means that it never
    // came.
    for (int frame = 1; frame <= expectedFrame + 3 && finishedAt == 0; ++frame) {
        AudioEngine::update(kFrame);
        if (finishedAt == -1) {
            finishedAt = frame;
        }
    }
    EXPECT_EQ(finishedAt, expectedFrame);
}

// A file that cannot play never stops the game: it gets an id, reports its end once on the next
// update, and knows no duration.
TEST_P(AudioFiles, AFileThatCannotPlayReportsItsEndOnTheNextUpdate)
{
    const struct {
        const char* file;
        AudioState state;
    } cases[] = {
        {audio_test::kMissing, AudioState::Stopped},
        {"", AudioState::Stopped},
        {audio_test::kGarbage, AudioState::Error},
        {audio_test::kEmpty, AudioState::Error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::pair<int, std::string>> calls;
        // Asked to loop, and still it must end: a file without samples has nothing to repeat.
        const int id = AudioEngine::play2d(c.file, true);
        ASSERT_NE(id, AudioEngine::kInvalidAudioId);
        // Setting the callback after play2d() is early enough, because the report waits for the
        // next update.
        AudioEngine::setFinishCallback(
            id, [&](int audioId, const std::string& file) { calls.emplace_back(audioId, file); });
        // A name that leads to no file gives Stopped, a file that cannot be decoded gives Error.
        // The Error lasts only until the update that reports the end.
        EXPECT_EQ(AudioEngine::getState(id), c.state);
        EXPECT_EQ(AudioEngine::getDuration(id), AudioEngine::kTimeUnknown);
        EXPECT_EQ(AudioEngine::getInstanceCount(), 0);
        EXPECT_FALSE(AudioEngine::isCached(c.file));
        EXPECT_TRUE(calls.empty());

        AudioEngine::update(kFrame);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].first, id);
        EXPECT_EQ(calls[0].second, c.file);
        EXPECT_EQ(AudioEngine::getState(id), AudioState::Stopped);
        // A second update shows that the report is not repeated.
        AudioEngine::update(kFrame);
        EXPECT_EQ(calls.size(), 1u);
    }
}

TEST_P(AudioFiles, StoppingAMissingFileBeforeTheNextUpdateCancelsItsReport)
{
    int calls = 0;
    const int id = AudioEngine::play2d(audio_test::kMissing);
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++calls; });
    AudioEngine::stop(id);
    advance(2);
    EXPECT_EQ(calls, 0);
}

TEST_P(AudioFiles, APreloadedFilePlaysFromTheCacheUntilUncached)
{
    audio_test::TempDir dir("audio-files");
    const std::string copy = dir / "copy.wav";
    std::filesystem::copy_file(audio_test::soundPath(audio_test::kHalf), copy);
    // Without a resolver the name is taken as the path itself, which the copy in the temporary
    // directory needs.
    AudioEngine::setFileResolver(nullptr);

    std::vector<bool> loaded;
    AudioEngine::preload(copy, [&](bool ok) { loaded.push_back(ok); });
    AudioEngine::preload(dir / "absent.wav", [&](bool ok) { loaded.push_back(ok); });
    EXPECT_TRUE(loaded.empty());  // never from inside preload()
    // The samples are cached as soon as preload() returns; only its callback waits for the update.
    EXPECT_TRUE(AudioEngine::isCached(copy));
    AudioEngine::update(kFrame);
    // Both callbacks arrive in the order of the calls, and the absent file reports false instead
    // of staying silent.
    EXPECT_EQ(loaded, (std::vector<bool>{true, false}));

    // Gone from the disk, still in the cache.
    std::filesystem::remove(copy);
    const int cached = AudioEngine::play2d(copy);
    EXPECT_EQ(AudioEngine::getState(cached), AudioState::Playing);
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(cached), 0.5f);
    int finishedAt = 0;
    AudioEngine::setFinishCallback(cached, [&](int, const std::string&) { finishedAt = 1; });
    // 0.5 s is 30 updates, so after 29 the sound still plays and the next one ends it.
    advance(29);
    EXPECT_EQ(finishedAt, 0);
    advance(1);
    EXPECT_EQ(finishedAt, 1);

    AudioEngine::uncache(copy);
    EXPECT_FALSE(AudioEngine::isCached(copy));
    // With the cache entry and the file both gone, this play is treated like that of a missing
    // file.
    EXPECT_EQ(AudioEngine::getState(AudioEngine::play2d(copy)), AudioState::Stopped);
}

TEST_P(AudioFiles, APreloadCallbackCanStartTheSound)
{
    int id = AudioEngine::kInvalidAudioId;
    AudioEngine::preload(audio_test::kHalf,
                         [&](bool) { id = AudioEngine::play2d(audio_test::kHalf); });
    AudioEngine::update(kFrame);
    ASSERT_NE(id, AudioEngine::kInvalidAudioId);
    // The sound was started from inside update(), and that same update must not advance it; its
    // first step comes with the next one.
    EXPECT_EQ(AudioEngine::getCurrentTime(id), 0.0f);
    AudioEngine::update(kFrame);
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), kFrame, 1e-6);
}

TEST_P(AudioFiles, UncachingAFileStopsOnlyItsOwnSounds)
{
    // Both sounds loop, so a Stopped state below can only come from uncaching.
    const int half = AudioEngine::play2d(audio_test::kHalf, true);
    const int quarter = AudioEngine::play2d(audio_test::kQuarter, true);
    AudioEngine::uncache(audio_test::kHalf);
    EXPECT_EQ(AudioEngine::getState(half), AudioState::Stopped);
    EXPECT_EQ(AudioEngine::getState(quarter), AudioState::Playing);
    EXPECT_TRUE(AudioEngine::isCached(audio_test::kQuarter));
    AudioEngine::uncacheAll();
    EXPECT_EQ(AudioEngine::getState(quarter), AudioState::Stopped);
    EXPECT_FALSE(AudioEngine::isCached(audio_test::kQuarter));
}

// The finish callback hands back the name the game used, not the path it resolved to.
TEST_P(AudioFiles, NamesGoThroughTheResolver)
{
    std::vector<std::string> asked;
    AudioEngine::setFileResolver([&](const std::string& name) {
        asked.push_back(name);
        // The empty string is the resolver's way to say that a name is unknown, so "se/land" below
        // ends up Stopped.
        return name == "se/jump" ? audio_test::soundPath(audio_test::kQuarter) : std::string();
    });
    std::string reported;
    const int id = AudioEngine::play2d("se/jump");
    AudioEngine::setFinishCallback(id, [&](int, const std::string& file) { reported = file; });
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(id), 0.25f);
    EXPECT_TRUE(AudioEngine::isCached("se/jump"));
    EXPECT_EQ(AudioEngine::getState(AudioEngine::play2d("se/land")), AudioState::Stopped);
    // 0.25 s is 15 updates, just enough for the finish callback to run.
    advance(15);
    EXPECT_EQ(reported, "se/jump");
    EXPECT_EQ(asked.front(), "se/jump");
}

TEST_P(AudioFiles, VolumeIsClampedToZeroToOne)
{
    const struct {
        float given;
        float kept;
    } cases[] = {
        {0.5f, 0.5f}, {0.0f, 0.0f},   {1.0f, 1.0f},
        {1.5f, 1.0f}, {-0.25f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const auto& c : cases) {
        const int id = AudioEngine::play2d(audio_test::kHalf, true, c.given);
        EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), c.kept) << "play2d " << c.given;
        // Moves the volume away from the value play2d() kept, so that a setVolume() that did
        // nothing would be noticed.
        AudioEngine::setVolume(id, 0.25f);
        EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.25f);
        AudioEngine::setVolume(id, c.given);
        EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), c.kept) << "setVolume " << c.given;
        AudioEngine::stop(id);
    }
}

TEST_P(AudioFiles, UnknownIdsAnswerNeutrally)
{
    const int stale = AudioEngine::play2d(audio_test::kHalf);
    AudioEngine::stop(stale);
    // Three kinds of unknown id: the invalid one, one whose sound was stopped, and one never
    // handed out.
    for (int id : {AudioEngine::kInvalidAudioId, stale, 1000000}) {
        AudioEngine::setVolume(id, 0.5f);
        AudioEngine::pause(id);
        AudioEngine::resume(id);
        AudioEngine::stop(id);
        AudioEngine::setFinishCallback(id, [](int, const std::string&) { FAIL(); });
        EXPECT_EQ(AudioEngine::getState(id), AudioState::Stopped) << id;
        EXPECT_EQ(AudioEngine::getVolume(id), 0.0f) << id;
        EXPECT_FALSE(AudioEngine::isLoop(id)) << id;
        EXPECT_EQ(AudioEngine::getCurrentTime(id), AudioEngine::kTimeUnknown) << id;
        EXPECT_EQ(AudioEngine::getDuration(id), AudioEngine::kTimeUnknown) << id;
    }
    // Twice the length of the stopped sound, so a callback wrongly attached to its id would have
    // run and failed the test.
    advance(60);
    EXPECT_EQ(AudioEngine::getInstanceCount(), 0);
}

TEST_P(AudioFiles, NoMoreThanMaxInstancesPlayAtOnce)
{
    AudioEngine::end();
    AudioEngine::setMaxInstances(2);
    const int a = AudioEngine::play2d(audio_test::kHalf, true);
    const int b = AudioEngine::play2d(audio_test::kQuarter);
    // A paused sound keeps its place, so the third play is refused although only one sound is
    // running.
    AudioEngine::pause(b);
    EXPECT_NE(a, AudioEngine::kInvalidAudioId);
    EXPECT_NE(b, AudioEngine::kInvalidAudioId);
    EXPECT_EQ(AudioEngine::play2d(audio_test::kHalf), AudioEngine::kInvalidAudioId);
    // A file that cannot play takes no place.
    EXPECT_NE(AudioEngine::play2d(audio_test::kMissing), AudioEngine::kInvalidAudioId);
    AudioEngine::stop(a);
    const int c = AudioEngine::play2d(audio_test::kHalf);
    EXPECT_EQ(AudioEngine::getState(c), AudioState::Playing);
    // The paused sound and the new one; the missing file is not counted.
    EXPECT_EQ(AudioEngine::getInstanceCount(), 2);
}

// On the Device output each sound holds a mixer channel until the engine's clock ends it; on
// the Silent output no channel is ever used.
TEST_P(AudioFiles, MixerChannelsFollowTheSounds)
{
    // deviceWanted() tells which of the two outputs this run of the test is for.
    const int expectedPerSound = deviceWanted() ? 1 : 0;
    const int loop = AudioEngine::play2d(audio_test::kSecond, true);
    const int once = AudioEngine::play2d(audio_test::kQuarter);
    EXPECT_EQ(AudioEngine::getDeviceVoiceCount(), 2 * expectedPerSound);
    AudioEngine::pause(loop);
    EXPECT_EQ(AudioEngine::getDeviceVoiceCount(), 2 * expectedPerSound);
    // 15 updates end the 0.25 s sound, which frees its channel, while the paused loop keeps its
    // own.
    advance(15);
    EXPECT_EQ(AudioEngine::getState(once), AudioState::Stopped);
    EXPECT_EQ(AudioEngine::getDeviceVoiceCount(), expectedPerSound);
    AudioEngine::stop(loop);
    EXPECT_EQ(AudioEngine::getDeviceVoiceCount(), 0);
}

TEST_P(AudioFiles, SwitchingTheDeviceStopsSoundsSilentlyAndReopensTheOtherWay)
{
    int calls = 0;
    const int id = AudioEngine::play2d(audio_test::kHalf);
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++calls; });
    AudioEngine::setDeviceEnabled(!deviceWanted());
    EXPECT_EQ(AudioEngine::getOutput(), AudioOutput::Closed);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::Stopped);
    EXPECT_FALSE(AudioEngine::isCached(audio_test::kHalf));
    // Well past the 30 updates after which the sound would have finished, so a callback that was
    // merely delayed would show.
    advance(40);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(AudioEngine::open(), deviceWanted() ? AudioOutput::Silent : AudioOutput::Device);
}

// Bool() gives false and true, so each TEST_P above runs for both outputs.
INSTANTIATE_TEST_SUITE_P(Outputs, AudioFiles, ::testing::Bool(), audio_test::outputName);

// Restores SDL_AUDIODRIVER and closes the engine, whatever a test did to them.
class AudioDriverFallback : public ::testing::Test {
protected:
    void TearDown() override
    {
        // SDL reads SDL_AUDIODRIVER when its audio starts, so the restored value serves the next
        // open, once the engine is closed.
        AudioEngine::end();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

TEST_F(AudioDriverFallback, ADeviceThatCannotOpenLeavesTheEngineKeepingTimeSilently)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // An engine already open would keep its working driver; closing it makes open() meet the bad
    // name.
    AudioEngine::end();
    AudioEngine::setDeviceEnabled(true);
    AudioEngine::setFileResolver(nullptr);
    ASSERT_EQ(AudioEngine::open(), AudioOutput::Silent);
    EXPECT_EQ(AudioEngine::getDriverName(), "dummy");
    const int id = AudioEngine::play2d(audio_test::soundPath(audio_test::kHalf));
    // The file is still decoded on the fallback, so its duration is known although no mixer
    // channel is used.
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(id), 0.5f);
    EXPECT_EQ(AudioEngine::getDeviceVoiceCount(), 0);
}

// When the program itself started SDL's audio on another driver, the silent engine borrows it
// on the dummy driver and gives it back as it was.
TEST_F(AudioDriverFallback, SilentEngineGivesBackSdlAudioOnItsOriginalDriver)
{
    AudioEngine::end();
    // SDL's file-writing driver, chosen explicitly while the environment names another; it
    // writes nothing until a device opens, which never happens here.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // SDL_AudioInit() replaces the driver that SDL_InitSubSystem() picked, while the subsystem
    // reference taken above stays with the test.
    ASSERT_EQ(SDL_AudioInit("disk"), 0) << SDL_GetError();
    ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");

    AudioEngine::setDeviceEnabled(false);
    ASSERT_EQ(AudioEngine::open(), AudioOutput::Silent);
    EXPECT_EQ(AudioEngine::getDriverName(), "dummy");
    AudioEngine::end();
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
    // The engine may give back only the reference it took itself: the test's own must still keep
    // SDL's audio running until the last line releases it.
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
