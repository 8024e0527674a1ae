#include "engine/network/downloader.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <unordered_map>

#include "engine/base/assert.hpp"
#include "engine/base/main_thread_queue.hpp"
#include "engine/network/curl_worker.hpp"

namespace engine {

struct Downloader::Book {
    struct Entry {
        DownloadTask task;
        int64_t lastReportedBytes = -1;
    };

    mutable std::mutex mutex;
    bool alive = true;  // false once the downloader is destroyed
    DownloadId nextId = 1;
    std::unordered_map<DownloadId, Entry> pending;
    SuccessCallback onSuccess;
    ErrorCallback onError;
    ProgressCallback onProgress;
};

namespace {

// What a finished download tells the main thread.
struct DownloadOutcome {
    bool succeeded = false;
    NetworkError error = NetworkError::None;
    long httpStatus = 0;
    std::string message;
    int64_t bytes = 0;
};

std::string describeErrno(const char* what, const std::string& path, int error)
{
    return std::string(what) + " " + path + ": " + std::strerror(error);
}

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Makes the rename itself durable, so a crash right after success cannot bring back the old file.
void syncFolderOf(const std::string& path)
{
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool isSuccessStatus(long status)
{
    return status >= 200 && status <= 299;
}

class DownloadTransfer final : public CurlTransfer {
public:
    using Completion = std::function<void(DownloadOutcome&&)>;
    // Received and expected (-1 unknown) bytes; called on the worker thread.
    using Progress = std::function<void(int64_t, int64_t)>;

    DownloadTransfer(std::string url, std::string storagePath, CurlTimeouts timeouts,
                     Completion completion, Progress progress)
        : m_url(std::move(url)),
          m_storagePath(std::move(storagePath)),
          m_timeouts(timeouts),
          m_completion(std::move(completion)),
          m_progress(std::move(progress))
    {}

    ~DownloadTransfer() override { discardTemporary(); }

    CurlTimeouts timeouts() const override { return m_timeouts; }

    bool setUp(CURL* easy, CurlWorker&) override
    {
        if (!createTemporary()) {
            return false;
        }
        m_easy = easy;
        m_errorBuffer[0] = '\0';
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
        curl_easy_setopt(easy, CURLOPT_URL, m_url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "plimbo-engine");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &DownloadTransfer::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &DownloadTransfer::onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        return true;
    }

    void startFailed(const char* reason) override
    {
        m_outcome.error = NetworkError::Other;
        m_outcome.message = reason;
    }

    void finished(CURL* easy, CURLcode result, const char* reason) override
    {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        m_outcome.httpStatus = status;
        m_outcome.bytes = m_bytesWritten;
        m_easy = nullptr;

        if (m_rejectedStatus || (result == CURLE_OK && !isSuccessStatus(status))) {
            m_outcome.error = NetworkError::HttpStatus;
            m_outcome.message = "HTTP status " + std::to_string(status);
        } else if (m_writeErrno != 0) {
            m_outcome.error = NetworkError::FileError;
            m_outcome.message = describeErrno("cannot write", m_temporaryPath, m_writeErrno);
        } else if (result != CURLE_OK) {
            m_outcome.error = classifyCurlResult(result);
            m_outcome.message = describeFailure(result, reason, m_errorBuffer);
        } else {
            commit();
        }
        discardTemporary();
    }

    void deliver() override
    {
        if (m_completion) {
            m_completion(std::move(m_outcome));
        }
    }

    void abandon() override { discardTemporary(); }

private:
    bool createTemporary()
    {
        thread_local std::mt19937_64 generator{std::random_device{}()};
        for (int attempt = 0; attempt < 8; ++attempt) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, ".part-%016llx",
                          static_cast<unsigned long long>(generator()));
            std::string path = m_storagePath + suffix;
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                m_fd = fd;
                m_temporaryPath = std::move(path);
                return true;
            }
            if (errno != EEXIST) {
                m_outcome.error = NetworkError::FileError;
                m_outcome.message = describeErrno("cannot create", path, errno);
                return false;
            }
        }
        m_outcome.error = NetworkError::FileError;
        m_outcome.message = "cannot find a free temporary name next to " + m_storagePath;
        return false;
    }

