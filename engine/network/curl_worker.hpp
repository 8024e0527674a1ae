#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/network/curl_transfer.hpp"
#include "engine/network/network_error.hpp"

namespace engine {

// Calls curl_global_init once per process (thread-safe); curl_global_cleanup is left to exit.
void ensureCurlGlobalInit();

// The options every transfer gets, set last so that nothing can override them: TLS peer and
// host verification on, http and https only (redirects too, at most 10; from an https `url`,
// https only), no signals, timeouts, the low-speed check and the size limit. The stall timeout
// is not a libcurl option: the worker watches it (see CurlWorker).
void applyTransferPolicy(CURL* easy, const CurlLimits& limits, const std::string& url);

// Process-wide: the file of certificate authorities that TLS peers are verified against, for
// transfers started afterwards. Empty (the default) means the system's store. Any thread.
void setCertificateAuthorityFile(const std::string& path);

// Whether a URL's scheme is https, regardless of case.
bool isHttpsUrl(std::string_view url);

// For header callbacks, given each header line as it arrives: true when the line is the
// Location of a redirect from an https URL to a plain http one. libcurl would follow it when
// the chain began on http (only a chain that begins on https is held to https by the policy),
// so the callback must stop the transfer and report kRefusedRedirectMessage.
bool isDowngradeRedirect(CURL* easy, std::string_view headerLine);
inline constexpr const char* kRefusedRedirectMessage =
    "refused a redirect from https to plain http";

// "the body is larger than the limit of <limit> bytes"
std::string describeTooLarge(int64_t limit);

// What a finished handle's result means for the caller (CURLE_OK is None).
NetworkError classifyCurlResult(CURLcode result);

// Readable account of a failed transfer: the worker's `reason` when it has one, else libcurl's
// detailed message from the handle's error buffer, else the generic text of the code.
std::string describeFailure(CURLcode result, const char* reason, const char* errorBuffer);

// One thread running a curl multi handle: every submitted transfer proceeds at once, and the
// thread sleeps in curl_multi_poll until a socket is ready, a timer is due or it is woken by
// submit/cancel. Used by HttpClient and Downloader, each owning one.
//
// The worker also watches stall timeouts itself: libcurl's low-speed check averages over a
// window of several seconds, so after a burst of data it notices silence late.
class CurlWorker {
public:
    CurlWorker();
    // Abandons every transfer still running or waiting, then joins the thread. A handle whose
    // host name is still being resolved can hold this up until the resolver returns.
    ~CurlWorker();
    CurlWorker(const CurlWorker&) = delete;
    CurlWorker& operator=(const CurlWorker&) = delete;

    // Any thread. `id` must be unique for this worker.
    void submit(uint64_t id, std::unique_ptr<CurlTransfer> transfer);
    // Any thread. The transfer is abandoned at the worker's next wake-up; unknown ids are ignored.
    void cancel(uint64_t id);

    // Worker thread only: a share handle holding one cookie jar for the transfers that use it.
    CURLSH* cookieShare();

private:
    struct Active {
        CURL* easy = nullptr;
        std::unique_ptr<CurlTransfer> transfer;
        // Stall watch: bytes moved (both ways) when last seen to change, and when that was.
        double stallSeconds = 0.0;
        curl_off_t lastBytes = -1;
        std::chrono::steady_clock::time_point lastChange;
    };

    void run();
    void startIncoming(std::vector<std::pair<uint64_t, std::unique_ptr<CurlTransfer>>>& incoming,
                       const std::unordered_set<uint64_t>& cancelled);
    void collectFinished();
    // Ends the transfers that moved no byte for their stall time since they connected.
    void endStalled();
    void finish(uint64_t id, CURLcode result, const char* reason = nullptr);
    bool watchesStalls() const;
    void abandon(uint64_t id);
    void abandonAll();

    CURLM* m_multi = nullptr;
    CURLSH* m_share = nullptr;  // made on first use, worker thread only

    std::mutex m_mutex;  // guards the three fields below
    bool m_stopping = false;
    std::vector<std::pair<uint64_t, std::unique_ptr<CurlTransfer>>> m_incoming;
    std::unordered_set<uint64_t> m_cancelled;

    std::unordered_map<uint64_t, Active> m_active;  // worker thread only
    std::unordered_map<CURL*, uint64_t> m_idByHandle;
    std::thread m_thread;
};

}  // namespace engine
