/*
 * Runs libcurl transfers on one background thread and reports each result through the transfer's
 * own hooks. Callers on other threads only add to two mutex-guarded containers and wake the loop;
 * run() swaps these out, starts the new transfers, drops the cancelled ones, lets libcurl move
 * data and collects what finished or stalled. The table of active transfers belongs to the worker
 * thread and needs no lock. Each handle gets its policy after the transfer's own setup, and each
 * submission is wrapped so that PendingTransfers counts it until it is delivered or dropped.
 */
#include "engine/network/curl_worker.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/base/assert.hpp"
#include "engine/base/main_thread_queue.hpp"
#include "engine/network/pending_transfers.hpp"

namespace engine {

namespace {

constexpr long kMaxRedirects = 10;
// Upper bound of one sleep in curl_multi_poll, milliseconds; submit and cancel wake it early.
// Shorter while a stall timeout is being watched, which bounds how late a stall is noticed.
constexpr int kPollMilliseconds = 1000;
constexpr int kStallPollMilliseconds = 100;

// Rounds up so that a tiny positive timeout cannot become 0, which libcurl takes as "use the
// default" or "no limit": 0.0004 s is 0.4 ms and yields 1.
long toMilliseconds(double seconds)
{
    return static_cast<long>(std::ceil(seconds * 1000.0));
}

void logWorkerFault(const char* where)
{
    std::fprintf(stderr, "network worker: unexpected failure in %s\n", where);
}

// Guards the path below, which one thread may set while a worker thread reads it for a new
// transfer.
std::mutex g_authorityMutex;
std::string g_authorityFile;

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        // The casts matter: tolower() is undefined for negative values, which a plain char above
        // 127 can be.
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

// Header lines end in CR LF, which isspace() also matches, so the line ending goes together with
// the padding.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// Counts a transfer in PendingTransfers from its submission until its result is posted to the
// main thread (deliver) or it is dropped (abandon, or destroyed unstarted at shutdown).
class CountedTransfer : public CurlTransfer {
public:
    explicit CountedTransfer(std::unique_ptr<CurlTransfer> inner) : m_inner(std::move(inner))
    {
        PendingTransfers::begin();
    }
    ~CountedTransfer() override { done(); }

    CurlLimits limits() const override { return m_inner->limits(); }
    const std::string& url() const override { return m_inner->url(); }
    bool setUp(CURL* easy, CurlWorker& worker) override { return m_inner->setUp(easy, worker); }
    void startFailed(const char* reason) override { m_inner->startFailed(reason); }
    void finished(CURL* easy, CURLcode result, const char* reason) override
    {
        m_inner->finished(easy, result, reason);
    }
    void deliver() override
    {
        // Posts the result before the count drops, so the count cannot reach zero while this
        // result is still on its way to the queue.
        m_inner->deliver();
        done();
    }
    void abandon() override
    {
        m_inner->abandon();
        done();
    }

private:
    // Reached from deliver(), abandon() and the destructor; the flag keeps the one begin() matched
    // by exactly one end().
    void done()
    {
        if (!m_done) {
            m_done = true;
            PendingTransfers::end();
        }
    }

    std::unique_ptr<CurlTransfer> m_inner;
    bool m_done = false;
};

}  // namespace

void ensureCurlGlobalInit()
{
    static std::once_flag once;
    // Callers that arrive while the first is still initializing wait here until it is done, so
    // none goes on to use libcurl too early.
    std::call_once(once, [] {
        const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
        ENGINE_ASSERT(code == CURLE_OK, "curl_global_init failed");
    });
}

void setCertificateAuthorityFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_authorityMutex);
    g_authorityFile = path;
}

bool isHttpsUrl(std::string_view url)
{
    return startsWithNoCase(url, "https://");
}

