/*
 * Sends HTTP requests from a worker thread and hands each response to its callback on the main
 * thread. send() files the callback in a shared, mutex-guarded book under a new id and submits a
 * transfer that holds its own copy of the settings. The transfer sets up the curl handle, gathers
 * headers and body through libcurl's callbacks, and turns the outcome into a response. Its
 * completion then posts a main-thread task that looks the id up in the book and calls what it
 * finds. Taking an entry out of the book, or dropping the book itself, is therefore what silences
 * a response already on its way.
 */
#include "engine/network/http_client.hpp"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/assert.hpp"
#include "engine/base/main_thread_queue.hpp"
#include "engine/base/service_registry.hpp"
#include "engine/network/curl_worker.hpp"
#include "engine/network/user_agent.hpp"

namespace engine {

// The client holds the shared pointer and queued deliveries hold weak ones, so a delivery that
// runs after the client is gone finds no book. The mutex guards every field.
struct HttpClient::Book {
    mutable std::mutex mutex;
    HttpRequestId nextId = 1;
    // Callbacks of the requests in flight. They live here, not in the transfers, so that they
    // are only ever called or destroyed on the main thread (or by cancel's caller).
    std::unordered_map<HttpRequestId, HttpCallback> pending;
    bool cookiesEnabled = false;
    std::string cookieFile;
    // True from enableCookies() with a path until the next send() takes it, so one request reads
    // the file rather than each of them.
    bool cookieFileToLoad = false;
};

namespace {

// A snapshot made by send() under the book's lock, which lets the transfer use the settings later
// without that lock.
struct CookieSettings {
    bool enabled = false;
    std::string file;  // empty: memory only
    bool load = false;
};

// Returns a view into the caller's characters, so it is valid only as long as they are. The casts
// matter because std::isspace is undefined for negative char values.
std::string_view trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

bool hasHeader(const std::vector<std::string>& headers, std::string_view name)
{
    return std::any_of(headers.begin(), headers.end(), [name](const std::string& line) {
        // The length test keeps line[name.size()] in range. For "Expect" the colon must stand at
        // index 6: "expect: x" matches, while "Expectation: x" has an 'a' there and does not.
        if (line.size() < name.size() + 1 || line[name.size()] != ':') {
            return false;
        }
        return std::equal(name.begin(), name.end(), line.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) ==
                   std::tolower(static_cast<unsigned char>(b));
        });
    });
}

class HttpTransfer final : public CurlTransfer {
public:
    using Completion = std::function<void(HttpResponse&&)>;

    HttpTransfer(HttpRequest request, CookieSettings cookies, Completion completion)
        : m_request(std::move(request)),
          m_cookies(std::move(cookies)),
          m_completion(std::move(completion))
    {
        // Reads the member, because the constructor's parameter has already been moved from.
        m_response.tag = m_request.tag;
    }

    // libcurl uses the header list without copying it, so it is freed here and not at the end of
    // setUp(). A null list is fine.
    ~HttpTransfer() override { curl_slist_free_all(m_headerList); }

    CurlLimits limits() const override
    {
        CurlLimits limits;
        limits.connectSeconds = m_request.connectTimeoutSeconds;
        limits.totalSeconds = m_request.totalTimeoutSeconds;
        limits.maxBodyBytes = m_request.maxBodyBytes;
        return limits;
    }

    const std::string& url() const override { return m_request.url; }

    // Returns false only when a header line could not be allocated; appendHeader() has recorded
    // the reason by then.
    bool setUp(CURL* easy, CurlWorker& worker) override
    {
        m_easy = easy;
        m_errorBuffer[0] = '\0';
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
        curl_easy_setopt(easy, CURLOPT_URL, m_request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent().c_str());  // copied by libcurl

        // POST and PUT send a body even when it is empty, with length 0. DELETE sends one only
        // when there is something in it, and a body given with GET or HEAD is ignored.
        const bool sendsBody = m_request.method == HttpMethod::Post ||
                               m_request.method == HttpMethod::Put ||
                               (m_request.method == HttpMethod::Delete && !m_request.body.empty());
        switch (m_request.method) {
            case HttpMethod::Get:
                curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
                break;
            case HttpMethod::Post:
                curl_easy_setopt(easy, CURLOPT_POST, 1L);
                break;
            case HttpMethod::Put:
                // This replaces only the method word; the POSTFIELDS options below are what make
                // libcurl send the body.
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
                break;
            case HttpMethod::Delete:
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
                break;
            case HttpMethod::Head:
                curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
                break;
        }
        if (sendsBody) {
            // The explicit size lets the body contain zero bytes, which libcurl would otherwise
            // take as its end. POSTFIELDS keeps the pointer without copying, so m_request.body
            // must not change while the transfer runs.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(m_request.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, m_request.body.data());
        }

        for (const std::string& line : m_request.headers) {
            if (!appendHeader(line.c_str())) {
                return false;
            }
        }
        // libcurl would otherwise ask larger bodies to wait for "100 Continue" first.
        if (sendsBody && !hasHeader(m_request.headers, "Expect") && !appendHeader("Expect:")) {
            return false;
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, m_headerList);

        if (m_cookies.enabled) {
            CURLSH* share = worker.cookieShare();
            if (share) {
                curl_easy_setopt(easy, CURLOPT_SHARE, share);
            }
            // An empty name turns the cookie engine on without reading a file.
            curl_easy_setopt(easy, CURLOPT_COOKIEFILE,
                             m_cookies.load ? m_cookies.file.c_str() : "");
            if (!m_cookies.file.empty()) {
                // libcurl writes this file when the easy handle is cleaned up, not when the
                // response arrives.
                curl_easy_setopt(easy, CURLOPT_COOKIEJAR, m_cookies.file.c_str());
            }
        }
        return true;
    }