    void commit()
    {
        const int fd = std::exchange(m_fd, -1);
        if (::fsync(fd) != 0 || ::close(fd) != 0) {
            m_outcome.error = NetworkError::FileError;
            m_outcome.message = describeErrno("cannot write", m_temporaryPath, errno);
            return;
        }
        if (std::rename(m_temporaryPath.c_str(), m_storagePath.c_str()) != 0) {
            m_outcome.error = NetworkError::FileError;
            m_outcome.message = describeErrno("cannot replace", m_storagePath, errno);
            return;
        }
        m_temporaryPath.clear();
        syncFolderOf(m_storagePath);
        m_outcome.succeeded = true;
    }

    void discardTemporary()
    {
        if (m_fd >= 0) {
            ::close(std::exchange(m_fd, -1));
        }
        if (!m_temporaryPath.empty()) {
            ::unlink(m_temporaryPath.c_str());
            m_temporaryPath.clear();
        }
    }

    bool currentStatusIsSuccess() const
    {
        long status = 0;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        return isSuccessStatus(status);
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user) noexcept
    {
        auto* self = static_cast<DownloadTransfer*>(user);
        const size_t bytes = size * count;
        if (!self->currentStatusIsSuccess()) {
            // An error page is not the file; stop reading it.
            self->m_rejectedStatus = true;
            return 0;
        }
        if (!writeAll(self->m_fd, data, bytes)) {
            self->m_writeErrno = errno != 0 ? errno : EIO;
            return 0;
        }
        self->m_bytesWritten += static_cast<int64_t>(bytes);
        return bytes;
    }

    static int onProgress(void* user, curl_off_t expected, curl_off_t, curl_off_t,
                          curl_off_t) noexcept
    {
        auto* self = static_cast<DownloadTransfer*>(user);
        if (self->m_bytesWritten == self->m_lastProgressBytes || !self->m_progress ||
            !self->currentStatusIsSuccess()) {
            return 0;
        }
        self->m_lastProgressBytes = self->m_bytesWritten;
        try {
            self->m_progress(self->m_bytesWritten, expected > 0 ? expected : -1);
        } catch (...) {
            // Progress is advisory; losing one report is harmless.
        }
        return 0;
    }

    std::string m_url;
    std::string m_storagePath;
    CurlTimeouts m_timeouts;
    Completion m_completion;
    Progress m_progress;
    DownloadOutcome m_outcome;

    CURL* m_easy = nullptr;  // while running, for the status in the callbacks
    int m_fd = -1;
    std::string m_temporaryPath;  // empty once renamed or removed
    int64_t m_bytesWritten = 0;
    int64_t m_lastProgressBytes = 0;
    int m_writeErrno = 0;
    bool m_rejectedStatus = false;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
};

}  // namespace

Downloader::Downloader()
    : m_book(std::make_shared<Book>()), m_worker(std::make_unique<CurlWorker>())
{}

Downloader::~Downloader()
{
    m_worker.reset();  // abandons the downloads and removes their temporary files
    {
        std::lock_guard<std::mutex> lock(m_book->mutex);
        m_book->alive = false;
        m_book->pending.clear();
    }
    m_book.reset();
}

void Downloader::setOnSuccess(SuccessCallback callback)
{
    std::lock_guard<std::mutex> lock(m_book->mutex);
    m_book->onSuccess = std::move(callback);
}

void Downloader::setOnError(ErrorCallback callback)
{
    std::lock_guard<std::mutex> lock(m_book->mutex);
    m_book->onError = std::move(callback);
}

void Downloader::setOnProgress(ProgressCallback callback)
{
    std::lock_guard<std::mutex> lock(m_book->mutex);
    m_book->onProgress = std::move(callback);
}

void Downloader::setConnectionTimeout(double seconds)
{
    ENGINE_ASSERT(seconds > 0.0, "connection timeout must be positive");
    m_connectTimeoutSeconds = seconds;
}

void Downloader::setReadTimeout(double seconds)
{
    ENGINE_ASSERT(seconds > 0.0, "read timeout must be positive");
    m_readTimeoutSeconds = seconds;
}

