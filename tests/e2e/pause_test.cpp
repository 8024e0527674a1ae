// The pause of a live run through the real binary, headless, as a player meets it: P pauses and
// resumes, the run's clock stands still between, and a trip to the background leaves the run
// paused behind the pause screen.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <string>
#include <vector>

#include "picture_support.hpp"
#include "plimbo_process_support.hpp"

namespace {

// One line of --run-log that carries the run's state.
struct RunFrame {
    int frame = 0;
    double time = 0.0;
    std::string status;
};

std::vector<RunFrame> runFrames(const std::string& path)
{
    std::vector<RunFrame> frames;
    for (const std::string& line : readLines(path)) {
        rapidjson::Document d;
        d.Parse(line.c_str());
        if (d.IsObject() && d.HasMember("time") && d.HasMember("status")) {
            frames.push_back({d["frame"].GetInt(), d["time"].GetDouble(), d["status"].GetString()});
        }
    }
    return frames;
}

TEST(Pause, PKeysAndTheBackgroundPauseALiveRunWhoseClockThenStandsStill)
{
    const std::string dir = makeTempDir("pause");
    writeTextFile(dir + "/settings.json", "{\"config_url\": \"http://127.0.0.1:9/none.json\"}");
    // 2-1 has no tutorial; Enter closes the target girl's card, and by frame 300 the start is
    // over and the run is live.
    writeTextFile(dir + "/script.txt",
                  "1 wait-for game scene: run\n"
                  "40 key Enter\n"
                  "300 key P\n"
                  "360 key-down P\n"
                  "361 key-up P\n"
                  "400 background\n"
                  "405 foreground\n"
                  "430 quit\n");
    const ProcessResult r = runPlimbo(
        {"--headless", "--stage", "2-1", "--trace", "--frames", "3000", "--data-dir", dir + "/data",
         "--settings", dir + "/settings.json", "--script", dir + "/script.txt", "--run-log",
         dir + "/run.jsonl", "--screenshot", dir + "/paused.png"});
    ASSERT_EQ(r.exitCode, 0) << r.output;

    std::vector<uint64_t> pauses, resumes;
    for (const TraceLine& line : traceLines(r.output)) {
        if (line.text == "game scene: pause") {
            pauses.push_back(line.frame);
        } else if (line.text == "game scene: resume from pause") {
            resumes.push_back(line.frame);
        }
    }
    // P (pressed) pauses; P again resumes on its release; the background pauses.
    EXPECT_EQ(pauses, (std::vector<uint64_t>{301, 401}));
    EXPECT_EQ(resumes, (std::vector<uint64_t>{362}));

    // The run's own frames: none while paused, and the clock goes on from where it stopped.
    const std::vector<RunFrame> frames = runFrames(dir + "/run.jsonl");
    ASSERT_GT(frames.size(), 100u);
    size_t gaps = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
        EXPECT_NE(frames[i].status, "Pause") << frames[i].frame;
        if (frames[i].frame - frames[i - 1].frame > 1) {
            ++gaps;
        }
        // One frame of the run's clock at most between two lines, pause or no pause.
        EXPECT_LT(frames[i - 1].time - frames[i].time, 0.02) << frames[i].frame;
    }
    EXPECT_EQ(gaps, 0u) << "the run counts its own frames";
    EXPECT_LT(frames.size(), 430u - 60u - 30u + 5u) << "the run stood still while paused";
    EXPECT_GT(frames.back().time, 20.0);

    // The last frame: the pause screen, its panel and its pink button in the middle.
    const Picture shot(dir + "/paused.png");
    ASSERT_TRUE(shot.loaded());
    const SDL_Color panel = shot.at(330, 150);
    EXPECT_GT(panel.r + panel.g + panel.b, 700);
    const SDL_Color button = shot.at(568, 180);
    EXPECT_GT(button.r, 180);
    EXPECT_GT(button.r - button.g, 60);
}

}  // namespace
