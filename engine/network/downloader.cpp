/*
 * Downloads files in the background so that a target is replaced only by a complete body.
 * download() records an entry in the shared Book and submits a transfer, which writes to a
 * temporary file beside the target on the worker thread. The finished file is renamed there or, if
 * a body check is set, handed to the main thread to be checked and renamed. Progress and outcomes
 * travel through the main thread queue to the Book, which looks up the entry by id; a missing
 * entry means the download was cancelled. The Book's mutex is not held while callbacks or checks
 * run, so these may call the downloader again.
 */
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
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/assert.hpp"
#include "engine/base/main_thread_queue.hpp"
#include "engine/network/curl_worker.hpp"
#include "engine/network/user_agent.hpp"

namespace engine {

namespace {
// Declared ahead because Book names it in a signature; the definition needs CheckedFile and comes
// later.
struct DownloadOutcome;
}  // namespace

struct Downloader::Book {
    struct Entry {
        DownloadTask task;
        // The -1 differs from a real count, so even an empty download gets its closing progress
        // report of 0 bytes.
        int64_t lastReportedBytes = -1;
        // Kept here, not in the transfer, so that it is only ever called or destroyed on the
        // main thread.
        BodyCheck check;
    };

    mutable std::mutex mutex;
    bool alive = true;  // false once the downloader is destroyed
    DownloadId nextId = 1;
    // An id is here from download() until its outcome is taken or it is cancelled, and its absence
    // is what silences late reports.
    std::unordered_map<DownloadId, Entry> pending;
    SuccessCallback onSuccess;
    ErrorCallback onError;
    ProgressCallback onProgress;