void Downloader::setTotalTimeout(double seconds)
{
    ENGINE_ASSERT(seconds >= 0.0, "total timeout must not be negative");
    m_totalTimeoutSeconds = seconds;
}

DownloadId Downloader::download(const std::string& url, const std::string& storagePath,
                                const std::string& identifier)
{
    std::lock_guard<std::mutex> lock(m_book->mutex);
    const DownloadId id = m_book->nextId++;
    m_book->pending.emplace(id, Book::Entry{DownloadTask{id, url, storagePath, identifier}});

    std::weak_ptr<Book> weakBook = m_book;
    // At most one progress report waits in the main queue per download.
    auto progressQueued = std::make_shared<std::atomic<bool>>(false);

    auto progress = [weakBook, id, progressQueued](int64_t received, int64_t expected) {
        if (progressQueued->exchange(true)) {
            return;
        }
        MainThreadQueue::getInstance().post([weakBook, id, progressQueued, received, expected] {
            progressQueued->store(false);
            std::shared_ptr<Book> book = weakBook.lock();
            if (!book) {
                return;
            }
            ProgressCallback callback;
            DownloadTask task;
            {
                std::lock_guard<std::mutex> bookLock(book->mutex);
                auto entry = book->pending.find(id);
                if (!book->alive || entry == book->pending.end()) {
                    return;
                }
                entry->second.lastReportedBytes = received;
                task = entry->second.task;
                callback = book->onProgress;
            }
            if (callback) {
                callback(task, received, expected);
            }
        });
    };

    auto completion = [weakBook, id](DownloadOutcome&& outcome) {
        MainThreadQueue::getInstance().post([weakBook, id, outcome = std::move(outcome)] {
            std::shared_ptr<Book> book = weakBook.lock();
            if (!book) {
                return;
            }
            Book::Entry entry;
            ProgressCallback progressCallback;
            {
                std::lock_guard<std::mutex> bookLock(book->mutex);
                auto found = book->pending.find(id);
                if (!book->alive || found == book->pending.end()) {
                    return;  // cancelled
                }
                entry = std::move(found->second);
                book->pending.erase(found);
                progressCallback = book->onProgress;
            }
            if (!outcome.succeeded) {
                ErrorCallback callback;
                {
                    std::lock_guard<std::mutex> bookLock(book->mutex);
                    callback = book->onError;
                }
                if (callback) {
                    callback(DownloadError{entry.task, outcome.error, outcome.httpStatus,
                                           outcome.message});
                }
                return;
            }
            if (progressCallback && entry.lastReportedBytes != outcome.bytes) {
                progressCallback(entry.task, outcome.bytes, outcome.bytes);
            }
            SuccessCallback callback;
            {
                std::lock_guard<std::mutex> bookLock(book->mutex);
                if (!book->alive) {
                    return;  // the progress callback destroyed the downloader
                }
                callback = book->onSuccess;
            }
            if (callback) {
                callback(entry.task);
            }
        });
    };

    const CurlTimeouts timeouts{m_connectTimeoutSeconds, m_totalTimeoutSeconds,
                                m_readTimeoutSeconds};
    m_worker->submit(
        id, std::make_unique<DownloadTransfer>(url, storagePath, timeouts, std::move(completion),
                                               std::move(progress)));
    return id;
}

void Downloader::cancel(DownloadId id)
{
    {
        std::lock_guard<std::mutex> lock(m_book->mutex);
        if (m_book->pending.erase(id) == 0) {
            return;
        }
    }
    m_worker->cancel(id);
}

void Downloader::cancelAll()
{
    std::unordered_map<DownloadId, Book::Entry> dropped;
    {
        std::lock_guard<std::mutex> lock(m_book->mutex);
        dropped.swap(m_book->pending);
    }
    for (const auto& entry : dropped) {
        m_worker->cancel(entry.first);
    }
}

size_t Downloader::pendingCount() const
{
    std::lock_guard<std::mutex> lock(m_book->mutex);
    return m_book->pending.size();
}

}  // namespace engine
