#pragma once

struct Mix_Chunk;

namespace engine {

// One decoded file. Owns its samples, which are in the open mixer's format; a clip decoded
// without a device keeps only its duration (samples() is null).
class AudioClip {
public:
    AudioClip(Mix_Chunk* samples, double durationSeconds);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    Mix_Chunk* samples() const { return m_samples; }
    double duration() const { return m_duration; }

private:
    Mix_Chunk* m_samples;
    double m_duration;
};

}  // namespace engine
