#pragma once

#include <SDL2/SDL_mixer.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_engine.hpp"

namespace engine {

// SDL's audio and SDL_mixer behind the audio engine: opening, decoding, and one "voice" per
// sound: a mixer channel for a decoded clip (voices 0 to voiceCount - 1), SDL_mixer's one music
// stream for a streamed clip (voice voiceCount). Knows nothing of ids or time. Main thread only.
class AudioDevice {
public:
    enum class DecodeStatus { Decoded, Missing, Undecodable };
    struct DecodeResult {
        DecodeStatus status = DecodeStatus::Missing;
        std::shared_ptr<const AudioClip> clip;  // set when Decoded
    };

    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // With wantSound, tries SDL's configured driver first; when that cannot open a device, or
    // without wantSound, switches SDL's audio to the "dummy" driver, which lets the mixer decode
    // while nothing plays. voiceCount mixer channels are allocated.
    [[nodiscard]] AudioOutput open(bool wantSound, int voiceCount);
    // Halts every voice and closes the mixer; clips still alive may be freed afterwards.
    void close();
    AudioOutput output() const { return m_output; }
    std::string driverName() const;

    DecodeResult decode(const std::string& path) const;
    // Checks that the file opens for streaming and reads its duration without decoding it; the
    // clip is then a streamed one. A file whose decoder cannot tell its duration is decoded
    // whole instead, so that its time is still known.
    [[nodiscard]] DecodeResult openStream(const std::string& path) const;

    // Voices exist only when output() is Device; elsewhere startVoice returns -1 and the rest
    // ignore -1. A decoded clip must outlive its voice. There is one stream: starting a
    // streamed clip while another streams stops that one and gives its voice number to the new
    // sound.
    int startVoice(const AudioClip& clip, bool loop, float volume);
    void stopVoice(int voice);
    void pauseVoice(int voice);
    void resumeVoice(int voice);
    void setVoiceVolume(int voice, float volume);
    int busyVoiceCount() const;

private:
    [[nodiscard]] bool openMixer();
    int startStream(const AudioClip& clip, bool loop, float volume);
    void stopStream();
    bool isStreamVoice(int voice) const
    {
        return voice >= 0 && static_cast<size_t>(voice) == m_voiceTaken.size();
    }
    bool isChannelVoice(int voice) const
    {
        return voice >= 0 && static_cast<size_t>(voice) < m_voiceTaken.size();
    }

    AudioOutput m_output = AudioOutput::Closed;
    bool m_ownsAudioSubsystem = false;
    // SDL's audio was started by somebody else and switched to the dummy driver by open().
    bool m_switchedOthersAudio = false;
    std::string m_othersDriver;
    bool m_mixInitialised = false;
    // Sample format of the open mixer, for turning decoded bytes into seconds.
    int m_frequency = 0;
    int m_channels = 0;
    int m_bytesPerSample = 0;
    // Which mixer channels hold a sound; a channel stays taken until the engine stops it, even
    // when the mixer ran out of samples first, so no other sound can claim it early.
    std::vector<bool> m_voiceTaken;
    // The music stream's file, open while a streamed clip plays (or has just run out); the
    // voice after the last channel.
    Mix_Music* m_stream = nullptr;
};

}  // namespace engine
