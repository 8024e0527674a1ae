/*
 * Runs HttpClient against servers on the local machine and checks both what the callback receives
 * and what the server recorded. A test registers canned responses by path, sends a request, then
 * pumps the main queue, because a callback runs on the thread that drains that queue and not
 * inside send. Most of this goes through the fixture's fetch, which makes one exchange look
 * synchronous; tests about concurrency, threads and stopping call send themselves and choose when
 * to pump. The queue is shared by the clients and by successive tests, so it has to be empty
 * before a test or table row that watches it. Many tests loop over a table of cases against the
 * same server, whose request log keeps growing, so they compare counts taken before and after.
 */
#include "engine/network/http_client.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include "engine/base/main_thread_queue.hpp"
#include "main_queue_pump_support.hpp"
#include "tests/support/local_http_server.hpp"
#include "tests/support/temp_dir.hpp"
#include "tls_test_server_support.hpp"

namespace {

using engine::HttpClient;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::NetworkError;
using network_test::CannedResponse;
using network_test::LocalHttpServer;
using network_test::pumpMainQueueUntil;
using Behaviour = CannedResponse::Behaviour;

// Sets nothing but the URL, so the method, timeouts, body limit and the rest stay at the
// HttpRequest defaults unless a test changes them afterwards.
HttpRequest getRequest(std::string url)
{
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

class HttpClientTest : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, so tests may use server.url()
    // without checking the server again. The drain removes work an earlier test left in the shared
    // queue, which could otherwise run in the middle of this one.
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(network_test::drainMainQueue());
    }

    // Sends the request and runs the main queue until its callback came (or the bound passed).
    std::optional<HttpResponse> fetch(HttpRequest request, HttpClient& via)
    {
        // The slot is shared with the callback and not a local variable, because pumping can give
        // up before the answer comes. A late callback then writes into memory it still co-owns
        // instead of a dead stack frame.
        auto response = std::make_shared<std::optional<HttpResponse>>();
        via.send(std::move(request), [response](const HttpResponse& r) { *response = r; });
        // The result of the pump is not looked at: if the wait ran out, the slot is still empty
        // and fetch returns nullopt. Callers must therefore test the optional before they read it.
        pumpMainQueueUntil([response] { return response->has_value(); });
        return *response;
    }
    // Uses the fixture's client. Tests that need their own client, for its cookies or its
    // lifetime, pass it to the other overload.
    std::optional<HttpResponse> fetch(HttpRequest request)
    {
        return fetch(std::move(request), client);
    }

    LocalHttpServer server;  // declared first: outlives the client
    HttpClient client;
};

TEST_F(HttpClientTest, GetDeliversStatusBodyAndHeaders)
{
    // Responses are registered and looked up by path alone, so the query in the request below
    // still finds this one. The full target, query included, is kept in the recorded request and
    // checked at the end.
    server.setResponse("/hello", {.body = "こんにちは", .headers = {{"X-Canned", "yes"}}});
    HttpRequest request = getRequest(server.url("/hello?lang=ja"));
    request.tag = "greeting";

    const auto response = fetch(request);
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->completed);
    EXPECT_TRUE(response->succeeded());
    EXPECT_EQ(response->statusCode, 200);
    EXPECT_EQ(response->bodyText(), "こんにちは");
    // Asked for in lower case although the server sends X-Canned, since header names do not depend
    // on case. A header that did not come gives nullopt, which keeps it apart from one that came
    // empty.
    EXPECT_EQ(response->header("x-canned"), "yes");
    EXPECT_EQ(response->header("X-Missing"), std::nullopt);
    EXPECT_EQ(response->error, NetworkError::None);
    EXPECT_EQ(response->errorText, "");
    EXPECT_EQ(response->tag, "greeting");
    EXPECT_EQ(response->effectiveUrl, server.url("/hello?lang=ja"));
    ASSERT_EQ(server.requestsFor("/hello").size(), 1u);
    EXPECT_EQ(server.requestsFor("/hello")[0].target, "/hello?lang=ja");
}

