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
// A download is written to a temporary file next to its target ("<target>.part-<random>") and
// renamed over the target only when the whole body arrived with a 2xx status, so a failed or
// cancelled download never touches an earlier good file. The folder of the target must exist.
//
// Callbacks run on the main thread through MainThreadQueue; the ones set when a result is
// delivered are used. Create, configure and destroy a downloader on the main thread; destroying
// it aborts its downloads, removes their temporary files and drops their callbacks.
// Transfers follow the same rules as HttpClient: TLS verified, http and https only.
class Downloader {
public:
    using SuccessCallback = std::function<void(const DownloadTask&)>;
    using ErrorCallback = std::function<void(const DownloadError&)>;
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
};

}  // namespace engine
