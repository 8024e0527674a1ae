/*
 * Checks how the process-wide count of running transfers follows HTTP requests and file downloads
 * served by a local server. Each test starts a transfer, sees the count go to 1, waits for it to
 * return to 0 and then runs the main queue, where results are delivered. Because the count and the
 * queue are shared by all tests in the process, the fixture empties the queue first and each test
 * ends with nothing pending.
 */
#include "engine/network/pending_transfers.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

#include "engine/base/main_thread_queue.hpp"
#include "engine/network/downloader.hpp"
#include "engine/network/http_client.hpp"
#include "main_queue_pump_support.hpp"
#include "tests/support/local_http_server.hpp"

namespace {

using engine::PendingTransfers;
using network_test::CannedResponse;
using network_test::LocalHttpServer;

class PendingTransfersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // Runs tasks left by earlier tests, so that they cannot mix with this test's results. The
        // tests below compare the count with exact values, so it has to start at 0.
        ASSERT_TRUE(network_test::drainMainQueue());
        ASSERT_EQ(PendingTransfers::count(), 0u);
    }

    LocalHttpServer server;  // declared first: outlives the client
    engine::HttpClient client;
};

// The wait ends only once the result is in the main thread's queue, however slow the answer:
// the next runPending() delivers it.
TEST_F(PendingTransfersTest, AWaitEndsWithTheResultQueuedForTheMainThread)
{
    for (const int delayMs : {0, 150}) {
        CannedResponse slow{CannedResponse::Behaviour::Respond, 200, "late"};
        slow.delay = std::chrono::milliseconds(delayMs);
        server.setResponse("/slow", slow);
        // The callback and the test share this slot; the optional stays empty until the callback
        // has run, which tells "finished" from "delivered".
        auto response = std::make_shared<std::optional<engine::HttpResponse>>();
        engine::HttpRequest request;
        request.url = server.url("/slow");
        client.send(request, [response](const engine::HttpResponse& r) { *response = r; });
        EXPECT_EQ(PendingTransfers::count(), 1u);

        EXPECT_TRUE(PendingTransfers::waitUntilNone(nullptr));
        EXPECT_EQ(PendingTransfers::count(), 0u);
        EXPECT_FALSE(response->has_value());  // nothing runs on the main thread by itself
        engine::MainThreadQueue::getInstance().runPending();
        ASSERT_TRUE(response->has_value()) << delayMs;
        EXPECT_EQ((*response)->bodyText(), "late");
    }
}

TEST_F(PendingTransfersTest, AnInterruptedWaitLeavesTheTransferPendingUntilItIsCancelled)
{
    server.setResponse("/never", {CannedResponse::Behaviour::NeverRespond});
    engine::HttpRequest request;
    request.url = server.url("/never");
    const engine::HttpRequestId id = client.send(request, [](const engine::HttpResponse&) {});
    // The callback answers false on its first call and true on its second, so exactly 2 calls show
    // that the wait gives up at the first true.
    int asked = 0;
    EXPECT_FALSE(PendingTransfers::waitUntilNone([&asked] { return ++asked >= 2; },
                                                 std::chrono::milliseconds(1)));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(PendingTransfers::count(), 1u);
    client.cancel(id);
    // No interrupt callback is passed, so only the cancel above can bring the count to 0 here: the
    // server never answers.
    EXPECT_TRUE(PendingTransfers::waitUntilNone(nullptr));
    network_test::drainMainQueue();
}

TEST_F(PendingTransfersTest, DownloadsCountToo)
{
    server.setResponse("/file", {CannedResponse::Behaviour::Respond, 200, "bytes"});
    const std::string target = std::string(PLIMBO_BINARY_DIR) + "/test-output/pending_download";
    auto downloader = std::make_shared<engine::Downloader>();
    [[maybe_unused]] const auto id = downloader->download(server.url("/file"), target);
    EXPECT_EQ(PendingTransfers::count(), 1u);
    EXPECT_TRUE(PendingTransfers::waitUntilNone(nullptr));
    // Runs whatever is still queued while `downloader` is alive, so the next test does not inherit
    // it.
    network_test::drainMainQueue();
}

}  // namespace
