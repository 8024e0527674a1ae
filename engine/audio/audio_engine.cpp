#include "engine/audio/audio_engine.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/base/assert.hpp"

namespace engine {

namespace {

// Float frame times summed over many frames fall short of the exact total by far less than
// this; a sound counts as finished once it is within this many seconds of its end (half a
// sample at 44.1 kHz).
constexpr double kFinishTolerance = 1e-5;

struct Instance {
    std::string file;  // as the game named it: handed back to the finish callback
    std::string path;  // as resolved: the cache key
    // Null for a missing or undecodable file: such an instance only waits for the next
    // update() to report its end.
    std::shared_ptr<const AudioClip> clip;
    AudioState state = AudioState::Stopped;
    bool loop = false;
    float volume = 1.0f;
    double elapsed = 0.0;  // seconds played since play2d()
    int voice = -1;        // mixer channel, -1 when nothing is heard
    AudioEngine::FinishCallback onFinish;
};

struct PendingPreload {
    AudioEngine::PreloadCallback callback;
    bool loaded = false;
};

struct Engine {
    ~Engine() { shutdown(); }
    void shutdown();

    AudioDevice device;
    bool deviceEnabled = true;
    int maxInstances = AudioEngine::kDefaultMaxInstances;
    int instanceLimit = AudioEngine::kDefaultMaxInstances;  // maxInstances when the mixer opened
    AudioEngine::FileResolver resolver;
    std::map<int, Instance> instances;  // ordered by id: callbacks come in the order of play2d()
    std::unordered_map<std::string, std::shared_ptr<const AudioClip>> cache;
    std::vector<PendingPreload> preloads;
    int nextId = 0;  // ids are never reused while the process lives
    // Bumped by end(): an update() that sees it change stops calling back.
    unsigned epoch = 0;
};

Engine& state()
{
    static Engine engine;
    return engine;
}

float clampVolume(float volume)
{
    return volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;  // NaN becomes silence
}

void ensureOpen(Engine& e)
{
    if (e.device.output() == AudioOutput::Closed) {
        e.instanceLimit = e.maxInstances;
        // What it got (a device, silence, or nothing) stays readable through output().
        static_cast<void>(e.device.open(e.deviceEnabled, e.instanceLimit));
    }
}

std::string resolve(const Engine& e, const std::string& file)
{
    return e.resolver ? e.resolver(file) : file;
}

// The decoded clip of a resolved path, decoding and caching it on first use.
AudioDevice::DecodeResult clipFor(Engine& e, const std::string& path)
{
    if (auto cached = e.cache.find(path); cached != e.cache.end()) {
        return {AudioDevice::DecodeStatus::Decoded, cached->second};
    }
    AudioDevice::DecodeResult result = e.device.decode(path);
    if (result.status == AudioDevice::DecodeStatus::Decoded) {
        e.cache.emplace(path, result.clip);
    }
    return result;
}

Instance* find(int audioId)
{
    auto& instances = state().instances;
    auto it = instances.find(audioId);
    return it == instances.end() ? nullptr : &it->second;
}

// Silences and forgets an instance. Its callback is destroyed only after the map is consistent,
// because whatever the callback captured may call back into the engine as it dies.
void removeInstance(Engine& e, std::map<int, Instance>::iterator it)
{
    e.device.stopVoice(it->second.voice);
    AudioEngine::FinishCallback dropped = std::move(it->second.onFinish);
    e.instances.erase(it);
}

int countSounding(const Engine& e)
{
    return static_cast<int>(std::count_if(e.instances.begin(), e.instances.end(),
                                          [](const auto& entry) { return entry.second.clip; }));
}

void Engine::shutdown()
{
    ++epoch;
    // Move everything out first: destroying callbacks and clips may re-enter the engine, which
    // must then see an empty one. Voices stop before their samples are freed.
    auto oldInstances = std::move(instances);
    instances.clear();
    for (auto& entry : oldInstances) {
        device.stopVoice(entry.second.voice);
    }
    auto oldPreloads = std::move(preloads);
    preloads.clear();
    auto oldCache = std::move(cache);
    cache.clear();
    oldInstances.clear();
    oldPreloads.clear();
    oldCache.clear();
    device.close();
}

}  // namespace

void AudioEngine::setDeviceEnabled(bool enabled)
{
    Engine& e = state();
    if (enabled != e.deviceEnabled && e.device.output() != AudioOutput::Closed) {
        e.shutdown();
    }
    e.deviceEnabled = enabled;
}

bool AudioEngine::isDeviceEnabled()
{
    return state().deviceEnabled;
}

void AudioEngine::setFileResolver(FileResolver resolver)
{
    state().resolver = std::move(resolver);
}

void AudioEngine::setMaxInstances(int count)
{
    ENGINE_ASSERT(count > 0, "at least one sound must be able to play");
    state().maxInstances = count;
}

int AudioEngine::getMaxInstances()
{
    return state().maxInstances;
}

AudioOutput AudioEngine::open()
{
    Engine& e = state();
    ensureOpen(e);
    return e.device.output();
}

AudioOutput AudioEngine::getOutput()
{
    return state().device.output();
}

std::string AudioEngine::getDriverName()
{
    return state().device.driverName();
}

int AudioEngine::play2d(const std::string& file, bool loop, float volume)
{
    Engine& e = state();
    ensureOpen(e);
    Instance instance;
    instance.file = file;
    instance.path = resolve(e, file);
    instance.loop = loop;
    instance.volume = clampVolume(volume);
    AudioDevice::DecodeResult decoded = clipFor(e, instance.path);
    // Only sounds that really play take one of the places.
    if (decoded.status == AudioDevice::DecodeStatus::Decoded &&
        countSounding(e) >= e.instanceLimit) {
        return kInvalidAudioId;
    }
    switch (decoded.status) {
        case AudioDevice::DecodeStatus::Decoded:
            instance.clip = std::move(decoded.clip);
            instance.state = AudioState::Playing;
            instance.voice = e.device.startVoice(*instance.clip, loop, instance.volume);
            // The one stream voice goes to the newest streamed sound; the one before keeps its
            // time, silently.
            for (auto& entry : e.instances) {
                if (instance.voice >= 0 && entry.second.voice == instance.voice) {
                    entry.second.voice = -1;
                }
            }
            break;
        case AudioDevice::DecodeStatus::Missing:
            instance.state = AudioState::Stopped;
            break;
        case AudioDevice::DecodeStatus::Undecodable:
            instance.state = AudioState::Error;
            break;
    }
    const int id = e.nextId++;
    e.instances.emplace(id, std::move(instance));
    return id;
}

void AudioEngine::setVolume(int audioId, float volume)
{
    if (Instance* instance = find(audioId)) {
        instance->volume = clampVolume(volume);
        state().device.setVoiceVolume(instance->voice, instance->volume);
    }
}

float AudioEngine::getVolume(int audioId)
{
    const Instance* instance = find(audioId);
    return instance ? instance->volume : 0.0f;
}

bool AudioEngine::isLoop(int audioId)
{
    const Instance* instance = find(audioId);
    return instance && instance->loop;
}

void AudioEngine::pause(int audioId)
{
    Instance* instance = find(audioId);
    if (instance && instance->state == AudioState::Playing) {
        instance->state = AudioState::Paused;
        state().device.pauseVoice(instance->voice);
    }
}

void AudioEngine::pauseAll()
{
    for (auto& entry : state().instances) {
        pause(entry.first);
    }
}

void AudioEngine::resume(int audioId)
{
    Instance* instance = find(audioId);
    if (instance && instance->state == AudioState::Paused) {
        instance->state = AudioState::Playing;
        state().device.resumeVoice(instance->voice);
    }
}

void AudioEngine::resumeAll()
{
    for (auto& entry : state().instances) {
        resume(entry.first);
    }
}

void AudioEngine::stop(int audioId)
{
    Engine& e = state();
    if (auto it = e.instances.find(audioId); it != e.instances.end()) {
        removeInstance(e, it);
    }
}

void AudioEngine::stopAll()
{
    Engine& e = state();
    auto oldInstances = std::move(e.instances);
    e.instances.clear();
    for (auto& entry : oldInstances) {
        e.device.stopVoice(entry.second.voice);
    }
}

AudioState AudioEngine::getState(int audioId)
{
    const Instance* instance = find(audioId);
    return instance ? instance->state : AudioState::Stopped;
}

float AudioEngine::getCurrentTime(int audioId)
{
    const Instance* instance = find(audioId);
    if (instance == nullptr) {
        return kTimeUnknown;
    }
    if (!instance->clip) {
        return 0.0f;
    }
    const double duration = instance->clip->duration();
    const double time = instance->loop ? std::fmod(instance->elapsed, duration)
                                       : std::min(instance->elapsed, duration);
    return static_cast<float>(time);
}

float AudioEngine::getDuration(int audioId)
{
    const Instance* instance = find(audioId);
    if (instance == nullptr || !instance->clip) {
        return kTimeUnknown;
    }
    return static_cast<float>(instance->clip->duration());
}

void AudioEngine::setFinishCallback(int audioId, FinishCallback callback)
{
    if (Instance* instance = find(audioId)) {
        std::swap(instance->onFinish, callback);
    }
}

void AudioEngine::preload(const std::string& file, PreloadCallback callback)
{
    Engine& e = state();
    ensureOpen(e);
    const bool loaded = clipFor(e, resolve(e, file)).status == AudioDevice::DecodeStatus::Decoded;
    if (callback) {
        e.preloads.push_back({std::move(callback), loaded});
    }
}

void AudioEngine::preloadStreamed(const std::string& file, PreloadCallback callback)
{
    Engine& e = state();
    ensureOpen(e);
    const std::string path = resolve(e, file);
    bool loaded = isStreamed(file);
    if (!loaded) {
        AudioDevice::DecodeResult result = e.device.openStream(path);
        loaded = result.status == AudioDevice::DecodeStatus::Decoded;
        if (loaded) {
            // Replaces decoded samples of the file; sounds playing them keep their own hold.
            e.cache[path] = std::move(result.clip);
        }
    }
    if (callback) {
        e.preloads.push_back({std::move(callback), loaded});
    }
}

bool AudioEngine::isStreamed(const std::string& file)
{
    const Engine& e = state();
    const auto it = e.cache.find(resolve(e, file));
    return it != e.cache.end() && it->second->isStreamed();
}

void AudioEngine::uncache(const std::string& file)
{
    Engine& e = state();
    const std::string path = resolve(e, file);
    std::vector<int> ids;
    for (const auto& [id, instance] : e.instances) {
        if (instance.clip && instance.path == path) {
            ids.push_back(id);
        }
    }
    for (int id : ids) {
        stop(id);
    }
    if (auto it = e.cache.find(path); it != e.cache.end()) {
        auto clip = std::move(it->second);
        e.cache.erase(it);
    }
}

void AudioEngine::uncacheAll()
{
    Engine& e = state();
    std::vector<int> ids;
    for (const auto& [id, instance] : e.instances) {
        if (instance.clip) {
            ids.push_back(id);
        }
    }
    for (int id : ids) {
        stop(id);
    }
    auto oldCache = std::move(e.cache);
    e.cache.clear();
}

bool AudioEngine::isCached(const std::string& file)
{
    const Engine& e = state();
    return e.cache.count(resolve(e, file)) != 0;
}

void AudioEngine::update(float dt)
{
    ENGINE_ASSERT(dt >= 0.0f && std::isfinite(dt), "frame time must be a finite number of seconds");
    Engine& e = state();
    const unsigned epoch = e.epoch;
    // Whatever the callbacks below start waits for the next update().
    const int firstNewId = e.nextId;

    auto preloads = std::move(e.preloads);
    e.preloads.clear();
    for (auto& pending : preloads) {
        pending.callback(pending.loaded);
        if (e.epoch != epoch) {
            return;
        }
    }

    std::vector<int> ids;
    ids.reserve(e.instances.size());
    for (const auto& entry : e.instances) {
        if (entry.first < firstNewId) {
            ids.push_back(entry.first);
        }
    }
    for (int id : ids) {
        auto it = e.instances.find(id);
        if (it == e.instances.end()) {
            continue;  // stopped by an earlier callback
        }
        Instance& instance = it->second;
        bool finished = !instance.clip;
        if (instance.clip && instance.state == AudioState::Playing) {
            instance.elapsed += dt;
            finished =
                !instance.loop && instance.elapsed >= instance.clip->duration() - kFinishTolerance;
        }
        if (!finished) {
            continue;
        }
        FinishCallback callback = std::move(instance.onFinish);
        const std::string file = std::move(instance.file);
        removeInstance(e, it);
        if (callback) {
            callback(id, file);
            if (e.epoch != epoch) {
                return;
            }
        }
    }
}

void AudioEngine::end()
{
    state().shutdown();
}

int AudioEngine::getInstanceCount()
{
    return countSounding(state());
}

int AudioEngine::getDeviceVoiceCount()
{
    return state().device.busyVoiceCount();
}

}  // namespace engine