bool isDowngradeRedirect(CURL* easy, std::string_view headerLine)
{
    if (!startsWithNoCase(headerLine, "location:")) {
        return false;
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // Location can also come with other statuses, such as 201, where it is no redirect to follow.
    if (status < 300 || status > 399) {
        return false;
    }
    // The effective URL is the one this response answers, the current hop of the chain. A
    // relative or scheme-relative location keeps its scheme.
    char* current = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &current) != CURLE_OK || !current ||
        !isHttpsUrl(current)) {
        return false;
    }
    // The nine characters of "location:" are cut off first, then the padding, so that the scheme
    // is at the start of what is compared.
    return startsWithNoCase(trimmed(headerLine.substr(9)), "http://");
}

std::string describeTooLarge(int64_t limit)
{
    return "the body is larger than the limit of " + std::to_string(limit) + " bytes";
}

void applyTransferPolicy(CURL* easy, const CurlLimits& limits, const std::string& url)
{
    ENGINE_ASSERT(limits.connectSeconds > 0.0, "a transfer needs a connect timeout");
    ENGINE_ASSERT(limits.totalSeconds > 0.0 || limits.stallSeconds > 0.0,
                  "a transfer needs a total or a stall timeout");
    ENGINE_ASSERT((limits.lowSpeedBytesPerSecond > 0) == (limits.lowSpeedSeconds > 0),
                  "a low-speed limit needs both a rate and a time");
    ENGINE_ASSERT(limits.maxBodyBytes >= 0, "a size limit cannot be negative");

    // Peer verification checks the certificate chain and host verification the name in it; without
    // the second, a valid certificate for another host would pass.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    {
        std::lock_guard<std::mutex> lock(g_authorityMutex);
        if (!g_authorityFile.empty()) {
            // libcurl copies the string, so the lock need not be held beyond this call.
            curl_easy_setopt(easy, CURLOPT_CAINFO, g_authorityFile.c_str());
        }
    }
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, isHttpsUrl(url) ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Worker threads must not receive signals (libcurl otherwise uses SIGALRM for DNS timeouts).
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);

    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, toMilliseconds(limits.connectSeconds));
    // A transfer without a total timeout is still bounded, because the second assertion above then
    // requires a stall timeout.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                     limits.totalSeconds > 0.0 ? toMilliseconds(limits.totalSeconds) : 0L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    // Refuses at once an answer that announces a larger body; the transfers count what arrives
    // as well, for answers that announce no size or lie about it.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
}

NetworkError classifyCurlResult(CURLcode result)
{
    switch (result) {
        case CURLE_OK:
            return NetworkError::None;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return NetworkError::CouldNotResolve;
        case CURLE_COULDNT_CONNECT:
            return NetworkError::CouldNotConnect;
        // endStalled() passes this code too, so a stall and a libcurl timeout look the same to the
        // caller apart from the message.
        case CURLE_OPERATION_TIMEDOUT:
            return NetworkError::TimedOut;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return NetworkError::Tls;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return NetworkError::UnsupportedProtocol;
        case CURLE_TOO_MANY_REDIRECTS:
            return NetworkError::TooManyRedirects;
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
            return NetworkError::ConnectionLost;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_BAD_CONTENT_ENCODING:
            return NetworkError::BadResponse;
        // libcurl also reports this when a write or header callback stops the transfer on purpose,
        // so a transfer must look at its own flags before it relies on this mapping.
        case CURLE_WRITE_ERROR:
            return NetworkError::FileError;
        case CURLE_FILESIZE_EXCEEDED:
            return NetworkError::TooLarge;
        default:
            return NetworkError::Other;
    }
}

std::string describeFailure(CURLcode result, const char* reason, const char* errorBuffer)
{
    if (reason) {
        return reason;
    }
    // libcurl does not write a detailed message for every error, so an empty buffer falls through
    // to the generic text.
    if (errorBuffer && errorBuffer[0] != '\0') {
        return errorBuffer;
    }
    return curl_easy_strerror(result);
}