    // On the main thread: a download's progress, and its end once its body passed the check,
    // handed to the callbacks unless the download was cancelled or the downloader destroyed.
    void deliverProgress(DownloadId id, int64_t received, int64_t expected);
    void deliverOutcome(DownloadId id, const DownloadOutcome& outcome);
};

namespace {

constexpr std::string_view kTemporaryInfix = ".part-";
constexpr size_t kTemporarySuffixDigits = 16;

// A complete download that waits for its body check on the main thread. Removed unless it was
// renamed over its target: whoever drops the last reference (the check, a cancellation, the end
// of the downloader or of the main queue) removes it.
struct CheckedFile {
    std::string path;
    CheckedFile() = default;
    // With two copies, one would remove the file while the other still meant to rename it.
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;
    ~CheckedFile() { discard(); }
    void discard()
    {
        // An empty path means there is nothing left to remove, either because the file was
        // discarded or because it now is the target.
        if (!path.empty()) {
            ::unlink(path.c_str());
            path.clear();
        }
    }
};

// What a finished download tells the main thread.
struct DownloadOutcome {
    // With `unchecked` set this only says that the body is complete on disk;
    // Book::deliverOutcome() may still turn it into a failure.
    bool succeeded = false;
    NetworkError error = NetworkError::None;
    long httpStatus = 0;
    std::string message;
    int64_t bytes = 0;
    // Set when the body still has to pass its check before it replaces the target.
    std::shared_ptr<CheckedFile> unchecked;
};

// Takes the error number as an argument because the string building in here could change errno.
std::string describeErrno(const char* what, const std::string& path, int error)
{
    return std::string(what) + " " + path + ": " + std::strerror(error);
}

// write() may accept only a part: if it takes 4096 of 10000 bytes, the loop goes on with the
// remaining 5904. On failure errno is left for the caller to read.
[[nodiscard]] bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            // A signal interrupted the call before anything was written, so the same piece is
            // tried again.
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
    // A bare file name has no parent path; the folder is then the current one.
    if (folder.empty()) {
        folder = ".";
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failure is not reported, since the rename has already taken place and cannot be called
    // failed any more.
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool isSuccessStatus(long status)
{
    return status >= 200 && status <= 299;
}

// Renames a complete, synced temporary file over its target, durably. Empty when it worked, else
// why not.
std::string replaceTarget(const std::string& temporaryPath, const std::string& storagePath)
{
    // The temporary file lies beside its target and so normally on the same file system, where
    // rename() swaps the name in one step: a reader opens either the old file or the new one.
    if (std::rename(temporaryPath.c_str(), storagePath.c_str()) != 0) {
        return describeErrno("cannot replace", storagePath, errno);
    }
    syncFolderOf(storagePath);
    return {};
}

// Accepts exactly what createTemporary() makes. For the target "a.zip" that is 5 + 6 + 16 = 27
// characters: the name, ".part-" and sixteen lower-case hexadecimal digits.
bool isTemporaryName(std::string_view name, std::string_view target)
{
    if (name.size() != target.size() + kTemporaryInfix.size() + kTemporarySuffixDigits ||
        name.substr(0, target.size()) != target ||
        name.substr(target.size(), kTemporaryInfix.size()) != kTemporaryInfix) {
        return false;
    }
    for (char c : name.substr(target.size() + kTemporaryInfix.size())) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// One download as the worker runs it. The callbacks can stop libcurl only by returning a wrong
// count, which it reports as a plain write error, so each one first sets a flag that finished()
// turns into the real reason.
class DownloadTransfer final : public CurlTransfer {
public:
    using Completion = std::function<void(DownloadOutcome&&)>;
    // Received and expected (-1 unknown) bytes; called on the worker thread.
    using Progress = std::function<void(int64_t, int64_t)>;

    // `checked`: the body waits for a check on the main thread before it replaces the target.
    DownloadTransfer(std::string url, std::string storagePath, CurlLimits limits, bool checked,
                     Completion completion, Progress progress)
        : m_url(std::move(url)),
          m_storagePath(std::move(storagePath)),
          m_limits(limits),
          m_checked(checked),
          m_completion(std::move(completion)),
          m_progress(std::move(progress))
    {}

    // Covers the ways out that skip finished(), such as a handle that could not be added after
    // setUp() had created the file.
    ~DownloadTransfer() override { discardTemporary(); }

    CurlLimits limits() const override { return m_limits; }
    const std::string& url() const override { return m_url; }

    bool setUp(CURL* easy, CurlWorker&) override
    {
        // On failure m_outcome already says why, and the worker goes straight to deliver().
        if (!createTemporary()) {
            return false;
        }
        m_easy = easy;
        m_errorBuffer[0] = '\0';
        // The buffer must outlive the handle. It is a member, and the worker cleans the handle up
        // before it drops the transfer.
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
        curl_easy_setopt(easy, CURLOPT_URL, m_url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent().c_str());  // copied by libcurl
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &DownloadTransfer::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &DownloadTransfer::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        // libcurl leaves progress reports off by default and would not call onProgress without
        // this.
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
        // The worker frees the handle right after this method.
        m_easy = nullptr;

        // The flags come before the result code, because a stopped transfer ends as
        // CURLE_WRITE_ERROR and would otherwise be reported as a file error.
        if (m_refusedRedirect) {
            m_outcome.error = NetworkError::UnsupportedProtocol;
            m_outcome.message = kRefusedRedirectMessage;
        } else if (m_tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            m_outcome.error = NetworkError::TooLarge;
            m_outcome.message = describeTooLarge(m_limits.maxBodyBytes);
        } else if (m_rejectedStatus || (result == CURLE_OK && !isSuccessStatus(status))) {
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
        // After a successful commit the path is empty and this does nothing; in the other cases it
        // removes the partial file.
        discardTemporary();
    }

    void deliver() override
    {
        if (m_completion) {
            // The move also hands over the reference to an unchecked file, so the receiver of the
            // outcome now decides when it is removed.
            m_completion(std::move(m_outcome));
        }
    }

    void abandon() override { discardTemporary(); }

private:
    bool createTemporary()
    {
        thread_local std::mt19937_64 generator{std::random_device{}()};
        // A clash of 64-bit random names is very unlikely; the limit keeps the loop from running
        // on if it happens again and again.
        for (int attempt = 0; attempt < 8; ++attempt) {
            char suffix[32];
            // Has to match kTemporaryInfix and kTemporarySuffixDigits, or removeLeftovers() will
            // not recognize the file. The value 255 gives ".part-00000000000000ff", and with its
            // terminator the text takes 23 of the 32 bytes.
            std::snprintf(suffix, sizeof suffix, ".part-%016llx",
                          static_cast<unsigned long long>(generator()));
            std::string path = m_storagePath + suffix;
            // O_EXCL makes the call fail when the name exists, so the file of another download is
            // not opened and overwritten.
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                m_fd = fd;
                m_temporaryPath = std::move(path);
                return true;
            }
            // Only a taken name is worth another try; errors such as a missing folder or a full
            // disk would come back.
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

    // The data is synced before the rename, so that after a crash the target's name does not point
    // to a body that had not reached the disk.
    void commit()
    {
        const int fd = std::exchange(m_fd, -1);
        if (::fsync(fd) != 0 || ::close(fd) != 0) {
            m_outcome.error = NetworkError::FileError;
            m_outcome.message = describeErrno("cannot write", m_temporaryPath, errno);
            return;
        }
        if (m_checked) {
            // The main thread checks the body and renames it; until then it is its file.
            m_outcome.unchecked = std::make_shared<CheckedFile>();
            // Emptying m_temporaryPath passes on ownership; otherwise discardTemporary() in
            // finished() would remove the file before its check.
            m_outcome.unchecked->path = std::exchange(m_temporaryPath, {});
            m_outcome.succeeded = true;
            return;
        }
        m_outcome.message = replaceTarget(m_temporaryPath, m_storagePath);
        if (!m_outcome.message.empty()) {
            m_outcome.error = NetworkError::FileError;
            return;
        }
        m_temporaryPath.clear();
        m_outcome.succeeded = true;
    }

    // Can be called repeatedly: the descriptor and the path are reset as they are released.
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

    // For use in callbacks only, while m_easy is set.
    bool currentStatusIsSuccess() const
    {
        long status = 0;
        curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        return isSuccessStatus(status);
    }

    // Returning fewer bytes than were offered makes libcurl end the transfer. The callbacks are
    // noexcept because an exception must not pass through libcurl's C code.
    static size_t onBody(char* data, size_t size, size_t count, void* user) noexcept
    {
        auto* self = static_cast<DownloadTransfer*>(user);
        const size_t bytes = size * count;
        if (!self->currentStatusIsSuccess()) {
            // An error page is not the file; stop reading it.
            self->m_rejectedStatus = true;
            return 0;
        }
        // Checked before writing, so the file does not grow past the limit: with a limit of 1000
        // and 900 bytes written, a piece of 200 is refused whole. A limit of 0 turns the check
        // off.
        if (self->m_limits.maxBodyBytes > 0 &&
            self->m_bytesWritten + static_cast<int64_t>(bytes) > self->m_limits.maxBodyBytes) {
            self->m_tooLarge = true;
            return 0;
        }
        if (!writeAll(self->m_fd, data, bytes)) {
            // Zero means "no write error" in finished(), so a failure must store some other value.
            self->m_writeErrno = errno != 0 ? errno : EIO;
            return 0;
        }
        self->m_bytesWritten += static_cast<int64_t>(bytes);
        return bytes;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) noexcept
    {
        auto* self = static_cast<DownloadTransfer*>(user);
        const size_t bytes = size * count;
        if (isDowngradeRedirect(self->m_easy, std::string_view(data, bytes))) {
            self->m_refusedRedirect = true;
            return 0;
        }
        return bytes;
    }

    static int onProgress(void* user, curl_off_t expected, curl_off_t, curl_off_t,
                          curl_off_t) noexcept
    {
        auto* self = static_cast<DownloadTransfer*>(user);
        // libcurl calls this regularly even when nothing arrives, so only a changed byte count is
        // passed on, and an error page is not reported as progress.
        if (self->m_bytesWritten == self->m_lastProgressBytes || !self->m_progress ||
            !self->currentStatusIsSuccess()) {
            return 0;
        }
        self->m_lastProgressBytes = self->m_bytesWritten;
        try {
            // libcurl gives 0 when the size is unknown, and the callbacks expect -1 for that.
            self->m_progress(self->m_bytesWritten, expected > 0 ? expected : -1);
        } catch (...) {
            // Progress is advisory; losing one report is harmless.
        }
        // Any other value, except libcurl's special "continue" code, would abort the transfer.
        return 0;
    }

    std::string m_url;
    std::string m_storagePath;
    CurlLimits m_limits;
    bool m_checked = false;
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
    bool m_tooLarge = false;
    bool m_refusedRedirect = false;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
};

}  // namespace

Downloader::Downloader()
    : m_book(std::make_shared<Book>()), m_worker(std::make_unique<CurlWorker>())
{}

Downloader::~Downloader()
{
    // Goes first: once the thread has been joined, no transfer can post anything more.
    m_worker.reset();  // abandons the downloads and removes their temporary files
    {
        std::lock_guard<std::mutex> lock(m_book->mutex);
        // A callback may destroy the downloader while the Book method that called it is still
        // running on its own reference; that method reads this flag to know it must stop.
        m_book->alive = false;
        m_book->pending.clear();
    }
    m_book.reset();
}

// Each delivery copies the current callback, so a change also applies to downloads already
// running. The timeouts and limits below are instead copied by download() and affect later
// downloads only.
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
    // Zero is not allowed because this is the stall timeout that bounds a transfer when no total
    // timeout is set.
    ENGINE_ASSERT(seconds > 0.0, "read timeout must be positive");
    m_readTimeoutSeconds = seconds;
}

void Downloader::setTotalTimeout(double seconds)
{
    ENGINE_ASSERT(seconds >= 0.0, "total timeout must not be negative");
    m_totalTimeoutSeconds = seconds;
}

void Downloader::setLowSpeedLimit(long bytesPerSecond, long seconds)
{
    ENGINE_ASSERT(bytesPerSecond >= 0 && seconds >= 0 && (bytesPerSecond > 0) == (seconds > 0),
                  "a low-speed limit needs both a rate and a time, or neither");
    m_lowSpeedBytesPerSecond = bytesPerSecond;
    m_lowSpeedSeconds = seconds;
}

void Downloader::setMaxBytes(int64_t bytes)
{
    ENGINE_ASSERT(bytes >= 0, "the size limit must not be negative");
    m_maxBytes = bytes;
}

// download() gives each entry its own copy, so downloads already started keep the check they began
// with.
void Downloader::setBodyCheck(BodyCheck check)
{
    m_bodyCheck = std::move(check);
}

// Goes by the name alone and cannot tell a leftover from the file of a download in progress, so
// call it while none is running for this target.
int Downloader::removeLeftovers(const std::string& storagePath)
{
    namespace fs = std::filesystem;
    const fs::path target(storagePath);
    fs::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const std::string name = target.filename().string();
    std::vector<fs::path> leftovers;
    std::error_code ec;
    // The error_code overloads do not throw for a folder that is missing or unreadable; the loop
    // just ends and the result is 0.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (isTemporaryName(it->path().filename().native(), name)) {
            // Collected first, since removing entries while iterating leaves it open what the
            // iterator still sees.
            leftovers.push_back(it->path());
        }
    }
    int removed = 0;
    for (const fs::path& leftover : leftovers) {
        removed += ::unlink(leftover.c_str()) == 0 ? 1 : 0;
    }
    return removed;
}

void Downloader::Book::deliverProgress(DownloadId id, int64_t received, int64_t expected)
{
    ProgressCallback callback;
    DownloadTask task;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto entry = pending.find(id);
        if (!alive || entry == pending.end()) {
            return;
        }
        entry->second.lastReportedBytes = received;
        task = entry->second.task;
        // Copied so that it runs without the lock: a callback that calls cancel() or download()
        // takes the same mutex and would deadlock.
        callback = onProgress;
    }
    if (callback) {
        callback(task, received, expected);
    }
}

void Downloader::Book::deliverOutcome(DownloadId id, const DownloadOutcome& outcome)
{
    Book::Entry entry;
    ProgressCallback progressCallback;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto found = pending.find(id);
        if (!alive || found == pending.end()) {
            return;  // cancelled
        }
        // Taken out before any callback runs, so pendingCount() no longer includes this download
        // and cancelling it from a callback has no effect.
        entry = std::move(found->second);
        pending.erase(found);
        progressCallback = onProgress;
    }
    bool succeeded = outcome.succeeded;
    NetworkError error = outcome.error;
    std::string message = outcome.message;
    if (succeeded && outcome.unchecked) {
        CheckedFile& file = *outcome.unchecked;
        // A missing check counts as a failed one, so an unchecked body does not replace the
        // target.
        if (!entry.check || !entry.check(file.path)) {
            file.discard();
            succeeded = false;
            error = NetworkError::BadResponse;
            message = "the downloaded body did not pass its check";
        } else if (std::string failure = replaceTarget(file.path, entry.task.storagePath);
                   !failure.empty()) {
            file.discard();
            succeeded = false;
            error = NetworkError::FileError;
            message = std::move(failure);
        } else {
            // The file is the target now; clearing the path stops CheckedFile from trying to
            // remove the old name.
            file.path.clear();
        }
    }
    if (!succeeded) {
        ErrorCallback callback;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!alive) {
                return;  // the check destroyed the downloader
            }
            callback = onError;
        }
        if (callback) {
            callback(DownloadError{entry.task, error, outcome.httpStatus, message});
        }
        return;
    }
    // Reports can be skipped while one is queued, so the last may fall short. If it said 4096 and
    // the body has 5000 bytes, this adds a report of 5000 of 5000.
    if (progressCallback && entry.lastReportedBytes != outcome.bytes) {
        progressCallback(entry.task, outcome.bytes, outcome.bytes);
    }
    SuccessCallback callback;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!alive) {
            return;  // the progress callback destroyed the downloader
        }
        // Read only now, so a replacement set from the check or the progress callback takes
        // effect.
        callback = onSuccess;
    }
    if (callback) {
        callback(entry.task);
    }
}

