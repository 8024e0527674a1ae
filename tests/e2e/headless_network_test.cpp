// Headless runs repeat across the network: a frame does not end while a request is on its way,
// so the configuration's result, and the hand-over to the game scene after it, come on the same
// frame however fast or slow the server answers, and a script needs no wait-for for them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "plimbo_process_support.hpp"
#include "tests/support/local_http_server.hpp"

namespace {

using network_test::CannedResponse;
using network_test::LocalHttpServer;
using Behaviour = CannedResponse::Behaviour;

constexpr const char* kConfigPath = "/plimbo_runner/and/appinfo.json";

CannedResponse answer(Behaviour behaviour, int status, int delayMs)
{
    CannedResponse response{behaviour, status,
                            "{\"ad_interstitial_show_count\": 7, \"banner\": {\"e2e\": 1}}"};
    response.delay = std::chrono::milliseconds(delayMs);
    return response;
}

TEST(HeadlessNetwork, TheResultLandsOnTheSameFrameHoweverLongTheServerTakes)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.start());
    const struct {
        const char* name;
        CannedResponse response;
        const char* outcome;
    } groups[] = {
        {"a quick answer", answer(Behaviour::Respond, 200, 0), "splash: download succeeded"},
        {"a slow answer", answer(Behaviour::Respond, 200, 700), "splash: download succeeded"},
        {"a quick failure", answer(Behaviour::CloseImmediately, 200, 0), "splash: download failed"},
        {"a slow failure", answer(Behaviour::Respond, 500, 700), "splash: download failed"},
    };
    std::vector<uint64_t> resultFrames;
    std::vector<uint64_t> handOverFrames;
    for (const auto& group : groups) {
        server.setResponse(kConfigPath, group.response);
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(std::string(group.name) + ", run " + std::to_string(run));
            const std::string dir = makeTempDir("headless_network");
            const std::string settings = dir + "/settings.json";
            writeTextFile(settings, "{\"config_url\": \"" + server.url(kConfigPath) + "\"}");
            const ProcessResult result =
                runPlimbo({"--headless", "--no-render", "--trace", "--frames", "30", "--data-dir",
                           dir + "/data", "--settings", settings});
            ASSERT_EQ(result.exitCode, 0) << result.output;
            const auto lines = traceLines(result.output);
            const auto outcome = findTrace(lines, group.outcome);
            const auto handOver = findTrace(lines, "splash: next scene");
            ASSERT_TRUE(outcome && handOver) << result.output;
            resultFrames.push_back(outcome->frame);
            handOverFrames.push_back(handOver->frame);
        }
    }
    // The launch starts the download; the frame after it waits for the result and delivers it.
    EXPECT_EQ(resultFrames, std::vector<uint64_t>(resultFrames.size(), 1u));
    EXPECT_EQ(handOverFrames, std::vector<uint64_t>(handOverFrames.size(), handOverFrames[0]));
}

}  // namespace
