#pragma once

#include <filesystem>
#include <string>

namespace audio_test {

// A directory of its own under the system's temporary directory, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// A 440 Hz tone of `frames` sample frames, 16-bit PCM. Returns false when the file could not be
// written.
bool writeWav(const std::string& path, int sampleRate, int channels, int frames);
// The same tone, MP3-encoded. The decoded length is longer than `frames` by the encoder's delay
// and padding (up to about two MP3 frames of 1152 samples).
bool writeMp3(const std::string& path, int sampleRate, int channels, int frames);
bool writeBytes(const std::string& path, const std::string& bytes);

}  // namespace audio_test
