#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/network/network_error.hpp"

namespace engine {

class CurlWorker;

using DownloadId = uint64_t;

struct DownloadTask {
    DownloadId id = 0;
    std::string requestUrl;
    std::string storagePath;
    std::string identifier;  // the caller's label, handed back unchanged
};

struct DownloadError {
    DownloadTask task;
    NetworkError error = NetworkError::Other;
    long httpStatus = 0;  // the status that came back, 0 when no response arrived
    std::string message;  // readable: "HTTP status 404", or libcurl's account of the failure
};

// Downloads URLs to files, over libcurl, on its own worker thread (one curl multi handle runs
// every download of this downloader at once).
//
// A download is written to a temporary file next to its target ("<target>.part-<16 hex digits>")
// and renamed over the target only when the whole body arrived with a 2xx status (and passed
// the body check, when one is set), so a failed, refused or cancelled download never touches an
// earlier good file. The folder of the target must exist. A process that ends during a download
// leaves its temporary file behind; removeLeftovers() clears them.
//
// Callbacks run on the main thread through MainThreadQueue; the ones set when a result is
// delivered are used. Create, configure and destroy a downloader on the main thread; destroying
// it aborts its downloads, removes their temporary files and drops their callbacks.
// Transfers follow the same rules as HttpClient: TLS verified, http and https only, no redirect
// from https to plain http.
class Downloader {
public:
    using SuccessCallback = std::function<void(const DownloadTask&)>;
    using ErrorCallback = std::function<void(const DownloadError&)>;
    // Given the path of a complete download (its temporary file); true lets it replace the target.
    using BodyCheck = std::function<bool(const std::string& path)>;
    // Bytes written so far and the size announced by the server (-1 when it announced none).
    // Calls are throttled to at most one queued at a time; a successful download always reports
    // its final size before the success callback.
    using ProgressCallback =
        std::function<void(const DownloadTask&, int64_t bytesReceived, int64_t bytesExpected)>;

    Downloader();
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    void setOnSuccess(SuccessCallback callback);
    void setOnError(ErrorCallback callback);
    void setOnProgress(ProgressCallback callback);

    // Seconds; they apply to downloads started afterwards.
    // Time allowed to connect. Must be > 0. Default 10.
    void setConnectionTimeout(double seconds);
    // A download that receives no byte for this long fails. Must be > 0. Default 30.
    void setReadTimeout(double seconds);
    // Time allowed for a whole download; 0 (the default) sets no limit beyond the two above.
    void setTotalTimeout(double seconds);
    // A download whose average speed stays below `bytesPerSecond` for `seconds` on end fails with
    // TimedOut: it catches a server that drips its answer a byte now and then, which the read
    // timeout never sees. 0 and 0 (the default) turn the check off.
    void setLowSpeedLimit(long bytesPerSecond, long seconds);

    // Bytes. A download whose body grows past this fails with TooLarge as soon as it does, and
    // nothing of it is kept. 0 (the default) sets no limit. Applies to downloads started
    // afterwards.
    void setMaxBytes(int64_t bytes);
    // Runs on the main thread, for every complete download started afterwards, before it
    // replaces its target; false makes the download fail with BadResponse (the target is left as
    // it was and the temporary file removed). Empty (the default): every complete body is taken.
    void setBodyCheck(BodyCheck check);

    // Removes what interrupted downloads to `storagePath` left behind: its "<storagePath>.part-*"
    // files (exactly the names this class makes). Call it before downloading to that path again;
    // it would also remove the file of a download to that path still running. Returns the number
    // of files removed.
    static int removeLeftovers(const std::string& storagePath);

    // Starts downloading `url` to `storagePath`; exactly one of the success and error callbacks
    // follows, unless the download is cancelled.
    DownloadId download(const std::string& url, const std::string& storagePath,
                        const std::string& identifier = {});

    // Aborts a download: no callback follows and its temporary file is removed.
    void cancel(DownloadId id);
    void cancelAll();

    size_t pendingCount() const;

private:
    struct Book;

    std::shared_ptr<Book> m_book;
    std::unique_ptr<CurlWorker> m_worker;
    double m_connectTimeoutSeconds = 10.0;
    double m_readTimeoutSeconds = 30.0;
    double m_totalTimeoutSeconds = 0.0;
    long m_lowSpeedBytesPerSecond = 0;
    long m_lowSpeedSeconds = 0;
    int64_t m_maxBytes = 0;
    BodyCheck m_bodyCheck;
};

}  // namespace engine
