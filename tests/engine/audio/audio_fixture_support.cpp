/*
 * Gives the audio tests their sound files and a known engine state. The files are written on the
 * first soundPath() call and shared by later tests, while SetUp() and TearDown() open and close
 * the engine around each test.
 */
#include "tests/engine/audio/audio_fixture_support.hpp"

#include <stdlib.h>

#include "tests/engine/audio/sound_files_support.hpp"

namespace audio_test {

namespace {

const TempDir& soundDir()
{
    // The inner static runs its setup once, and the directory lives until the program exits.
    static const TempDir* dir = [] {
        static TempDir made("audio");
        // Length is frames divided by rate: 11025 / 22050 = 0.5 s, 22491 / 44100 = 0.51 s.
        const bool written =
            writeWav(made / kHalf, 22050, 1, 11025) && writeWav(made / kQuarter, 44100, 2, 11025) &&
            writeWav(made / kSecond, 48000, 1, 48000) && writeWav(made / kOdd, 44100, 1, 22491) &&
            writeMp3(made / kTone, 44100, 1, 22050) &&
            writeBytes(made / kGarbage, std::string(4096, '\x5a')) && writeBytes(made / kEmpty, "");
        if (!written) {
            ADD_FAILURE() << "could not write the test sounds into " << made.path();
        }
        return &made;
    }();
    return *dir;
}

}  // namespace

std::string soundPath(const std::string& name)
{
    return soundDir() / name;
}

void AudioEngineTest::SetUp()
{
    // Never a real sound card, whatever the environment says.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Closed first, so that open() below starts afresh with the driver and device choice set here.
    engine::AudioEngine::end();
    engine::AudioEngine::setMaxInstances(engine::AudioEngine::kDefaultMaxInstances);
    engine::AudioEngine::setDeviceEnabled(deviceWanted());
    // An empty name stays empty; joined to the directory it would name the directory itself.
    engine::AudioEngine::setFileResolver(
        [](const std::string& name) { return name.empty() ? std::string() : soundPath(name); });
    const engine::AudioOutput expected =
        deviceWanted() ? engine::AudioOutput::Device : engine::AudioOutput::Silent;
    ASSERT_EQ(engine::AudioEngine::open(), expected);
    ASSERT_EQ(engine::AudioEngine::getDriverName(), "dummy");
}

void AudioEngineTest::TearDown()
{
    engine::AudioEngine::end();
    engine::AudioEngine::setFileResolver(nullptr);
}

void AudioEngineTest::advance(int frames, float dt)
{
    for (int i = 0; i < frames; ++i) {
        engine::AudioEngine::update(dt);
    }
}

std::string outputName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "DummyDevice" : "Silent";
}

}  // namespace audio_test