CurlWorker::CurlWorker()
{
    ensureCurlGlobalInit();
    // Made now so that it outlives this worker's deliveries at exit, whatever the order in which
    // statics were first used.
    MainThreadQueue::getInstance();
    m_multi = curl_multi_init();
    ENGINE_ASSERT(m_multi != nullptr, "curl_multi_init failed");
    // Started last, because run() uses the multi handle and the members at once.
    m_thread = std::thread([this] { run(); });
}

CurlWorker::~CurlWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The order is fixed: set the flag, wake the thread, and join it before the multi handle
        // is freed. run() detaches the remaining handles on its way out, so the share is no longer
        // in use when it is freed last.
        m_stopping = true;
    }
    curl_multi_wakeup(m_multi);
    m_thread.join();
    curl_multi_cleanup(m_multi);
    if (m_share) {
        curl_share_cleanup(m_share);
    }
}

void CurlWorker::submit(uint64_t id, std::unique_ptr<CurlTransfer> transfer)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The wrapper is made here, on the caller's thread, so the transfer is already counted
        // when submit() returns.
        m_incoming.emplace_back(id, std::make_unique<CountedTransfer>(std::move(transfer)));
    }
    // Woken after the mutex is released, so the worker does not wake up only to wait for it.
    // Without the wake-up a new transfer could sit for up to a second.
    curl_multi_wakeup(m_multi);
}

void CurlWorker::cancel(uint64_t id)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Remembered for one pass of the loop only, so a cancel has to come after the submit it
        // refers to.
        m_cancelled.insert(id);
    }
    curl_multi_wakeup(m_multi);
}

CURLSH* CurlWorker::cookieShare()
{
    if (!m_share) {
        // Only this worker's thread uses the share, so it needs no lock callbacks.
        m_share = curl_share_init();
        if (m_share) {
            curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        }
    }
    return m_share;
}

void CurlWorker::run()
{
    for (;;) {
        std::vector<std::pair<uint64_t, std::unique_ptr<CurlTransfer>>> incoming;
        std::unordered_set<uint64_t> cancelled;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping) {
                // Leaves before the swap, so what still waits in m_incoming is picked up by the
                // shutdown code after the loop.
                break;
            }
            // Swapping keeps the lock short and lets the transfers' hooks run without it, so a
            // hook that calls submit() does not deadlock.
            incoming.swap(m_incoming);
            cancelled.swap(m_cancelled);
        }
        try {
            // Transfers that were submitted and cancelled since the last pass are dropped here
            // without getting a handle; the loop after it then ends those already running.
            startIncoming(incoming, cancelled);
            for (uint64_t id : cancelled) {
                abandon(id);
            }
            int running = 0;
            curl_multi_perform(m_multi, &running);
            collectFinished();
            endStalled();
        } catch (...) {
            logWorkerFault("the transfer loop");
        }
        // A silent connection causes no socket event, so the stall watch depends on this timeout
        // to come round again.
        curl_multi_poll(m_multi, nullptr, 0,
                        watchesStalls() ? kStallPollMilliseconds : kPollMilliseconds, nullptr);
    }

    std::vector<std::pair<uint64_t, std::unique_ptr<CurlTransfer>>> incoming;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        incoming.swap(m_incoming);
    }
    for (auto& entry : incoming) {
        entry.second->abandon();
    }
    abandonAll();
}

void CurlWorker::startIncoming(
    std::vector<std::pair<uint64_t, std::unique_ptr<CurlTransfer>>>& incoming,
    const std::unordered_set<uint64_t>& cancelled)
{
    for (auto& [id, transfer] : incoming) {
        if (cancelled.count(id)) {
            transfer->abandon();
            continue;
        }
        CURL* easy = curl_easy_init();
        if (!easy) {
            transfer->startFailed("could not create a transfer handle");
            transfer->deliver();
            continue;
        }
        if (!transfer->setUp(easy, *this)) {
            curl_easy_cleanup(easy);
            transfer->deliver();
            continue;
        }
        // Comes after setUp() so that it overrides options the transfer has set itself.
        applyTransferPolicy(easy, transfer->limits(), transfer->url());
        if (curl_multi_add_handle(m_multi, easy) != CURLM_OK) {
            curl_easy_cleanup(easy);
            transfer->startFailed("could not start the transfer");
            transfer->deliver();
            continue;
        }
        const double stallSeconds = transfer->limits().stallSeconds;
        m_idByHandle[easy] = id;
        // The -1 cannot equal a real byte count, so the first look in endStalled() records a time
        // instead of measuring from an unset one.
        m_active[id] = Active{easy, std::move(transfer), stallSeconds, -1, {}};
    }
}