    void startFailed(const char* reason) override
    {
        m_response.error = NetworkError::Other;
        m_response.errorText = reason;
    }

    void finished(CURL* easy, CURLcode result, const char* reason) override
    {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        m_response.statusCode = status;
        char* url = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) {
            m_response.effectiveUrl = url;
        }
        // The HTTP status plays no part here: a 404 received with CURLE_OK counts as completed.
        m_response.completed =
            result == CURLE_OK && !m_callbackFailed && !m_tooLarge && !m_refusedRedirect;
        if (!m_response.completed) {
            // The flags are tested before the curl result because a callback that returns 0
            // surfaces as a general write error, which would hide the real cause.
            // CURLE_FILESIZE_EXCEEDED covers libcurl itself stopping at a size limit.
            if (m_tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                m_response.body = {};
                m_response.error = NetworkError::TooLarge;
                m_response.errorText = describeTooLarge(m_request.maxBodyBytes);
            } else if (m_refusedRedirect) {
                m_response.error = NetworkError::UnsupportedProtocol;
                m_response.errorText = kRefusedRedirectMessage;
            } else if (m_callbackFailed) {
                m_response.error = NetworkError::Other;
                m_response.errorText = "out of memory while receiving the response";
            } else {
                m_response.error = classifyCurlResult(result);
                m_response.errorText = describeFailure(result, reason, m_errorBuffer);
            }
        }
    }

    // Moves the response out, so it can be delivered only once.
    void deliver() override
    {
        if (m_completion) {
            m_completion(std::move(m_response));
        }
    }

private:
    bool appendHeader(const char* line)
    {
        // Kept in a separate variable because a failed append returns null and leaves the old list
        // intact; overwriting m_headerList would leak it.
        curl_slist* list = curl_slist_append(m_headerList, line);
        if (!list) {
            startFailed("out of memory while preparing the request");
            return false;
        }
        m_headerList = list;
        return true;
    }

    // Called for each chunk. Returning anything but the chunk's size makes libcurl abort the
    // transfer, and exceptions are caught here because they must not pass through C code.
    static size_t onBody(char* data, size_t size, size_t count, void* user) noexcept
    {
        auto* self = static_cast<HttpTransfer*>(user);
        const size_t bytes = size * count;
        // Checked before appending, so the stored body never exceeds the limit. With a limit of
        // 1000 and 900 bytes held, a chunk of 100 is taken and one of 101 is refused.
        if (self->m_response.body.size() + bytes >
            static_cast<uint64_t>(self->m_request.maxBodyBytes)) {
            self->m_tooLarge = true;
            return 0;
        }
        try {
            self->m_response.body.insert(self->m_response.body.end(), data, data + bytes);
        } catch (...) {
            self->m_callbackFailed = true;
            return 0;
        }
        return bytes;
    }

    // libcurl passes one complete header line per call, line ending included and without a
    // terminating zero. The blank line that ends the headers trims to nothing and is simply
    // accepted.
    static size_t onHeader(char* data, size_t size, size_t count, void* user) noexcept
    {
        auto* self = static_cast<HttpTransfer*>(user);
        const size_t bytes = size * count;
        try {
            const std::string_view line = trim(std::string_view(data, bytes));
            // Tested before the line is stored, so returning 0 stops the transfer before libcurl
            // follows the redirect.
            if (isDowngradeRedirect(self->m_easy, line)) {
                self->m_refusedRedirect = true;
                return 0;
            }
            if (line.substr(0, 5) == "HTTP/") {
                // A new status line: a redirect or an interim answer came before; keep only the
                // headers of the final response.
                self->m_response.headers.clear();
            } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
                // Splits at the first colon only: "Host: a:80" gives "Host" and "a:80". Repeated
                // headers are kept as separate entries in order of arrival.
                self->m_response.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                                      std::string(trim(line.substr(colon + 1))));
            }
        } catch (...) {
            self->m_callbackFailed = true;
            return 0;
        }
        // The untrimmed size, since a smaller count would abort the transfer.
        return bytes;
    }

    HttpRequest m_request;
    CookieSettings m_cookies;
    Completion m_completion;  // called on the worker thread; posts to the main thread
    HttpResponse m_response;
    curl_slist* m_headerList = nullptr;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* m_easy = nullptr;  // while running, for the header callback's checks
    // This flag and the two below are set by the callbacks, which can only tell libcurl to stop;
    // finished() turns them into an error.
    bool m_callbackFailed = false;
    bool m_tooLarge = false;
    bool m_refusedRedirect = false;
};

}  // namespace

