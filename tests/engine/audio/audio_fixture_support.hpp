#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_engine.hpp"

namespace audio_test {

constexpr float kFrame = 1.0f / 60.0f;

// Names of the sounds that soundPath() finds, with their lengths in seconds.
constexpr char kHalf[] = "half.wav";        // 0.5 s, 22050 Hz mono
constexpr char kQuarter[] = "quarter.wav";  // 0.25 s, 44100 Hz stereo
constexpr char kSecond[] = "second.wav";    // 1.0 s, 48000 Hz mono
constexpr char kOdd[] = "odd.wav";          // 0.51 s, 44100 Hz mono
constexpr char kTone[] = "tone.mp3";  // 0.5 s of tone at 44100 Hz mono, plus the codec's padding
constexpr char kGarbage[] = "garbage.wav";  // bytes that no decoder accepts
constexpr char kEmpty[] = "empty.wav";      // zero bytes
constexpr char kMissing[] = "missing.wav";  // never written

// Absolute path of one of the names above, in a directory written once per test program.
std::string soundPath(const std::string& name);

// Each test starts on a freshly opened engine whose resolver finds the names above. The
// parameter says whether a device is asked for: the tests run with SDL_AUDIODRIVER=dummy, so
// that gives the Device output (voices on the mixer, heard nowhere), and without it Silent.
class AudioEngineTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override;
    void TearDown() override;

    bool deviceWanted() const { return GetParam(); }
    static void advance(int frames, float dt = kFrame);
};

std::string outputName(const ::testing::TestParamInfo<bool>& info);

}  // namespace audio_test
