#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

// A small HTTP/1.1 server for the network and end-to-end tests: it listens on 127.0.0.1 on a port
// the system picks, answers each path with a canned response, one thread per connection, one
// request per connection. Every wait inside it is bounded, and stop() ends all of them at once.
namespace network_test {

struct CannedResponse {
    enum class Behaviour {
        Respond,
        NeverRespond,      // reads the request, then holds the connection open without a word
        CloseImmediately,  // reads the request, then closes the connection without a word
        // Sends the head (no Content-Length unless announcedLength says one) and then `body`
        // (64 KiB of filler when empty) over and over, until the client goes away, stop(), or
        // the server's own bounds (1 GiB, 20 s).
        EndlessBody,
    };

    Behaviour behaviour = Behaviour::Respond;
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds delay{0};  // before the response starts
    // The body goes out in this many parts with a pause between them (for progress reports).
    int bodyPieces = 1;
    std::chrono::milliseconds pauseBetweenPieces{0};
    // Content-Length to announce instead of the body's size: announcing more than is sent makes
    // a transfer that ends early.
    std::optional<size_t> announcedLength;
    // After the body, keep the connection open without sending more (until stop()).
    bool holdAfterBody = false;
};

struct ReceivedRequest {
    std::string method;
    std::string target;  // as sent: path and query
    std::string path;    // without the query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // First header of that name, regardless of case.
    std::optional<std::string> header(std::string_view name) const;
};

class LocalHttpServer {
public:
    LocalHttpServer() = default;
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Binds 127.0.0.1 on an ephemeral port and starts accepting; false when that fails.
    [[nodiscard]] bool start();
    // Closes the listener and every connection, and joins all threads.
    void stop();

    uint16_t port() const { return m_port; }
    // "http://127.0.0.1:<port><path>"
    std::string url(std::string_view path) const;

    // Paths without a response answer 404 "not found".
    void setResponse(const std::string& path, CannedResponse response);

    std::vector<ReceivedRequest> requests() const;
    std::vector<ReceivedRequest> requestsFor(std::string_view path) const;
    // Waits until `count` requests for `path` have been read in full, at most `bound`.
    bool waitForRequests(std::string_view path, size_t count,
                         std::chrono::milliseconds bound = std::chrono::seconds(5)) const;

private:
    void acceptLoop();
    void serve(int client);
    // The request the client sends: its head, then a body of Content-Length bytes; nothing
    // when it is malformed, too large or too slow, or the server stops meanwhile.
    std::optional<ReceivedRequest> readRequest(int client) const;
    // The canned response for the request's path (or "*"), 404 when none; the request is kept.
    CannedResponse respondTo(const ReceivedRequest& request);
    void sendResponse(int client, const ReceivedRequest& request,
                      const CannedResponse& response) const;
    // Sleeps up to `duration`; false when stop() interrupted it.
    bool pause(std::chrono::milliseconds duration) const;
    bool sendAll(int client, std::string_view data) const;
    void sendEndlessly(int client, const std::string& piece) const;

    int m_listener = -1;
    int m_wakeRead = -1;  // readable once stop() has begun
    int m_wakeWrite = -1;
    uint16_t m_port = 0;
    std::thread m_acceptThread;

    mutable std::mutex m_mutex;
    std::map<std::string, CannedResponse> m_responses;
    std::vector<ReceivedRequest> m_requests;
    std::vector<std::thread> m_connections;
};

// A 127.0.0.1 port on which nothing listens (bound once and released), for refused connections.
uint16_t closedLocalPort();

// A 127.0.0.1 listener that never accepts and whose backlog is already full, so that a new
// connection attempt gets no answer at all and runs into its connect timeout.
class StalledListener {
public:
    StalledListener() = default;
    ~StalledListener();
    StalledListener(const StalledListener&) = delete;
    StalledListener& operator=(const StalledListener&) = delete;

    [[nodiscard]] bool start();
    uint16_t port() const { return m_port; }
    std::string url(std::string_view path) const;

private:
    int m_listener = -1;
    std::vector<int> m_fillers;
    uint16_t m_port = 0;
};

}  // namespace network_test