void CurlWorker::collectFinished()
{
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        auto handle = m_idByHandle.find(message->easy_handle);
        if (handle == m_idByHandle.end()) {
            continue;
        }
        // Both arguments go by value: finish() erases the map entry and removes the handle, after
        // which `handle` and `message` must not be read.
        finish(handle->second, message->data.result);
    }
}

// The id must be active, as it is not checked: collectFinished() gets it from m_idByHandle and
// endStalled() from m_active itself.
void CurlWorker::finish(uint64_t id, CURLcode result, const char* reason)
{
    auto active = m_active.find(id);
    CURL* easy = active->second.easy;
    std::unique_ptr<CurlTransfer> transfer = std::move(active->second.transfer);
    m_idByHandle.erase(easy);
    m_active.erase(active);

    // Needs the handle alive to read the status and sizes from it, so the cleanup waits until
    // after this call.
    transfer->finished(easy, result, reason);
    curl_multi_remove_handle(m_multi, easy);
    curl_easy_cleanup(easy);
    transfer->deliver();
}

void CurlWorker::endStalled()
{
    const auto now = std::chrono::steady_clock::now();
    std::vector<uint64_t> stalled;
    for (auto& [id, active] : m_active) {
        if (active.stallSeconds <= 0.0) {
            continue;
        }
        // The connect timeout covers the time before the request could be sent.
        curl_off_t connected = 0;
        curl_easy_getinfo(active.easy, CURLINFO_PRETRANSFER_TIME_T, &connected);
        if (connected <= 0) {
            continue;
        }
        curl_off_t down = 0;
        curl_off_t up = 0;
        curl_easy_getinfo(active.easy, CURLINFO_SIZE_DOWNLOAD_T, &down);
        curl_easy_getinfo(active.easy, CURLINFO_SIZE_UPLOAD_T, &up);
        // Any change in the total restarts the clock. With a stall time of 30 s, a transfer at
        // 5000 bytes since second 12 is ended at the first look from second 42 on.
        if (down + up != active.lastBytes) {
            active.lastBytes = down + up;
            active.lastChange = now;
        } else if (std::chrono::duration<double>(now - active.lastChange).count() >=
                   active.stallSeconds) {
            // Only noted here, because finish() erases from m_active and would invalidate this
            // loop.
            stalled.push_back(id);
        }
    }
    for (uint64_t id : stalled) {
        finish(id, CURLE_OPERATION_TIMEDOUT, "no data received within the read timeout");
    }
}

bool CurlWorker::watchesStalls() const
{
    for (const auto& entry : m_active) {
        if (entry.second.stallSeconds > 0.0) {
            return true;
        }
    }
    return false;
}

void CurlWorker::abandon(uint64_t id)
{
    // The id may belong to a transfer that has finished or was dropped before it started, and then
    // there is nothing to do.
    auto active = m_active.find(id);
    if (active == m_active.end()) {
        return;
    }
    CURL* easy = active->second.easy;
    std::unique_ptr<CurlTransfer> transfer = std::move(active->second.transfer);
    m_idByHandle.erase(easy);
    m_active.erase(active);
    curl_multi_remove_handle(m_multi, easy);
    // Freed before the transfer is, since the handle can hold callback pointers into it.
    curl_easy_cleanup(easy);
    transfer->abandon();
}

void CurlWorker::abandonAll()
{
    // abandon() erases the entry, so the first one is looked up afresh each round.
    while (!m_active.empty()) {
        abandon(m_active.begin()->first);
    }
}

}  // namespace engine
