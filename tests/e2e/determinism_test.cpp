// The same seed and the same input script give the same run: the real binary, headless, twice,
// with the trace, the last frame's pixels and the reminders the run scheduled hashed.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "plimbo_process_support.hpp"
#include "tests/support/local_http_server.hpp"

namespace {

// FNV-1a, 64 bits: enough to tell two runs apart, and printable.
uint64_t hashBytes(const void* data, size_t size, uint64_t hash = 14695981039346656037ull)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

// The frame where the configuration download's outcome arrives is the network's to choose
// (here a refused connection, which takes as many headless frames as the worker thread needs);
// everything the game does from then on is counted in frames from it. Lines before it keep
// their own frame numbers.
std::vector<std::string> countedFromTheDownload(const std::vector<TraceLine>& lines)
{
    std::vector<std::string> out;
    uint64_t origin = 0;
    bool counting = false;
    for (const TraceLine& line : lines) {
        if (!counting && line.text.rfind("splash: download ", 0) == 0 &&
            line.text.rfind("splash: downloading", 0) != 0) {
            counting = true;
            origin = line.frame;
        }
        out.push_back(
            (counting ? "+" + std::to_string(line.frame - origin) : std::to_string(line.frame)) +
            ": " + line.text);
    }
    return out;
}

struct RunRecord {
    std::vector<std::string> trace;
    uint64_t traceHash = 0;
    uint64_t pictureHash = 0;
    size_t colours = 0;
    std::vector<std::string> reminders;  // "<id> <delay> <text>", drawn from the seeded generator
    std::string output;
};

// The closing dialog, cancelled, the curtain drawn, a trip to the background (which schedules
// the reminders, their texts chosen at random), the dialog again: a picture with text, panels,
// buttons and the curtain, and a trace of the game's answers.
constexpr const char* kScript =
    "1 wait-for game scene: ready\n"
    "40 key Back\n"
    "70 tap 420 244\n"
    "80 event curtain_layer_show_event_key\n"
    "100 background\n"
    "110 foreground\n"
    "140 key Back\n"
    "170 quit\n";

RunRecord runOnce(const std::string& name)
{
    const std::string dir = makeTempDir(name);
    writeTextFile(dir + "/settings.json", "{\"config_url\": \"http://127.0.0.1:" +
                                              std::to_string(network_test::closedLocalPort()) +
                                              "/appinfo.json\"}");
    writeTextFile(dir + "/script.txt", kScript);
    PlimboOptions options;
    options.environment = {{"PLIMBO_TODAY", "2024-06-01"}};
    RunRecord run;
    const ProcessResult process =
        runPlimbo({"--headless", "--trace", "--frames", "3000", "--seed", "20240601", "--data-dir",
                   dir + "/data", "--settings", dir + "/settings.json", "--script",
                   dir + "/script.txt", "--screenshot", dir + "/last.png"},
                  options);
    run.output = process.output;
    EXPECT_EQ(process.exitCode, 0) << process.output;
    run.trace = countedFromTheDownload(traceLines(process.output));
    for (const std::string& line : run.trace) {
        run.traceHash = hashBytes(line.data(), line.size(), run.traceHash ^ '\n');
    }
    // The desktop host's record of each reminder also holds the wall-clock time it was set.
    for (const std::string& line : readLines(dir + "/data/notifications.jsonl")) {
        rapidjson::Document reminder;
        reminder.Parse(line.c_str());
        if (reminder.IsObject() && reminder.HasMember("text") && reminder["text"].IsString()) {
            run.reminders.push_back(std::to_string(reminder["id"].GetInt()) + " " +
                                    std::to_string(reminder["delay_seconds"].GetInt64()) + " " +
                                    reminder["text"].GetString());
        }
    }

    SDL_Surface* loaded = IMG_Load((dir + "/last.png").c_str());
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    if (loaded == nullptr) {
        return run;
    }
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    std::vector<uint32_t> seen;
    for (int y = 0; y < image->h; ++y) {
        const auto* row =
            static_cast<const uint32_t*>(image->pixels) + std::ptrdiff_t(y) * (image->pitch / 4);
        run.pictureHash = hashBytes(row, size_t(image->w) * 4, run.pictureHash);
        for (int x = 0; x < image->w; x += 8) {
            seen.push_back(row[x]);
        }
    }
    SDL_FreeSurface(image);
    std::sort(seen.begin(), seen.end());
    run.colours = size_t(std::unique(seen.begin(), seen.end()) - seen.begin());
    return run;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST(Determinism, ASeedAndAScriptGiveTheSameTraceAndLastFrameEveryRun)
{
    const RunRecord first = runOnce("determinism_a");
    const RunRecord second = runOnce("determinism_b");

    EXPECT_EQ(first.traceHash, second.traceHash) << "first run:\n"
                                                 << joined(first.trace) << "second run:\n"
                                                 << joined(second.trace);
    EXPECT_EQ(first.pictureHash, second.pictureHash);
    EXPECT_EQ(first.reminders, second.reminders);

    // The runs did what the script asked, and the last frame is a real picture.
    const std::string trace = joined(first.trace);
    EXPECT_NE(trace.find(": end dialog: cancel\n"), std::string::npos) << first.output;
    EXPECT_NE(trace.find(": script: quit\n"), std::string::npos) << first.output;
    EXPECT_EQ(first.reminders.size(), 2u) << first.output;
    EXPECT_GT(first.colours, 50u);
}

}  // namespace
