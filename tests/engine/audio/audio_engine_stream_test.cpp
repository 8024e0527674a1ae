#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_engine.hpp"
#include "tests/engine/audio/audio_fixture_support.hpp"

namespace {

using audio_test::kFrame;
using engine::AudioEngine;
using engine::AudioState;

using AudioStreams = audio_test::AudioEngineTest;

// The frame in which a sound of `duration` seconds started at frame 0 finishes.
int finishFrame(float duration)
{
    int frame = 0;
    for (double t = 0.0; t < duration - 1e-5; t += kFrame) {
        ++frame;
    }
    return frame;
}

// A streamed file is never decoded up front, yet keeps the clock a decoded one keeps: its
// duration, a finish in the frame where time reaches it, loops that wrap at it. The duration is
// what the decoder declares: exact for WAV and for MP3s with an encoder header (ours), within
// two MP3 frames for a bare MP3 stream such as tone.mp3.
TEST_P(AudioStreams, AStreamedFileKeepsTheTimeOfTheDecodedOne)
{
    const struct {
        const char* file;
        float tolerance;  // seconds
    } cases[] = {
        {audio_test::kHalf, 1e-6f},
        {audio_test::kSecond, 1e-6f},
        {audio_test::kTone, 2 * 1152 / 44100.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const float decoded = AudioEngine::getDuration(AudioEngine::play2d(c.file));
        AudioEngine::stopAll();
        AudioEngine::uncache(c.file);

        AudioEngine::preloadStreamed(c.file);
        EXPECT_TRUE(AudioEngine::isStreamed(c.file));
        EXPECT_TRUE(AudioEngine::isCached(c.file));
        const int once = AudioEngine::play2d(c.file);
        const int loop = AudioEngine::play2d(audio_test::kQuarter, true);  // decoded, beside it
        const float streamed = AudioEngine::getDuration(once);
        EXPECT_NEAR(streamed, decoded, c.tolerance);
        int finishedAt = 0;
        int frame = 0;
        AudioEngine::setFinishCallback(once, [&](int, const std::string&) { finishedAt = frame; });
        while (++frame <= finishFrame(streamed) + 2) {
            AudioEngine::update(kFrame);
        }
        EXPECT_EQ(finishedAt, finishFrame(streamed));
        EXPECT_EQ(AudioEngine::getState(loop), AudioState::Playing);

        const int streamedLoop = AudioEngine::play2d(c.file, true);
        advance(finishFrame(streamed) + 6);
        EXPECT_EQ(AudioEngine::getState(streamedLoop), AudioState::Playing);
        EXPECT_LT(AudioEngine::getCurrentTime(streamedLoop), streamed);
        AudioEngine::stopAll();
    }
}

TEST_P(AudioStreams, PreloadingReportsWhetherTheFileOpens)
{
    std::vector<bool> loaded;
    for (const char* file : {audio_test::kTone, audio_test::kMissing, audio_test::kGarbage}) {
        AudioEngine::preloadStreamed(file, [&](bool ok) { loaded.push_back(ok); });
    }
    EXPECT_TRUE(loaded.empty());  // never from inside preloadStreamed()
    AudioEngine::update(kFrame);
    EXPECT_EQ(loaded, (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(AudioEngine::isStreamed(audio_test::kMissing));
    EXPECT_FALSE(AudioEngine::isStreamed(audio_test::kGarbage));
    EXPECT_EQ(AudioEngine::getState(AudioEngine::play2d(audio_test::kGarbage)), AudioState::Error);

    // Preloaded decoded first, then streamed: the stream replaces the samples.
    AudioEngine::preload(audio_test::kHalf);
    EXPECT_FALSE(AudioEngine::isStreamed(audio_test::kHalf));
    AudioEngine::preloadStreamed(audio_test::kHalf);
    EXPECT_TRUE(AudioEngine::isStreamed(audio_test::kHalf));

    // Uncached, the file plays decoded again.
    AudioEngine::uncache(audio_test::kHalf);
    EXPECT_FALSE(AudioEngine::isStreamed(audio_test::kHalf));
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(AudioEngine::play2d(audio_test::kHalf)), 0.5f);
    EXPECT_FALSE(AudioEngine::isStreamed(audio_test::kHalf));
}

// SDL_mixer has one music stream: a second streamed sound takes it, and the first goes on
// silently, keeping its time and its finish callback. Stopping the silent one leaves the stream
// to the newer sound.
TEST_P(AudioStreams, OneStreamIsHeardAndTheOneBeforeKeepsItsClock)
{
    const int perStream = deviceWanted() ? 1 : 0;
    AudioEngine::preloadStreamed(audio_test::kHalf);
    AudioEngine::preloadStreamed(audio_test::kSecond);
    const int first = AudioEngine::play2d(audio_test::kHalf);
    EXPECT_EQ(AudioEngine::getDeviceVoiceCount(), perStream);
    advance(6);
    const int second = AudioEngine::play2d(audio_test::kSecond, true);
    EXPECT_EQ(AudioEngine::getDeviceVoiceCount(), perStream);
    EXPECT_EQ(AudioEngine::getState(first), AudioState::Playing);
    EXPECT_EQ(AudioEngine::getInstanceCount(), 2);

    bool firstFinished = false;
    AudioEngine::setFinishCallback(first, [&](int, const std::string&) { firstFinished = true; });
    advance(23);
    EXPECT_FALSE(firstFinished);
    AudioEngine::pause(first);
    AudioEngine::resume(first);
    AudioEngine::setVolume(first, 0.2f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(first), 0.2f);
    advance(1);
    EXPECT_TRUE(firstFinished);  // frame 30 after it started
    EXPECT_EQ(AudioEngine::getState(second), AudioState::Playing);
    EXPECT_EQ(AudioEngine::getDeviceVoiceCount(), perStream);

    const int third = AudioEngine::play2d(audio_test::kHalf);
    AudioEngine::stop(second);  // silent by now: the stream stays with the third
    EXPECT_EQ(AudioEngine::getDeviceVoiceCount(), perStream);
    AudioEngine::pause(third);
    EXPECT_EQ(AudioEngine::getDeviceVoiceCount(), perStream);
    advance(40);
    EXPECT_EQ(AudioEngine::getState(third), AudioState::Paused);
    EXPECT_FLOAT_EQ(AudioEngine::getCurrentTime(third), 0.0f);
    AudioEngine::resume(third);
    advance(30);
    EXPECT_EQ(AudioEngine::getState(third), AudioState::Stopped);
    EXPECT_EQ(AudioEngine::getDeviceVoiceCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Outputs, AudioStreams, ::testing::Bool(), audio_test::outputName);

}  // namespace
