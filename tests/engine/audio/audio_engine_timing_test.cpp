/*
 * Steps AudioEngine by hand through update(dt) and checks that playback time, states and finish
 * callbacks follow from the frame times passed in, not from a wall clock. The fixture opens an
 * engine before each test and ends it afterwards; tests then play short generated files and count
 * updates until a sound is due. FinishLog keeps its own update counter beside the callbacks it
 * records, so frame numbers are right only when time is moved through log.advance(). The fixture's
 * plain advance() serves tests that need no frame numbers. The whole suite runs twice, once per
 * output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.hpp"
#include "tests/engine/audio/audio_fixture_support.hpp"

namespace {

using audio_test::AudioEngineTest;
using audio_test::kFrame;
using engine::AudioEngine;
using engine::AudioState;

// Records each finish callback with the update() it came in.
struct FinishLog {
    struct Entry {
        int id;
        std::string file;
        int frame;
    };
    std::vector<Entry> entries;
    int frame = 0;

    // The returned lambda holds a pointer to this log, so the log must stay where it is and
    // outlive any update() that could still call it.
    AudioEngine::FinishCallback recorder()
    {
        return [this](int id, const std::string& file) { entries.push_back({id, file, frame}); };
    }
    void advance(int frames, float dt = kFrame)
    {
        for (int i = 0; i < frames; ++i) {
            // Counted before update() runs, so a callback fired inside the first update is stamped
            // 1, not 0.
            ++frame;
            AudioEngine::update(dt);
        }
    }
};

using AudioClock = AudioEngineTest;

// A sound started before update number 1 finishes in update number N, the first whose summed
// frame times reach its duration.
TEST_P(AudioClock, FinishesInTheUpdateWhereElapsedTimeReachesTheDuration)
{
    // The expected frame is the duration divided by dt, rounded up. The 0.51 s file at 60 updates
    // per second needs 30.6 frames, so it ends in update 31; a single step of 0.7 s already covers
    // 0.5 s and ends it in update 1.
    const struct {
        const char* file;
        float dt;
        int frame;
    } cases[] = {
        {audio_test::kHalf, 1.0f / 60.0f, 30},
        {audio_test::kQuarter, 1.0f / 60.0f, 15},
        {audio_test::kSecond, 1.0f / 30.0f, 30},
        {audio_test::kHalf, 0.1f, 5},
        {audio_test::kOdd, 1.0f / 60.0f, 31},
        {audio_test::kHalf, 0.7f, 1},
        {audio_test::kSecond, 1.0f / 144.0f, 144},
        // Float frame times whose sums fall a hair short of the duration.
        {audio_test::kHalf, 1.0f / 100.0f, 50},
        {audio_test::kHalf, 1.0f / 50.0f, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " dt=" + std::to_string(c.dt));
        FinishLog log;
        const int id = AudioEngine::play2d(c.file);
        ASSERT_NE(id, AudioEngine::kInvalidAudioId);
        AudioEngine::setFinishCallback(id, log.recorder());

        // Stops one update short of the end. For the 0.7 s step this is zero updates, so the sound
        // is checked at time 0.
        log.advance(c.frame - 1, c.dt);
        EXPECT_TRUE(log.entries.empty());
        EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing);
        EXPECT_NEAR(AudioEngine::getCurrentTime(id), (c.frame - 1) * c.dt, 1e-4);

        // The first of these five updates is the one that must finish the sound. The other four
        // would expose a late finish or a second callback, and the recorded frame tells which
        // update it was.
        log.advance(5, c.dt);
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].frame, c.frame);
        EXPECT_EQ(log.entries[0].id, id);
        EXPECT_EQ(log.entries[0].file, c.file);
        // A finished id can still be asked about: it reports Stopped although its instance no
        // longer counts.
        EXPECT_EQ(AudioEngine::getState(id), AudioState::Stopped);
        EXPECT_EQ(AudioEngine::getInstanceCount(), 0);
    }
}

TEST_P(AudioClock, LoopsNeverFinishAndTheirTimeWrapsAtTheDuration)
{
    FinishLog log;
    const int id = AudioEngine::play2d(audio_test::kQuarter, true);
    AudioEngine::setFinishCallback(id, log.recorder());
    EXPECT_TRUE(AudioEngine::isLoop(id));
    // Frame counts chosen off the wrap points, where float rounding could land on either side.
    for (int frames : {1, 7, 16, 40, 599}) {
        // The list holds totals since the start, so only the difference is run: 1, then 6, then 9
        // updates, and so on.
        log.advance(frames - log.frame);
        EXPECT_EQ(AudioEngine::getState(id), AudioState::Playing) << frames;
        // A wrap comes every 15 updates. After 40 updates 0.6667 s have passed, and two whole
        // rounds of 0.25 s leave 0.1667 s.
        EXPECT_NEAR(AudioEngine::getCurrentTime(id), std::fmod(frames / 60.0, 0.25), 1e-4)
            << frames;
    }
    EXPECT_TRUE(log.entries.empty());
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(id), 0.25f);
}

TEST_P(AudioClock, PausedTimeStandsStill)
{
    // Both ways of pausing must give the same timeline, so each row pairs a pause with its
    // matching resume. The "all" row ignores the id.
    const struct {
        const char* name;
        std::function<void(int)> pause;
        std::function<void(int)> resume;
    } cases[] = {
        {"by id", [](int id) { AudioEngine::pause(id); }, [](int id) { AudioEngine::resume(id); }},
        {"all", [](int) { AudioEngine::pauseAll(); }, [](int) { AudioEngine::resumeAll(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FinishLog log;
        const int id = AudioEngine::play2d(audio_test::kHalf);
        AudioEngine::setFinishCallback(id, log.recorder());
        log.advance(10);
        c.pause(id);
        // Far more updates than the sound has left; if paused time counted at all, it would finish
        // here.
        log.advance(100);
        EXPECT_EQ(AudioEngine::getState(id), AudioState::Paused);
        EXPECT_NEAR(AudioEngine::getCurrentTime(id), 10 * kFrame, 1e-4);
        EXPECT_TRUE(log.entries.empty());

        c.resume(id);
        // With the 10 updates before the pause this makes 29 played, one short of the 30 that 0.5
        // s takes.
        log.advance(19);
        EXPECT_TRUE(log.entries.empty());
        log.advance(1);
        ASSERT_EQ(log.entries.size(), 1u);
        // 10 played + 100 paused + 20 played = 130, since the log goes on counting while the sound
        // is held.
        EXPECT_EQ(log.entries[0].frame, 130);
    }
}

TEST_P(AudioClock, PauseAndResumeByIdTouchOnlyThatSound)
{
    // Two instances of one file, so the test also shows that pausing goes by id and not by file.
    // Looping keeps either from ending during the test.
    const int first = AudioEngine::play2d(audio_test::kSecond, true);
    const int second = AudioEngine::play2d(audio_test::kSecond, true);
    AudioEngine::pause(second);
    advance(6);  // first 6, second 0
    AudioEngine::pauseAll();
    advance(6);  // both held
    // Resuming by id lifts pauseAll() for this one sound; the other stays held until resumeAll().
    AudioEngine::resume(second);
    EXPECT_EQ(AudioEngine::getState(first), AudioState::Paused);
    advance(4);  // first 6, second 4
    AudioEngine::resumeAll();
    advance(2);  // first 8, second 6
    EXPECT_NEAR(AudioEngine::getCurrentTime(first), 8 * kFrame, 1e-4);
    EXPECT_NEAR(AudioEngine::getCurrentTime(second), 6 * kFrame, 1e-4);
    EXPECT_EQ(AudioEngine::getState(first), AudioState::Playing);
    EXPECT_EQ(AudioEngine::getState(second), AudioState::Playing);
}

TEST_P(AudioClock, StoppingCancelsTheFinishCallback)
{
    // Each row is a different way to end a sound early, including dropping its file from the cache
    // while it plays. The row after "end" relies on play2d() opening the engine again.
    const struct {
        const char* name;
        std::function<void(int)> stop;
    } cases[] = {
        {"stop", [](int id) { AudioEngine::stop(id); }},
        {"stopAll", [](int) { AudioEngine::stopAll(); }},
        {"uncache", [](int) { AudioEngine::uncache(audio_test::kHalf); }},
        {"uncacheAll", [](int) { AudioEngine::uncacheAll(); }},
        {"end", [](int) { AudioEngine::end(); }},
        {"paused, then stop",
         [](int id) {
             AudioEngine::pause(id);
             AudioEngine::stop(id);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FinishLog log;
        const int id = AudioEngine::play2d(audio_test::kHalf);
        AudioEngine::setFinishCallback(id, log.recorder());
        // One update before the finish, so a callback that survived the stop would fire in the
        // first of the updates below.
        log.advance(29);
        c.stop(id);
        EXPECT_EQ(AudioEngine::getState(id), AudioState::Stopped);
        // A stopped sound has no position, which is reported as kTimeUnknown and not as 0 or the
        // last time reached.
        EXPECT_EQ(AudioEngine::getCurrentTime(id), AudioEngine::kTimeUnknown);
        EXPECT_EQ(AudioEngine::getInstanceCount(), 0);
        // Holds for both outputs: no voice may stay behind on the mixer once the instance is gone.
        EXPECT_EQ(AudioEngine::getDeviceVoiceCount(), 0);
        log.advance(60);
        EXPECT_TRUE(log.entries.empty());
    }
}

TEST_P(AudioClock, StateFollowsEachCall)
{
    // Frames29 leaves a kHalf sound one update short of its end, and Frame supplies that last
    // update.
    enum class Op { Pause, Resume, PauseAll, ResumeAll, Stop, Frames29, Frame };
    const struct {
        Op op;
        // Rows must have exactly five steps: a shorter one would compile, with the gap filled by
        // zeroed steps that read as Op::Pause. Together they cover repeated calls, calls on a
        // stopped sound, and a pause just before the end. In the third row the 29 paused updates
        // add nothing, so the single frame after the resume is the 30th played and stops the
        // sound.
        AudioState after;
    } steps[][5] = {
        {{Op::Pause, AudioState::Paused},
         {Op::Pause, AudioState::Paused},
         {Op::Resume, AudioState::Playing},
         {Op::Resume, AudioState::Playing},
         {Op::Stop, AudioState::Stopped}},
        {{Op::PauseAll, AudioState::Paused},
         {Op::ResumeAll, AudioState::Playing},
         {Op::Stop, AudioState::Stopped},
         {Op::Resume, AudioState::Stopped},
         {Op::Pause, AudioState::Stopped}},
        {{Op::Frames29, AudioState::Playing},
         {Op::Pause, AudioState::Paused},
         {Op::Frames29, AudioState::Paused},
         {Op::Resume, AudioState::Playing},
         {Op::Frame, AudioState::Stopped}},
        {{Op::Frames29, AudioState::Playing},
         {Op::Frame, AudioState::Stopped},
         {Op::Resume, AudioState::Stopped},
         {Op::ResumeAll, AudioState::Stopped},
         {Op::Frame, AudioState::Stopped}},
    };
    for (size_t row = 0; row < std::size(steps); ++row) {
        const int id = AudioEngine::play2d(audio_test::kHalf);
        ASSERT_EQ(AudioEngine::getState(id), AudioState::Playing);
        for (size_t i = 0; i < std::size(steps[row]); ++i) {
            switch (steps[row][i].op) {
                case Op::Pause:
                    AudioEngine::pause(id);
                    break;
                case Op::Resume:
                    AudioEngine::resume(id);
                    break;
                case Op::PauseAll:
                    AudioEngine::pauseAll();
                    break;
                case Op::ResumeAll:
                    AudioEngine::resumeAll();
                    break;
                case Op::Stop:
                    AudioEngine::stop(id);
                    break;
                case Op::Frames29:
                    advance(29);
                    break;
                case Op::Frame:
                    advance(1);
                    break;
            }
            EXPECT_EQ(AudioEngine::getState(id), steps[row][i].after)
                << "row " << row << " step " << i;
        }
        // A failed EXPECT does not leave the loop, so this keeps a sound that should have stopped
        // from running on into the next row.
        AudioEngine::stopAll();
    }
}

TEST_P(AudioClock, SoundsFinishingTogetherCallBackInTheOrderTheyStarted)
{
    std::vector<int> order;
    std::vector<int> ids;
    // The longer sound is started between the two short ones, so the start order differs from the
    // finish order.
    for (const char* file : {audio_test::kQuarter, audio_test::kHalf, audio_test::kQuarter}) {
        ids.push_back(AudioEngine::play2d(file));
        AudioEngine::setFinishCallback(
            ids.back(), [&order](int id, const std::string&) { order.push_back(id); });
    }
    advance(15);
    // Both 0.25 s sounds are due in update 15 and report in start order; the 0.5 s one follows in
    // update 30.
    EXPECT_EQ(order, (std::vector<int>{ids[0], ids[2]}));
    advance(15);
    EXPECT_EQ(order, (std::vector<int>{ids[0], ids[2], ids[1]}));
}

TEST_P(AudioClock, AFinishCallbackCanStartTheNextSound)
{
    FinishLog log;
    int second = AudioEngine::kInvalidAudioId;
    const int first = AudioEngine::play2d(audio_test::kHalf);
    // Capturing by reference is fine here because the callback runs inside log.advance(), while
    // these locals are alive. It plays a new sound while update() is still working through the
    // finished ones.
    AudioEngine::setFinishCallback(first, [&](int id, const std::string& file) {
        log.entries.push_back({id, file, log.frame});
        // The sound is already Stopped when its callback runs, so a callback sees the state that
        // later code will see.
        EXPECT_EQ(AudioEngine::getState(first), AudioState::Stopped);
        second = AudioEngine::play2d(audio_test::kHalf);
        AudioEngine::setFinishCallback(second, log.recorder());
    });
    log.advance(30);
    ASSERT_EQ(log.entries.size(), 1u);
    ASSERT_NE(second, AudioEngine::kInvalidAudioId);
    EXPECT_NE(second, first);
    // Started inside update 30, it is first advanced by update 31.
    EXPECT_EQ(AudioEngine::getState(second), AudioState::Playing);
    EXPECT_EQ(AudioEngine::getCurrentTime(second), 0.0f);
    log.advance(40);
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[1].id, second);
    // Updates 31 to 60 are its 30 frames. Had update 30 advanced it too, it would have finished in
    // update 59.
    EXPECT_EQ(log.entries[1].frame, 60);
}

TEST_P(AudioClock, AFinishCallbackCanRestartItsOwnFileAsALoop)
{
    int loopId = AudioEngine::kInvalidAudioId;
    const int once = AudioEngine::play2d(audio_test::kQuarter);
    // The callback gets the name that was given to play2d(), not a resolved path, so it can be
    // handed straight back to play the same file.
    AudioEngine::setFinishCallback(once, [&](int, const std::string& file) {
        loopId = AudioEngine::play2d(file, true, 0.5f);
    });
    // 15 updates end the first sound; the 600 after them take the loop through 40 rounds.
    advance(15 + 600);
    EXPECT_EQ(AudioEngine::getState(loopId), AudioState::Playing);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(loopId), 0.5f);
    EXPECT_EQ(AudioEngine::getInstanceCount(), 1);
}

TEST_P(AudioClock, AFinishCallbackCanStopASoundDueInTheSameUpdate)
{
    FinishLog log;
    const int first = AudioEngine::play2d(audio_test::kHalf);
    const int second = AudioEngine::play2d(audio_test::kHalf);
    AudioEngine::setFinishCallback(first, [&](int id, const std::string& file) {
        log.entries.push_back({id, file, log.frame});
        // Both sounds are due in update 30 and the first one started reports first. Stopping the
        // second at that point must cancel its callback, even though its time is up in the same
        // update.
        AudioEngine::stop(second);
    });
    AudioEngine::setFinishCallback(second, log.recorder());
    log.advance(40);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].id, first);
}

TEST_P(AudioClock, AFinishCallbackCanEndTheEngine)
{
    int calls = 0;
    // All three sounds share this callback and are due together. The first call closes the engine,
    // which must drop the two callbacks still waiting, so the count stays at 1.
    const auto endAll = [&](int, const std::string&) {
        ++calls;
        AudioEngine::end();
    };
    for (int i = 0; i < 3; ++i) {
        AudioEngine::setFinishCallback(AudioEngine::play2d(audio_test::kHalf), endAll);
    }
    // Ten of these updates come after the engine was closed, so update() is also exercised on a
    // closed engine.
    advance(40);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(AudioEngine::getOutput(), engine::AudioOutput::Closed);
    // The next play opens the engine again, with fresh ids.
    const int again = AudioEngine::play2d(audio_test::kHalf);
    EXPECT_GE(again, 3);
    EXPECT_EQ(AudioEngine::getState(again), AudioState::Playing);
}

// Bool() supplies false and true, so each test appears once as Silent and once as DummyDevice.
INSTANTIATE_TEST_SUITE_P(Outputs, AudioClock, ::testing::Bool(), audio_test::outputName);

}  // namespace