TEST_F(HttpClientTest, AnyHttpStatusIsACompletedTransfer)
{
    // Separates completed from succeeded: a 404 is a whole exchange, so completed is true and
    // there is no network error, yet succeeded() is false. Code that checks for transport trouble
    // must not treat the two as one.
    const struct {
        int status;
        bool succeeded;
    } cases[] = {{200, true}, {201, true}, {204, true}, {404, false}, {500, false}, {503, false}};
    for (const auto& c : cases) {
        const std::string path = "/status/" + std::to_string(c.status);
        // A 204 reply carries no content by the rules of HTTP, so that row gets an empty body
        // while the others send a page.
        server.setResponse(path, {.status = c.status, .body = c.status == 204 ? "" : "page"});
        const auto response = fetch(getRequest(server.url(path)));
        ASSERT_TRUE(response) << c.status;
        EXPECT_TRUE(response->completed) << c.status;
        EXPECT_EQ(response->statusCode, c.status);
        EXPECT_EQ(response->succeeded(), c.succeeded) << c.status;
        EXPECT_EQ(response->error, NetworkError::None) << c.status;
        EXPECT_EQ(response->errorText, "") << c.status;
    }
}

TEST_F(HttpClientTest, MethodBodyAndHeadersReachTheServer)
{
    // The length is given because the text holds a zero byte: a, NUL, b, 0xff, CR and LF make 6
    // bytes. Built from the literal alone, the string would end after the a, and the test would no
    // longer cover binary bodies.
    const std::string binary("a\0b\xff\r\n", 6);
    const std::string large(size_t{200} * 1024, 'x');  // large enough for libcurl to want "Expect"
    // The empty POST checks that the method comes from the request and does not fall back to GET
    // for lack of a body. Bodies are compared as whole strings, so a lost, added or converted byte
    // fails the row.
    const struct {
        HttpMethod method;
        const char* name;
        std::string body;
    } cases[] = {
        {HttpMethod::Get, "GET", ""},
        {HttpMethod::Post, "POST", R"({"transaction_id":"t-1","token":"0a1b"})"},
        {HttpMethod::Post, "POST", binary},
        {HttpMethod::Post, "POST", large},
        {HttpMethod::Post, "POST", ""},
        {HttpMethod::Put, "PUT", "replacement"},
        {HttpMethod::Delete, "DELETE", ""},
    };
    server.setResponse("/echo", {.status = 201, .body = "stored"});
    for (const auto& c : cases) {
        HttpRequest request = getRequest(server.url("/echo"));
        request.method = c.method;
        request.body = c.body;
        request.headers = {"Content-Type: application/json; charset=utf-8", "X-Token: abc"};
        // All rows use the same path, so its log grows by one per row. Requiring exactly before +
        // 1 shows that the request was sent once and that back() belongs to this row.
        const size_t before = server.requestsFor("/echo").size();

        const auto response = fetch(request);
        ASSERT_TRUE(response) << c.name;
        EXPECT_EQ(response->statusCode, 201) << c.name;
        const auto received = server.requestsFor("/echo");
        ASSERT_EQ(received.size(), before + 1) << c.name;
        const auto& last = received.back();
        EXPECT_EQ(last.method, c.name);
        EXPECT_EQ(last.body, c.body) << c.name << " body of " << c.body.size() << " bytes";
        EXPECT_EQ(last.header("Content-Type"), "application/json; charset=utf-8") << c.name;
        EXPECT_EQ(last.header("X-Token"), "abc") << c.name;
        EXPECT_EQ(last.header("Expect"), std::nullopt) << c.name;
    }
}

TEST_F(HttpClientTest, HeadGetsHeadersWithoutBody)
{
    // The canned response has a body so that an empty result means something: the client must
    // report none for HEAD while still delivering the headers. The quotes are part of the ETag
    // value and have to survive.
    server.setResponse("/head", {.body = "never read", .headers = {{"ETag", "\"v7\""}}});
    HttpRequest request = getRequest(server.url("/head"));
    request.method = HttpMethod::Head;
    const auto response = fetch(request);
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->succeeded());
    EXPECT_TRUE(response->body.empty());
    EXPECT_EQ(response->header("etag"), "\"v7\"");
    EXPECT_EQ(server.requestsFor("/head").at(0).method, "HEAD");
}

