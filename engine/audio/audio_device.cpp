#include "engine/audio/audio_device.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr int kMixFrequency = 44100;
constexpr int kMixChannels = 2;
// Sample frames per mixing pass: about 23 ms at 44.1 kHz, short enough for effects to feel
// immediate, long enough not to starve on a busy frame.
constexpr int kMixChunkFrames = 1024;
constexpr char kDummyDriver[] = "dummy";

int mixVolume(float volume)
{
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

AudioDevice::~AudioDevice()
{
    close();
}

AudioOutput AudioDevice::open(bool wantSound, int voiceCount)
{
    if (m_output != AudioOutput::Closed) {
        return m_output;
    }
    // MP3 support is built into the mixer or loaded here; a failure only means MP3 files will
    // report that they cannot be decoded.
    Mix_Init(MIX_INIT_MP3);
    m_mixInitialised = true;

    if (wantSound) {
        bool audioUp = SDL_WasInit(SDL_INIT_AUDIO) != 0;
        if (!audioUp && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            m_ownsAudioSubsystem = true;
            audioUp = true;
        }
        if (audioUp && openMixer()) {
            m_output = AudioOutput::Device;
            m_voiceTaken.assign(static_cast<size_t>(std::max(voiceCount, 1)), false);
            Mix_AllocateChannels(static_cast<int>(m_voiceTaken.size()));
            return m_output;
        }
        SDL_Log("audio: no sound device (%s); keeping time without sound", SDL_GetError());
    }

    // The mixer decodes only while it is open, so without a device it is opened on SDL's dummy
    // driver. Our own hold on SDL's audio goes first, so that SDL can start again on that driver.
    if (m_ownsAudioSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_ownsAudioSubsystem = false;
    }
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, kDummyDriver, SDL_HINT_OVERRIDE);
        m_ownsAudioSubsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // back to SDL_AUDIODRIVER from the environment
    } else if (const char* current = SDL_GetCurrentAudioDriver();
               current == nullptr || std::strcmp(current, kDummyDriver) != 0) {
        // Somebody else started SDL's audio on another driver: switch it, and back on close().
        m_othersDriver = current ? current : "";
        m_switchedOthersAudio = SDL_AudioInit(kDummyDriver) == 0;
    }
    if (SDL_GetCurrentAudioDriver() != nullptr && openMixer()) {
        m_output = AudioOutput::Silent;
    } else {
        SDL_Log("audio: cannot open the mixer even silently (%s)", SDL_GetError());
        m_output = AudioOutput::Unavailable;
    }
    return m_output;
}

bool AudioDevice::openMixer()
{
    if (Mix_OpenAudio(kMixFrequency, AUDIO_S16SYS, kMixChannels, kMixChunkFrames) != 0) {
        return false;
    }
    Uint16 format = 0;
    if (Mix_QuerySpec(&m_frequency, &format, &m_channels) == 0) {
        Mix_CloseAudio();
        return false;
    }
    m_bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    return m_frequency > 0 && m_channels > 0 && m_bytesPerSample > 0;
}

