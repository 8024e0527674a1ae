#include "engine/audio/audio_clip.hpp"

#include <SDL2/SDL_mixer.h>

#include <utility>

namespace engine {

AudioClip::AudioClip(Mix_Chunk* samples, double durationSeconds)
    : m_samples(samples), m_duration(durationSeconds)
{}

AudioClip::AudioClip(std::string streamPath, double durationSeconds)
    : m_streamPath(std::move(streamPath)), m_duration(durationSeconds)
{}

AudioClip::~AudioClip()
{
    // The owner halts every channel that plays these samples before letting the clip go.
    if (m_samples) {
        Mix_FreeChunk(m_samples);
    }
}

}  // namespace engine