TEST_F(HttpClientTest, RedirectsAreFollowedAndOnlyTheFinalHeadersKept)
{
    // The first hop carries a body and two headers that the second lacks, so anything left over
    // from it would show in the result. Location is relative, and effectiveUrl must come out as
    // the full address of /new.
    server.setResponse("/old", {.status = 302,
                                .body = "see elsewhere",
                                .headers = {{"Location", "/new"}, {"X-Hop", "first"}}});
    server.setResponse("/new", {.body = "moved here"});
    const auto response = fetch(getRequest(server.url("/old")));
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->succeeded());
    EXPECT_EQ(response->bodyText(), "moved here");
    EXPECT_EQ(response->effectiveUrl, server.url("/new"));
    EXPECT_EQ(response->header("Location"), std::nullopt);
    EXPECT_EQ(response->header("X-Hop"), std::nullopt);
}

// Every way a transfer can fail without a response: it completes as a failure with a reason,
// within its timeouts.
TEST_F(HttpClientTest, FailuresCarryTheirReason)
{
    const test_support::TempDir scratch("network-secret");
    const std::filesystem::path secret = scratch / "secret";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before any request runs. Without a readable file, the later check that its content never
    // shows up would prove nothing.
    std::ofstream(secret) << "local secret";
    network_test::StalledListener stalled;
    ASSERT_TRUE(stalled.start());

    server.setResponse("/silent", {.behaviour = Behaviour::NeverRespond});
    server.setResponse("/hangup", {.behaviour = Behaviour::CloseImmediately});
    // Announces 4000 bytes and sends 4, so the connection ends with 3996 still owed. The client
    // has to report that as a lost connection and not as a short but successful body.
    server.setResponse("/short", {.body = "half", .announcedLength = 4000});
    server.setResponse("/loop", {.status = 302, .headers = {{"Location", "/loop"}}});
    server.setResponse("/to-file",
                       {.status = 302, .headers = {{"Location", "file://" + secret.string()}}});
    // Uses the port of the running HTTP server, so something does listen there. A client that
    // tried ftp would get a connection, and the row would end in some error other than the
    // expected UnsupportedProtocol.
    server.setResponse(
        "/to-ftp",
        {.status = 302,
         .headers = {{"Location", "ftp://127.0.0.1:" + std::to_string(server.port()) + "/file"}}});
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(network_test::closedLocalPort()) + "/x";

    // In the two timeout rows the limit being tested is the short one: the silent server accepts
    // and must hit the 1 second total, while the stalled listener must hit the 1 second connect
    // limit long before its 60 second total. Swapping the values would test the wrong timer.
    const struct {
        const char* name;
        std::string url;
        double connectSeconds;
        double totalSeconds;
        NetworkError error;
    } cases[] = {
        {"server never answers", server.url("/silent"), 10.0, 1.0, NetworkError::TimedOut},
        {"connection never accepted", stalled.url("/x"), 1.0, 60.0, NetworkError::TimedOut},
        {"connection refused", refused, 10.0, 30.0, NetworkError::CouldNotConnect},
        {"closed without a reply", server.url("/hangup"), 10.0, 30.0, NetworkError::ConnectionLost},
        {"body cut short", server.url("/short"), 10.0, 30.0, NetworkError::ConnectionLost},
        {"endless redirects", server.url("/loop"), 10.0, 30.0, NetworkError::TooManyRedirects},
        {"redirect to a file", server.url("/to-file"), 10.0, 30.0,
         NetworkError::UnsupportedProtocol},
        {"redirect to ftp", server.url("/to-ftp"), 10.0, 30.0, NetworkError::UnsupportedProtocol},
        {"file scheme", "file://" + secret.string(), 10.0, 30.0, NetworkError::UnsupportedProtocol},
        {"ftp scheme", "ftp://127.0.0.1:" + std::to_string(server.port()) + "/", 10.0, 30.0,
         NetworkError::UnsupportedProtocol},
    };
    for (const auto& c : cases) {
        HttpRequest request = getRequest(c.url);
        request.connectTimeoutSeconds = c.connectSeconds;
        request.totalTimeoutSeconds = c.totalSeconds;
        const auto response = fetch(request);
        ASSERT_TRUE(response) << c.name << ": no callback";
        EXPECT_FALSE(response->completed) << c.name;
        EXPECT_FALSE(response->succeeded()) << c.name;
        EXPECT_EQ(response->error, c.error)
            << c.name << ": got " << engine::toString(response->error) << " ("
            << response->errorText << ")";
        EXPECT_NE(response->errorText, "") << c.name;
        // Checked on failed responses too, because a client could report an error and still hand
        // over what it had read. It matters for the rows that point at the file, directly or
        // through a redirect.
        EXPECT_EQ(response->bodyText().find("local secret"), std::string::npos) << c.name;
    }
}