DownloadId Downloader::download(const std::string& url, const std::string& storagePath,
                                const std::string& identifier)
{
    std::lock_guard<std::mutex> lock(m_book->mutex);
    const DownloadId id = m_book->nextId++;
    // Entered before submit(), or a quick outcome could find no entry and be taken for a cancelled
    // download.
    m_book->pending.emplace(
        id, Book::Entry{DownloadTask{id, url, storagePath, identifier}, -1, m_bodyCheck});

    // Weak, so that reports left in the main queue do not keep the Book and its callbacks alive
    // after the downloader has gone.
    std::weak_ptr<Book> weakBook = m_book;
    // At most one progress report waits in the main queue per download.
    auto progressQueued = std::make_shared<std::atomic<bool>>(false);

    auto progress = [weakBook, id, progressQueued](int64_t received, int64_t expected) {
        // True means an earlier report is still waiting, and this one is dropped so that a slow
        // main thread does not pile them up.
        if (progressQueued->exchange(true)) {
            return;
        }
        MainThreadQueue::getInstance().post([weakBook, id, progressQueued, received, expected] {
            // Cleared before the delivery, so the worker can queue a newer figure while the
            // callback runs.
            progressQueued->store(false);
            if (std::shared_ptr<Book> book = weakBook.lock()) {
                book->deliverProgress(id, received, expected);
            }
        });
    };

    auto completion = [weakBook, id](DownloadOutcome&& outcome) {
        MainThreadQueue::getInstance().post([weakBook, id, outcome = std::move(outcome)] {
            // Without the book, a body waiting for its check goes with the outcome.
            if (std::shared_ptr<Book> book = weakBook.lock()) {
                book->deliverOutcome(id, outcome);
            }
        });
    };

    CurlLimits limits;
    limits.connectSeconds = m_connectTimeoutSeconds;
    limits.totalSeconds = m_totalTimeoutSeconds;
    limits.stallSeconds = m_readTimeoutSeconds;
    limits.lowSpeedBytesPerSecond = m_lowSpeedBytesPerSecond;
    limits.lowSpeedSeconds = m_lowSpeedSeconds;
    limits.maxBodyBytes = m_maxBytes;
    // The flag and the entry's copy of the check come from the same m_bodyCheck, so a body is held
    // back only when there is a check to run on it.
    m_worker->submit(id, std::make_unique<DownloadTransfer>(
                             url, storagePath, limits, static_cast<bool>(m_bodyCheck),
                             std::move(completion), std::move(progress)));
    return id;
}

void Downloader::cancel(DownloadId id)
{
    {
        std::lock_guard<std::mutex> lock(m_book->mutex);
        // Erasing the entry silences an outcome that is already queued, which the worker could no
        // longer stop. An id that is unknown or already delivered ends here.
        if (m_book->pending.erase(id) == 0) {
            return;
        }
    }
    m_worker->cancel(id);
}

void Downloader::cancelAll()
{
    // Swapped out so that the entries, and whatever their checks have captured, are destroyed
    // after the lock is released.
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
    // Includes downloads the worker has finished but whose outcome the main thread has not handled
    // yet.
    return m_book->pending.size();
}

}  // namespace engine
