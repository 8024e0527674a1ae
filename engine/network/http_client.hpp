#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/network/http_request.hpp"
#include "engine/network/http_response.hpp"

namespace engine {

class CurlWorker;

using HttpRequestId = uint64_t;
using HttpCallback = std::function<void(const HttpResponse&)>;

// Asynchronous HTTP over libcurl.
//
// Threads: each client owns one worker thread that drives all of its transfers at once through
// a curl multi handle; nothing blocks the caller. Every callback runs on the main thread, posted
// through MainThreadQueue, so it may touch the scene graph and the game's state freely.
//
// Security: TLS peers and host names are always verified, and only http and https are fetched,
// redirects included (at most 10 hops); no redirect leads from https to plain http. There is no
// switch to turn any of that off.
//
// Memory: a response body is kept whole, so every request carries a size limit
// (HttpRequest::maxBodyBytes, 8 MiB by default); a larger body fails with TooLarge.
//
// Lifetime: create and destroy a client on the main thread. Destroying it aborts the transfers
// in flight, and no callback of a destroyed client ever runs, not even one already queued.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The process-wide client of the game, made on first use.
    static HttpClient& getInstance();

    // Any thread. Starts the request and returns at once; `callback` (may be empty) later runs on
    // the main thread with the response, exactly once unless the request is cancelled first.
    // Timeouts must be positive.
    HttpRequestId send(HttpRequest request, HttpCallback callback);

    // Any thread. Aborts the request; its callback does not run once this returns, unless it is
    // already running. Unknown or finished ids are ignored.
    void cancel(HttpRequestId id);
    void cancelAll();

    // Requests sent whose callback has neither run nor been cancelled.
    size_t pendingCount() const;

    // Turns on cookies for every later request of this client: cookies set by a server are sent
    // back to it. With an empty path they live in memory only; otherwise they are loaded from
    // that file when the next request starts and written back to it after every transfer.
    void enableCookies(const std::string& cookieFilePath = {});

private:
    struct Book;

    std::shared_ptr<Book> m_book;  // shared with queued deliveries, which hold it weakly
    std::unique_ptr<CurlWorker> m_worker;
};

}  // namespace engine