void AudioDevice::close()
{
    stopStream();
    if (m_output == AudioOutput::Device) {
        Mix_HaltChannel(-1);
    }
    if (m_output == AudioOutput::Device || m_output == AudioOutput::Silent) {
        Mix_CloseAudio();
    }
    if (m_mixInitialised) {
        Mix_Quit();
    }
    if (m_ownsAudioSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (m_switchedOthersAudio) {
        SDL_AudioInit(m_othersDriver.empty() ? nullptr : m_othersDriver.c_str());
    }
    m_output = AudioOutput::Closed;
    m_ownsAudioSubsystem = false;
    m_switchedOthersAudio = false;
    m_othersDriver.clear();
    m_mixInitialised = false;
    m_frequency = m_channels = m_bytesPerSample = 0;
    m_voiceTaken.clear();
}

std::string AudioDevice::driverName() const
{
    if (m_output == AudioOutput::Closed) {
        return {};
    }
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

AudioDevice::DecodeResult AudioDevice::decode(const std::string& path) const
{
    if (path.empty()) {
        return {DecodeStatus::Missing, nullptr};
    }
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file == nullptr) {
        return {DecodeStatus::Missing, nullptr};
    }
    if (m_output != AudioOutput::Device && m_output != AudioOutput::Silent) {
        SDL_RWclose(file);
        return {DecodeStatus::Undecodable, nullptr};
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(file, 1);  // closes the file
    if (chunk == nullptr) {
        SDL_Log("audio: cannot decode %s: %s", path.c_str(), Mix_GetError());
        return {DecodeStatus::Undecodable, nullptr};
    }
    const Uint32 frameBytes = static_cast<Uint32>(m_channels * m_bytesPerSample);
    const Uint32 frames = chunk->alen / frameBytes;  // whole frames; a partial one does not play
    const double seconds = static_cast<double>(frames) / m_frequency;
    if (seconds <= 0.0) {
        Mix_FreeChunk(chunk);
        return {DecodeStatus::Undecodable, nullptr};
    }
    if (m_output != AudioOutput::Device) {
        // Nothing will play it: keep the duration, not megabytes of samples.
        Mix_FreeChunk(chunk);
        chunk = nullptr;
    }
    return {DecodeStatus::Decoded, std::make_shared<const AudioClip>(chunk, seconds)};
}

AudioDevice::DecodeResult AudioDevice::openStream(const std::string& path) const
{
    if (path.empty()) {
        return {DecodeStatus::Missing, nullptr};
    }
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file == nullptr) {
        return {DecodeStatus::Missing, nullptr};
    }
    SDL_RWclose(file);
    if (m_output != AudioOutput::Device && m_output != AudioOutput::Silent) {
        return {DecodeStatus::Undecodable, nullptr};
    }
    // Opening reads the headers only (for an MP3, the frame count its first frame declares).
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (music == nullptr) {
        SDL_Log("audio: cannot open %s for streaming: %s", path.c_str(), Mix_GetError());
        return {DecodeStatus::Undecodable, nullptr};
    }
    const double seconds = Mix_MusicDuration(music);
    Mix_FreeMusic(music);
    if (!(seconds > 0.0)) {
        return decode(path);
    }
    return {DecodeStatus::Decoded, std::make_shared<const AudioClip>(path, seconds)};
}

int AudioDevice::startVoice(const AudioClip& clip, bool loop, float volume)
{
    if (m_output != AudioOutput::Device) {
        return -1;
    }
    if (clip.isStreamed()) {
        return startStream(clip, loop, volume);
    }
    if (clip.samples() == nullptr) {
        return -1;
    }
    const auto freeVoice = std::find(m_voiceTaken.begin(), m_voiceTaken.end(), false);
    if (freeVoice == m_voiceTaken.end()) {
        return -1;
    }
    const int voice = static_cast<int>(freeVoice - m_voiceTaken.begin());
    // Volume first, so the first mixed samples are already at the right level.
    Mix_Volume(voice, mixVolume(volume));
    if (Mix_PlayChannel(voice, clip.samples(), loop ? -1 : 0) != voice) {
        return -1;
    }
    *freeVoice = true;
    return voice;
}

int AudioDevice::startStream(const AudioClip& clip, bool loop, float volume)
{
    // Opened before the old stream stops, so a file that fails leaves the music playing.
    Mix_Music* music = Mix_LoadMUS(clip.streamPath().c_str());
    if (music == nullptr) {
        SDL_Log("audio: cannot stream %s: %s", clip.streamPath().c_str(), Mix_GetError());
        return -1;
    }
    stopStream();
    m_stream = music;
    Mix_VolumeMusic(mixVolume(volume));
    // SDL_mixer counts plays: -1 for ever, 1 once. Playing clears a pause of the stream before.
    if (Mix_PlayMusic(m_stream, loop ? -1 : 1) != 0) {
        SDL_Log("audio: cannot stream %s: %s", clip.streamPath().c_str(), Mix_GetError());
        stopStream();
        return -1;
    }
    return static_cast<int>(m_voiceTaken.size());
}

void AudioDevice::stopStream()
{
    if (m_stream != nullptr) {
        Mix_HaltMusic();
        Mix_FreeMusic(m_stream);
        m_stream = nullptr;
    }
}

void AudioDevice::stopVoice(int voice)
{
    if (isStreamVoice(voice)) {
        stopStream();
    } else if (isChannelVoice(voice)) {
        Mix_HaltChannel(voice);
        m_voiceTaken[static_cast<size_t>(voice)] = false;
    }
}

void AudioDevice::pauseVoice(int voice)
{
    if (isStreamVoice(voice) && m_stream != nullptr) {
        Mix_PauseMusic();
    } else if (isChannelVoice(voice)) {
        Mix_Pause(voice);
    }
}

void AudioDevice::resumeVoice(int voice)
{
    if (isStreamVoice(voice) && m_stream != nullptr) {
        Mix_ResumeMusic();
    } else if (isChannelVoice(voice)) {
        Mix_Resume(voice);
    }
}

void AudioDevice::setVoiceVolume(int voice, float volume)
{
    if (isStreamVoice(voice) && m_stream != nullptr) {
        Mix_VolumeMusic(mixVolume(volume));
    } else if (isChannelVoice(voice)) {
        Mix_Volume(voice, mixVolume(volume));
    }
}

int AudioDevice::busyVoiceCount() const
{
    if (m_output != AudioOutput::Device) {
        return 0;
    }
    const bool streaming = m_stream != nullptr && (Mix_PlayingMusic() || Mix_PausedMusic());
    return Mix_Playing(-1) + (streaming ? 1 : 0);
}

}  // namespace engine