TEST_F(HttpClientTest, RefusesATlsServerItCannotVerify)
{
    // The server needs the openssl tool to run, so a machine without it skips the test instead of
    // failing it.
    if (!network_test::SelfSignedTlsServer::available()) {
        GTEST_SKIP() << "the openssl tool is not installed";
    }
    // Declared before the server so that it is destroyed after it: the server was started with
    // this folder and must not outlive it.
    const test_support::TempDir scratch("network-tls");
    const std::filesystem::path folder = scratch.path();
    network_test::SelfSignedTlsServer tls;
    ASSERT_TRUE(tls.start(folder.string()));

    const auto response = fetch(getRequest(tls.url()));
    ASSERT_TRUE(response);
    EXPECT_FALSE(response->completed);
    // The failure must be reported as Tls and not as a general connection error, so a caller can
    // tell a refused certificate from a server that is down.
    EXPECT_EQ(response->error, NetworkError::Tls) << response->errorText;
    EXPECT_TRUE(response->body.empty());
    tls.stop();
}

// The whole body is kept in memory, so a request takes no more than its limit, whatever the
// server announces or sends; nothing of a body over the limit is delivered.
TEST_F(HttpClientTest, ABodyPastItsLimitFailsAsTooLarge)
{
    constexpr int64_t kLimit = int64_t{64} * 1024;
    // No length is announced here, so the client cannot decide from the headers and has to count
    // bytes as they arrive. The /announced variant states 131072 bytes, twice the limit of 65536.
    server.setResponse("/endless", {.behaviour = Behaviour::EndlessBody});
    server.setResponse("/announced",
                       {.behaviour = Behaviour::EndlessBody, .announcedLength = 2 * kLimit});
    server.setResponse("/exact", {.body = std::string(kLimit, 'e')});
    server.setResponse("/one-more", {.body = std::string(kLimit + 1, 'o')});
    // 289 bytes of gzip that unpack to 256 KiB of zeros: the limit counts what the caller gets.
    static const unsigned char kHead[] = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02,
                                          0x03, 0xed, 0xc1, 0x31, 0x01, 0x00, 0x00, 0x00, 0xc2,
                                          0xa0, 0xf5, 0x4f, 0xed, 0x6d, 0x07, 0xa0};
    static const unsigned char kTail[] = {0xde, 0x00, 0x22, 0xea, 0x0e,
                                          0xe2, 0x00, 0x00, 0x04, 0x00};
    // Joined with explicit sizes because the arrays contain zero bytes, at which a plain C string
    // would stop: 25 + 254 + 10 gives the 289 bytes. Changing one part without the others breaks
    // the stream and turns the packed rows into decoding failures.
    const std::string packed = std::string(reinterpret_cast<const char*>(kHead), sizeof kHead) +
                               std::string(254, '\0') +
                               std::string(reinterpret_cast<const char*>(kTail), sizeof kTail);
    server.setResponse("/packed", {.body = packed, .headers = {{"Content-Encoding", "gzip"}}});
    // The rows pin the boundary: 65536 bytes pass under a limit of 65536 and 65537 fail. The
    // packed body is far below that limit at 289 bytes on the wire, yet must fail because it
    // unpacks to 262144, and it passes once the limit is exactly that.
    const struct {
        const char* name;
        std::string url;
        int64_t limit;
        bool succeeds;
    } cases[] = {
        {"endless, default limit", server.url("/endless"), engine::kDefaultMaxBodyBytes, false},
        {"endless", server.url("/endless"), kLimit, false},
        {"announces more than the limit", server.url("/announced"), kLimit, false},
        {"exactly the limit", server.url("/exact"), kLimit, true},
        {"one byte more", server.url("/one-more"), kLimit, false},
        {"a small packed body that unpacks past the limit", server.url("/packed"), kLimit, false},
        {"the same under a limit it fits", server.url("/packed"), int64_t{256} * 1024, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request = getRequest(c.url);
        request.maxBodyBytes = c.limit;
        const auto response = fetch(request);
        ASSERT_TRUE(response) << "no callback";
        EXPECT_EQ(response->succeeded(), c.succeeds) << response->errorText;
        if (c.succeeds) {
            // Holds because every succeeding row has a body that fills its limit exactly. A new
            // row with a smaller body would need its own expected size.
            EXPECT_EQ(static_cast<int64_t>(response->body.size()), c.limit);
        } else {
            EXPECT_EQ(response->error, NetworkError::TooLarge) << response->errorText;
            // The message has to name the limit that was exceeded, in plain decimal, such as
            // 65536.
            EXPECT_NE(response->errorText.find(std::to_string(c.limit)), std::string::npos)
                << response->errorText;
            EXPECT_TRUE(response->body.empty());
        }
    }
}

