#pragma once

#include <string>

struct Mix_Chunk;

namespace engine {

// One sound file ready to play, in one of two forms:
// - decoded: owns its samples, in the open mixer's format (a clip decoded without a device
//   keeps only its duration, and samples() is null);
// - streamed: keeps only the file's path and duration; the device reads and decodes the file
//   while it plays, so a long music loop costs neither decoding time nor memory up front.
class AudioClip {
public:
    AudioClip(Mix_Chunk* samples, double durationSeconds);
    AudioClip(std::string streamPath, double durationSeconds);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    Mix_Chunk* samples() const { return m_samples; }
    bool isStreamed() const { return !m_streamPath.empty(); }
    const std::string& streamPath() const { return m_streamPath; }
    double duration() const { return m_duration; }

private:
    Mix_Chunk* m_samples = nullptr;
    std::string m_streamPath;
    double m_duration;
};

}  // namespace engine