HttpClient::HttpClient()
    : m_book(std::make_shared<Book>()), m_worker(std::make_unique<CurlWorker>())
{
    // The worker delivers through the main-thread queue, which must therefore outlive this
    // client: reaching it now makes it the older service, torn down after this one.
    MainThreadQueue::getInstance();
}

HttpClient::~HttpClient()
{
    // Joining the worker first means nothing more can be queued; dropping the book then silences
    // the deliveries already queued.
    m_worker.reset();
    m_book.reset();
}

HttpClient& HttpClient::getInstance()
{
    return ServiceRegistry::get<HttpClient>();
}

HttpRequestId HttpClient::send(HttpRequest request, HttpCallback callback)
{
    ENGINE_ASSERT(request.connectTimeoutSeconds > 0.0, "connect timeout must be positive");
    ENGINE_ASSERT(request.totalTimeoutSeconds > 0.0, "total timeout must be positive");
    ENGINE_ASSERT(request.maxBodyBytes > 0, "the size limit must be positive");

    std::lock_guard<std::mutex> lock(m_book->mutex);
    const HttpRequestId id = m_book->nextId++;
    CookieSettings cookies{m_book->cookiesEnabled, m_book->cookieFile, m_book->cookieFileToLoad};
    m_book->cookieFileToLoad = false;
    // Registered before the transfer is submitted, so its completion cannot look for an id that is
    // not there yet.
    m_book->pending.emplace(id, std::move(callback));

    std::weak_ptr<Book> weakBook = m_book;
    auto completion = [weakBook, id](HttpResponse&& response) {
        MainThreadQueue::getInstance().post([weakBook, id, response = std::move(response)]() {
            std::shared_ptr<Book> book = weakBook.lock();
            if (!book) {
                return;  // the client is gone
            }
            // Moved out and called after the lock is released, because the mutex is not recursive
            // and the callback may call send() or cancel(). Its entry is already gone by then, so
            // pendingCount() no longer includes this request.
            HttpCallback callback;
            {
                std::lock_guard<std::mutex> bookLock(book->mutex);
                auto entry = book->pending.find(id);
                if (entry == book->pending.end()) {
                    return;  // cancelled
                }
                callback = std::move(entry->second);
                book->pending.erase(entry);
            }
            if (callback) {
                callback(response);
            }
        });
    };
    // Submitted under the book's lock so that cancelAll() sees every id it may have to cancel.
    m_worker->submit(id, std::make_unique<HttpTransfer>(std::move(request), std::move(cookies),
                                                        std::move(completion)));
    return id;
}

// Does nothing for an id that is unknown, delivered or already cancelled. The entry goes before
// the worker is told, so a response that finishes in between finds no callback.
void HttpClient::cancel(HttpRequestId id)
{
    // Declared outside the locked block so that the callback, and whatever it captured, is
    // destroyed after the mutex is released.
    HttpCallback dropped;
    {
        std::lock_guard<std::mutex> lock(m_book->mutex);
        auto entry = m_book->pending.find(id);
        if (entry == m_book->pending.end()) {
            return;
        }
        dropped = std::move(entry->second);
        m_book->pending.erase(entry);
    }
    m_worker->cancel(id);
}

void HttpClient::cancelAll()
{
    std::unordered_map<HttpRequestId, HttpCallback> dropped;
    {
        std::lock_guard<std::mutex> lock(m_book->mutex);
        // Empties the book in one step. The worker is then called without the lock, and requests
        // sent meanwhile are not affected.
        dropped.swap(m_book->pending);
    }
    for (const auto& entry : dropped) {
        m_worker->cancel(entry.first);
    }
}

// Counts a request until its delivery task runs, so responses still waiting in the main-thread
// queue are included.
size_t HttpClient::pendingCount() const
{
    std::lock_guard<std::mutex> lock(m_book->mutex);
    return m_book->pending.size();
}

// Affects requests sent afterwards; those already submitted keep their snapshot. Calling it again
// with a path makes the next request read the file once more.
void HttpClient::enableCookies(const std::string& cookieFilePath)
{
    std::lock_guard<std::mutex> lock(m_book->mutex);
    m_book->cookiesEnabled = true;
    m_book->cookieFile = cookieFilePath;
    m_book->cookieFileToLoad = !cookieFilePath.empty();
}

}  // namespace engine
