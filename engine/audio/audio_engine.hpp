#pragma once

#include <functional>
#include <string>

namespace engine {

// What getState() reports for an audio id.
enum class AudioState {
    Error,         // the file exists but could not be decoded; reported until the next update()
    Initialising,  // reserved: decoding is synchronous, so no id is ever seen in this state
    Playing,
    Paused,
    Stopped,  // finished, stopped, never issued, or a missing file
};

// Where the mixer sends sound once it is open.
enum class AudioOutput {
    Closed,       // not opened yet (every call that plays or preloads opens it), or after end()
    Device,       // a real SDL audio device plays the sound
    Silent,       // SDL's "dummy" driver: files are decoded for their durations, nothing is heard
    Unavailable,  // not even the dummy driver opened: every file reports AudioState::Error
};

// Music loops and short effects, addressed by audio id, on SDL_mixer. All calls are static and
// main-thread only; the state behind them lives until end(), which a later call undoes by opening
// the mixer again.
//
// Time comes from the engine, not from the sound card: the engine calls update(dt) once per
// frame, and only update() advances elapsed time and calls callbacks. A sound started with
// play2d() has elapsed time 0; every later update(dt) adds dt while it plays. A non-looping sound
// finishes in the update() where its elapsed time reaches its duration (a 0.5 s sound at
// dt = 1/60 finishes in the 30th update after play2d()); a loop never finishes; a paused sound's
// time stands still. Headless runs are therefore deterministic, and SDL_mixer's own audio-thread
// callbacks are never used.
//
// A sound is decoded whole into a Mix_Chunk and played on a mixer channel of its own (loops
// with loops = -1, so a loop joins without a click), unless its file was preloaded with
// preloadStreamed(): then only its duration is read up front, and SDL_mixer's music stream
// decodes the file while it plays (long music: no decoding at launch, no megabytes of samples).
// SDL_mixer has one music stream, so one streamed sound is heard at a time: starting another
// silences the one before, which keeps its time, state and finish callback like a sound without
// a device. MP3 and WAV open through SDL_mixer, which needs an open mixer: without a device
// (setDeviceEnabled(false), or when the default driver fails to open) the engine opens SDL's
// "dummy" audio driver instead, reads each file once for its duration, keeps only that duration
// and plays nothing, so durations are the same with and without sound. Durations are in
// seconds, volumes in 0..1.
//
// Missing files are no error: play2d() still returns an id, whose state is Stopped at once and
// whose finish callback (set after play2d() returns) is called by the next update(). A file that
// exists but does not decode does the same with the state Error until then. play2d() returns
// kInvalidAudioId only when getMaxInstances() sounds already play or pause.
//
// Callbacks (finish and preload) run only inside update(), in the order the ids or preloads were
// issued, and may call anything here, play2d(), stop() and end() included. A sound started
// inside update() is first advanced by the next update().
class AudioEngine {
public:
    using FinishCallback = std::function<void(int audioId, const std::string& file)>;
    using PreloadCallback = std::function<void(bool loaded)>;
    // Maps a file name as the game writes it to a path to open; "" means the file is missing.
    using FileResolver = std::function<std::string(const std::string& file)>;

    static constexpr int kInvalidAudioId = -1;
    static constexpr float kTimeUnknown = -1.0f;
    static constexpr int kDefaultMaxInstances = 32;

    AudioEngine() = delete;

    // Whether to try a real sound device (default true). Changing it while the mixer is open
    // closes it as end() does (sounds stop without callbacks, the cache empties); the next call
    // that plays or preloads opens it the new way.
    static void setDeviceEnabled(bool enabled);
    static bool isDeviceEnabled();
    // A null resolver restores the default, the identity.
    static void setFileResolver(FileResolver resolver);
    // Sounds that may play or pause at once (default kDefaultMaxInstances); also the number of
    // mixer channels. Takes effect the next time the mixer opens.
    static void setMaxInstances(int count);
    static int getMaxInstances();
    // Opens the mixer now if it is closed, and tells where sound goes.
    [[nodiscard]] static AudioOutput open();
    static AudioOutput getOutput();
    // The SDL audio driver in use ("alsa", "pulseaudio", "dummy", ...), "" while closed.
    static std::string getDriverName();

    // Starts a sound (decoding and caching the file if needed); volume is clamped to 0..1.
    static int play2d(const std::string& file, bool loop = false, float volume = 1.0f);
    static void setVolume(int audioId, float volume);
    static float getVolume(int audioId);  // 0 for an unknown id
    static bool isLoop(int audioId);      // false for an unknown id
    static void pause(int audioId);
    static void pauseAll();  // every playing sound
    static void resume(int audioId);
    static void resumeAll();  // every paused sound, however it was paused
    // Stopping never calls the finish callback.
    static void stop(int audioId);
    static void stopAll();
    static AudioState getState(int audioId);
    // Seconds into the file: a loop's time wraps at its duration. kTimeUnknown for unknown ids.
    static float getCurrentTime(int audioId);
    // Seconds; kTimeUnknown for unknown ids and for missing or undecodable files.
    static float getDuration(int audioId);
    // Replaces the id's callback; ignored for unknown ids. Called at most once, then forgotten.
    static void setFinishCallback(int audioId, FinishCallback callback);

    // Decodes and caches a file now; the callback, if any, is called by the next update() with
    // whether the file is ready to play.
    static void preload(const std::string& file, PreloadCallback callback = nullptr);
    // Checks that the file opens and reads its duration, without decoding it: from then on the
    // file plays streamed (see above) until it is uncached. The callback, if any, is called by
    // the next update() with whether the file is ready to play. Replaces decoded samples of the
    // file in the cache; isCached() is true for a streamed file too.
    static void preloadStreamed(const std::string& file, PreloadCallback callback = nullptr);
    static bool isStreamed(const std::string& file);
    // Stops every sound of the file (no callbacks) and forgets its decoded samples, or that it
    // streams: played again, it is decoded whole.
    static void uncache(const std::string& file);
    static void uncacheAll();
    static bool isCached(const std::string& file);

    // Advances every playing sound by dt seconds and calls the callbacks that became due.
    static void update(float dt);

    // Stops everything without callbacks, drops pending preload callbacks, empties the cache and
    // closes the mixer and SDL's audio. The settings above are kept.
    static void end();

    // Sounds that play or pause (missing files excluded).
    static int getInstanceCount();
    // Mixer channels that hold a sound right now (0 unless the output is Device); lets tests
    // check that stopping really silences the mixer.
    static int getDeviceVoiceCount();
};

}  // namespace engine
