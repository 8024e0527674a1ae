#pragma once

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.hpp"

namespace audio_test {

using test_support::TempDir;

// A 440 Hz tone of `frames` sample frames, 16-bit PCM. Returns false when the file could not be
// written.
bool writeWav(const std::string& path, int sampleRate, int channels, int frames);
// The same tone, MP3-encoded. The decoded length is longer than `frames` by the encoder's delay
// and padding (up to about two MP3 frames of 1152 samples).
bool writeMp3(const std::string& path, int sampleRate, int channels, int frames);
bool writeBytes(const std::string& path, const std::string& bytes);

}  // namespace audio_test