// Once a chain of redirects has reached https it never goes back to plain http, however it began;
// the plain address is not even asked.
TEST_F(HttpClientTest, NoRedirectLeadsFromHttpsToPlainHttp)
{
    if (!network_test::SelfSignedTlsServer::available()) {
        GTEST_SKIP() << "the openssl tool is not installed";
    }
    const test_support::TempDir scratch("network-redirect");
    const std::filesystem::path folder = scratch.path();
    network_test::TrustedTlsServer tls;
    ASSERT_TRUE(tls.start(folder.string()));
    tls.setResponse("hello", "HTTP/1.0 200 OK", "over tls");
    tls.setRedirect("down", server.url("/plain"));
    tls.setRedirect("down-upper", "HTTP://127.0.0.1:" + std::to_string(server.port()) + "/plain");
    tls.setRedirect("stay", "/hello");
    server.setResponse("/plain", {.body = "plain text"});
    server.setResponse("/up", {.status = 302, .headers = {{"Location", tls.url("hello")}}});
    // Gives a chain of three addresses: http, then https, then http again. Judging by the first
    // address alone would let it through, so the rule must look at the hop being left.
    server.setResponse("/up-and-down", {.status = 302, .headers = {{"Location", tls.url("down")}}});

    // The last two rows keep the rule from being too strict: moving up from http to https, and
    // staying on https, must still work.
    const struct {
        const char* name;
        std::string url;
        const char* body;  // null: refused
    } cases[] = {
        {"https to http", tls.url("down"), nullptr},
        {"https to HTTP", tls.url("down-upper"), nullptr},
        {"http to https to http", server.url("/up-and-down"), nullptr},
        {"https to https", tls.url("stay"), "over tls"},
        {"http to https", server.url("/up"), "over tls"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto response = fetch(getRequest(c.url));
        ASSERT_TRUE(response) << "no callback";
        if (c.body) {
            EXPECT_TRUE(response->succeeded()) << response->errorText;
            EXPECT_EQ(response->bodyText(), c.body);
        } else {
            EXPECT_FALSE(response->completed);
            EXPECT_EQ(response->error, NetworkError::UnsupportedProtocol) << response->errorText;
        }
    }
    // Looked at after all rows, since three of the chains point at /plain. It has a normal answer
    // ready, so an empty log means the client stopped before asking, not that it asked and dropped
    // the reply.
    EXPECT_TRUE(server.requestsFor("/plain").empty());
    tls.stop();
}

TEST_F(HttpClientTest, ConcurrentRequestsEachGetTheirOwnResponse)
{
    constexpr int kRequests = 16;
    // The delay is 10 ms times (16 - i), so item 0 waits 160 ms and item 15 only 10 ms.
    for (int i = 0; i < kRequests; ++i) {
        // Later paths answer sooner, so the answers come back out of order.
        server.setResponse("/item/" + std::to_string(i),
                           {.body = "item " + std::to_string(i),
                            .delay = std::chrono::milliseconds(10 * (kRequests - i))});
    }
    // Needs no lock: the callbacks append while this thread pumps the queue, and this same thread
    // reads the vector afterwards.
    auto answered = std::make_shared<std::vector<HttpResponse>>();
    for (int i = 0; i < kRequests; ++i) {
        HttpRequest request = getRequest(server.url("/item/" + std::to_string(i)));
        request.tag = std::to_string(i);
        client.send(request, [answered](const HttpResponse& r) { answered->push_back(r); });
    }
    // Exact and not a race, because nothing has pumped the queue since the sends. An answer that
    // is already back still counts as pending until its callback is delivered.
    EXPECT_EQ(client.pendingCount(), static_cast<size_t>(kRequests));
    ASSERT_TRUE(pumpMainQueueUntil([&] { return answered->size() == kRequests; }));
    // Answers are matched by tag, since their position in the vector is the order of arrival. A
    // response mixed up with another request would pair, say, tag 3 with the text of item 7.
    for (const HttpResponse& response : *answered) {
        EXPECT_EQ(response.bodyText(), "item " + response.tag);
    }
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(HttpClientTest, CallbackRunsOnTheThreadThatDrainsTheQueue)
{
    server.setResponse("/thread", {.body = "ok"});
    // Atomic because the pump polls it as its stop condition. The thread id is written before the
    // flag is set and read after the drainer is joined, so it needs no protection of its own.
    std::atomic<bool> called{false};
    std::thread::id callbackThread;

    // Sent from one thread (as the log upload worker does), drained on another.
    std::thread sender([&] {
        client.send(getRequest(server.url("/thread")), [&](const HttpResponse&) {
            callbackThread = std::this_thread::get_id();
            called = true;
        });
    });
    // The sending thread has ended before draining starts, so the request must not depend on the
    // thread that made it.
    sender.join();
    std::thread::id drainThread;
    std::thread drainer([&] {
        drainThread = std::this_thread::get_id();
        pumpMainQueueUntil([&] { return called.load(); });
    });
    drainer.join();
    // Must come before the comparison: if the callback never ran, callbackThread is still the
    // default id and comparing it would say nothing about threads.
    ASSERT_TRUE(called);
    EXPECT_EQ(callbackThread, drainThread);
}

// Stopping a request, in each of the ways a caller can, either while the server is still
// holding it or after its answer already waits in the main queue: the callback never runs.
TEST_F(HttpClientTest, StoppedRequestsNeverCallBack)
{
    enum class Stop { Cancel, CancelAll, DestroyClient };
    enum class Moment { InFlight, AnswerQueued };
    const struct {
        Stop stop;
        Moment moment;
    } cases[] = {
        {Stop::Cancel, Moment::InFlight},        {Stop::Cancel, Moment::AnswerQueued},
        {Stop::CancelAll, Moment::InFlight},     {Stop::CancelAll, Moment::AnswerQueued},
        {Stop::DestroyClient, Moment::InFlight}, {Stop::DestroyClient, Moment::AnswerQueued},
    };
    server.setResponse("/held", {.behaviour = Behaviour::NeverRespond});
    server.setResponse("/quick", {.body = "quick"});
    int index = 0;
    for (const auto& c : cases) {
        // Failures name the row by its number from 0, so 3 means CancelAll with the answer already
        // queued.
        SCOPED_TRACE(index++);
        // Each row needs a client of its own because the DestroyClient rows use theirs up.
        auto owned = std::make_unique<HttpClient>();
        int calls = 0;
        const char* path = c.moment == Moment::InFlight ? "/held" : "/quick";
        // Earlier rows have already asked for the same path. Waiting for seen + 1 makes sure this
        // row's request has reached the server; waiting for 1 would return at once from the second
        // /held row on, and the stop might come before the request is out.
        const size_t seen = server.requestsFor(path).size();
        const auto id =
            owned->send(getRequest(server.url(path)), [&](const HttpResponse&) { ++calls; });
        if (c.moment == Moment::InFlight) {
            ASSERT_TRUE(server.waitForRequests(path, seen + 1));
        } else {
            // Waits for the answer to be queued without running it, which leaves the gap in which
            // the stop must still work. It relies on the queue being empty beforehand, which SetUp
            // and the drain in each row provide.
            ASSERT_TRUE(network_test::waitUntilQueued());
        }
        switch (c.stop) {
            case Stop::Cancel:
                owned->cancel(id);
                break;
            case Stop::CancelAll:
                owned->cancelAll();
                break;
            case Stop::DestroyClient:
                owned.reset();
                break;
        }
        if (owned) {
            EXPECT_EQ(owned->pendingCount(), 0u);
        }
        // A callback that escaped the stop would run here, so calls is read only after this.
        // Checking before the drain would pass even if the stop had done nothing.
        ASSERT_TRUE(network_test::drainMainQueue());
        EXPECT_EQ(calls, 0);
        if (owned) {
            // The client still works after a cancel.
            EXPECT_TRUE(fetch(getRequest(server.url("/quick")), *owned)
                            .value_or(HttpResponse{})
                            .succeeded());
        }
    }
}

TEST_F(HttpClientTest, ClientMayBeDestroyedInsideItsOwnCallback)
{
    server.setResponse("/a", {.body = "a"});
    server.setResponse("/b", {.behaviour = Behaviour::NeverRespond});
    auto owned = std::make_unique<HttpClient>();
    bool called = false;
    // Sent first and never answered, so it is still pending when the other callback destroys the
    // client. Its own callback reports a failure if it ever runs.
    owned->send(getRequest(server.url("/b")), [&](const HttpResponse&) { ADD_FAILURE(); });
    owned->send(getRequest(server.url("/a")), [&](const HttpResponse& response) {
        called = true;
        EXPECT_EQ(response.bodyText(), "a");
        // Comes last in the callback, after the response has been read. From here on the client is
        // gone while its own delivery code is still on the call stack, and that code must not
        // touch it again.
        owned.reset();
    });
    ASSERT_TRUE(pumpMainQueueUntil([&] { return called; }));
    EXPECT_EQ(owned, nullptr);
    // Gives anything the destroyed client left in the queue a chance to run, so a use of the dead
    // object would happen inside this test and not in a later one.
    EXPECT_TRUE(network_test::drainMainQueue());
}

TEST_F(HttpClientTest, CookiesSetByTheServerAreSentBack)
{
    const test_support::TempDir scratch("network-cookies");
    const std::filesystem::path jar = scratch / "cookies.txt";
    // Path=/ makes the cookie valid for /check as well as /login, and it is an attribute for the
    // client, so only session=abc123 is expected back. The cookie has no expiry, and the file must
    // keep it all the same for the later client.
    server.setResponse("/login",
                       {.body = "welcome", .headers = {{"Set-Cookie", "session=abc123; Path=/"}}});
    server.setResponse("/check", {.body = "checked"});

    const struct {
        const char* name;
        std::string file;
    } cases[] = {{"in memory", ""}, {"in a file", jar.string()}};
    for (const auto& c : cases) {
        // Created per row so that no cookie carries over from the row before. It is also gone when
        // the loop ends, so the file is complete by the time the later client opens it, even if it
        // is written on destruction.
        HttpClient cookieClient;
        cookieClient.enableCookies(c.file);
        const size_t before = server.requestsFor("/check").size();
        ASSERT_TRUE(fetch(getRequest(server.url("/login")), cookieClient)) << c.name;
        ASSERT_TRUE(fetch(getRequest(server.url("/check")), cookieClient)) << c.name;
        const auto checks = server.requestsFor("/check");
        ASSERT_EQ(checks.size(), before + 1) << c.name;
        EXPECT_EQ(checks.back().header("Cookie"), "session=abc123") << c.name;
    }

    // A later client using the same file starts with the cookie the first one saved.
    HttpClient later;
    // This client never visits /login, so the cookie it sends can have come from nowhere but the
    // file.
    later.enableCookies(jar.string());
    ASSERT_TRUE(fetch(getRequest(server.url("/check")), later));
    EXPECT_EQ(server.requestsFor("/check").back().header("Cookie"), "session=abc123");

    // Without cookies enabled nothing is sent.
    ASSERT_TRUE(fetch(getRequest(server.url("/login"))));
    // The fixture's client has just been offered the cookie by /login, so its absence here shows
    // that it was ignored and not merely never received.
    ASSERT_TRUE(fetch(getRequest(server.url("/check"))));
    EXPECT_EQ(server.requestsFor("/check").back().header("Cookie"), std::nullopt);
}

}  // namespace
