#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <string>

namespace engine {

class CurlWorker;

// What one transfer may take. A transfer must have a connect timeout and a total or a stall
// timeout, so that none can hang forever; 0 means "no such limit" everywhere.
struct CurlLimits {
    double connectSeconds = 0.0;
    double totalSeconds = 0.0;
    double stallSeconds = 0.0;  // fail when no byte arrives for this long
    // Fail when fewer than lowSpeedBytesPerSecond arrive per second, on average, for
    // lowSpeedSeconds on end (libcurl's low-speed check). Both or neither.
    long lowSpeedBytesPerSecond = 0;
    long lowSpeedSeconds = 0;
    // The largest body accepted, bytes, counted as the caller receives it (after decoding).
    int64_t maxBodyBytes = 0;
};

// One transfer driven by a CurlWorker, which owns it from submit() on. Every method runs on the
// worker thread, and none may throw. Exactly one of these sequences happens:
//   setUp -> true  -> (transfer runs) -> finished -> deliver
//   setUp -> false -> deliver                      (the transfer recorded why it could not start)
//   startFailed -> deliver                         (the worker could not make a handle)
//   [setUp ->] abandon                             (cancelled, or the worker is shutting down)
class CurlTransfer {
public:
    virtual ~CurlTransfer() = default;

    virtual CurlLimits limits() const = 0;
    // The URL the transfer starts from; redirects from an https one stay on https.
    virtual const std::string& url() const = 0;
    // Sets this transfer's own options (URL, method, body, callbacks) on a fresh handle. The
    // worker applies its transfer policy afterwards, so nothing set here can weaken it.
    virtual bool setUp(CURL* easy, CurlWorker& worker) = 0;
    virtual void startFailed(const char* reason) = 0;
    // The handle is done; read what it got. `reason` is the worker's own account of a failure
    // it decided (a stall), else null and libcurl's applies. The worker cleans the handle up
    // next (which writes a cookie jar) and then calls deliver().
    virtual void finished(CURL* easy, CURLcode result, const char* reason) = 0;
    // Hands the result on, normally by posting to the main thread.
    virtual void deliver() = 0;
    virtual void abandon() {}
};

}  // namespace engine
