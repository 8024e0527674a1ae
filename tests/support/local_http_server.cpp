/*
 * Runs small HTTP servers on the loopback address for network tests. Starting the main one opens a
 * wake pipe and a listening socket, then a thread that accepts clients; each client gets its own
 * thread, which reads one request, records it, picks a canned response, sends it and closes. The
 * canned responses, the recorded requests and the list of threads are shared under one mutex.
 * Stopping writes a byte to the pipe, which ends the waits that poll it, and joins the threads
 * before closing the descriptors they use. A second listener accepts nobody, so that a client is
 * left waiting, and a helper finds a port where nothing listens.
 */
#include "tests/support/local_http_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>

namespace network_test {

namespace {

using Clock = std::chrono::steady_clock;

// A request must arrive in full within this time, and a held connection is let go after the
// second bound even if nobody stops the server.
constexpr std::chrono::milliseconds kReadBound{5000};
constexpr std::chrono::milliseconds kHoldBound{20000};
// A request still incomplete beyond this size is given up.
constexpr size_t kMaxRequestBytes = 1 << 20;
// An endless body ends anyway after this much.
constexpr uint64_t kEndlessBound = uint64_t{1} << 30;

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    // The casts matter: tolower is undefined for negative values, which a plain char above 127 can
    // have.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

const char* reasonPhrase(int status)
{
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 304:
            return "Not Modified";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        // The status line still gets a phrase for a code not listed here, as in "HTTP/1.1 418
        // Status".
        default:
            return "Status";
    }
}

// Returns a socket on a free loopback port, or -1. A negative backlog leaves it bound but not
// listening.
int bindLocal(int backlog, uint16_t* port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, so tests running side by side don't collide;
    // getsockname then tells which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        (backlog >= 0 && ::listen(fd, backlog) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

std::string localUrl(uint16_t port, std::string_view path)
{
    return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

// The request line and the headers of a request's head (the text before its blank line).
bool parseHead(std::string_view head, ReceivedRequest& request)
{
    const size_t lineEnd = head.find("\r\n");
    std::string_view requestLine = head.substr(0, lineEnd);
    // With no space at all, space1 + 1 wraps round to 0 and the second search fails as well, so
    // one check after both is enough. "GET /a?b=1 HTTP/1.1" gives the method GET, the target
    // /a?b=1 and the path /a.
    const size_t space1 = requestLine.find(' ');
    const size_t space2 = requestLine.find(' ', space1 + 1);
    if (space1 == std::string_view::npos || space2 == std::string_view::npos) {
        return false;
    }
    request.method = std::string(requestLine.substr(0, space1));
    request.target = std::string(requestLine.substr(space1 + 1, space2 - space1 - 1));
    request.path = request.target.substr(0, request.target.find('?'));
    std::string_view rest =
        lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
    while (!rest.empty()) {
        const size_t end = rest.find("\r\n");
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
        const size_t colon = line.find(':');
        // A header line without a colon is skipped and does not spoil the request.
        if (colon == std::string_view::npos) {
            continue;
        }
        request.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                     std::string(trim(line.substr(colon + 1))));
    }
    return true;
}

}  // namespace

// Names match in any letter case, and the first of several equal headers wins.
std::optional<std::string> ReceivedRequest::header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (equalIgnoringCase(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

LocalHttpServer::~LocalHttpServer()
{
    // A thread object destroyed while still joinable ends the program, so the threads must be
    // joined before the members go.
    stop();
}

bool LocalHttpServer::start()
{
    // An open listener is the sign that the server runs, which makes a second start harmless.
    // After a failed start the descriptors are back at -1, so it can be tried again.
    if (m_listener >= 0) {
        return true;
    }
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return false;
    }
    // The pipe has to exist before the accept thread starts, since that thread polls it from its
    // first round.
    m_wakeRead = pipeEnds[0];
    m_wakeWrite = pipeEnds[1];
    m_listener = bindLocal(64, &m_port);
    if (m_listener < 0) {
        ::close(std::exchange(m_wakeRead, -1));
        ::close(std::exchange(m_wakeWrite, -1));
        return false;
    }
    m_acceptThread = std::thread([this] { acceptLoop(); });
    return true;
}

void LocalHttpServer::stop()
{
    if (m_listener < 0) {
        return;
    }
    const char wake = 1;
    // The byte is never read, so the pipe stays readable and wakes every thread that polls it, now
    // or later.
    [[maybe_unused]] const ssize_t ignored = ::write(m_wakeWrite, &wake, 1);
    // The accept thread goes first; once it has ended, nobody adds to the list of connections.
    m_acceptThread.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The list is taken under the lock but joined without it: a connection may still need the
        // mutex to record its request, and holding it here would block both sides for good.
        connections.swap(m_connections);
    }
    for (std::thread& connection : connections) {
        connection.join();
    }
    ::close(std::exchange(m_listener, -1));
    ::close(std::exchange(m_wakeRead, -1));
    ::close(std::exchange(m_wakeWrite, -1));
}

std::string LocalHttpServer::url(std::string_view path) const
{
    return localUrl(m_port, path);
}

void LocalHttpServer::setResponse(const std::string& path, CannedResponse response)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces an earlier response for the same path. A request already being answered works on
    // its own copy and is not affected.
    m_responses[path] = std::move(response);
}

std::vector<ReceivedRequest> LocalHttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::vector<ReceivedRequest> LocalHttpServer::requestsFor(std::string_view path) const
{
    std::vector<ReceivedRequest> found;
    // The loop runs over the copy that requests() returns, so moving out of it leaves the server's
    // record whole.
    for (ReceivedRequest& request : requests()) {
        if (request.path == path) {
            found.push_back(std::move(request));
        }
    }
    return found;
}

bool LocalHttpServer::waitForRequests(std::string_view path, size_t count,
                                      std::chrono::milliseconds bound) const
{
    const auto deadline = Clock::now() + bound;
    // The count is looked at before the clock, so requests already there are found even with a
    // bound of zero. A request counts once it is recorded, which may be before its answer has been
    // sent.
    while (requestsFor(path).size() < count) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void LocalHttpServer::acceptLoop()
{
    for (;;) {
        // There is no timeout, so while no client comes only the wake pipe ends this wait.
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // Looked at before the listener, so stopping wins over a client that arrives at the same
        // moment.
        if (fds[1].revents != 0) {
            return;
        }
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        // A finished thread stays in the list until stop() joins it.
        m_connections.emplace_back([this, client] {
            serve(client);
            ::close(client);
        });
    }
}

bool LocalHttpServer::pause(std::chrono::milliseconds duration) const
{
    pollfd wake{m_wakeRead, POLLIN, 0};
    const int ready = ::poll(&wake, 1, static_cast<int>(duration.count()));
    // Zero means the full time passed. False tells the caller to give up, because the server is
    // stopping or the poll failed.
    return ready == 0;
}

bool LocalHttpServer::sendAll(int client, std::string_view data) const
{
    while (!data.empty()) {
        // Without MSG_NOSIGNAL a client that has closed its end could kill the whole test program
        // with SIGPIPE; this way send just fails. It may also take only part of the data, hence
        // the loop.
        const ssize_t sent = ::send(client, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

// Repeats the piece until the client leaves, the server stops, or the time or byte bound is
// reached. The piece must not be empty, because its size is the divisor for the offset;
// sendResponse puts in a filler for an empty body.
void LocalHttpServer::sendEndlessly(int client, const std::string& piece) const
{
    const auto deadline = Clock::now() + kHoldBound;
    uint64_t sent = 0;
    size_t offset = 0;
    while (sent < kEndlessBound && Clock::now() < deadline) {
        pollfd fds[2] = {{client, POLLOUT, 0}, {m_wakeRead, POLLIN, 0}};
        // Waking at least once a second lets the loop look at its deadline even when the client
        // reads nothing.
        if (::poll(fds, 2, 1000) < 0 || fds[1].revents != 0 ||
            (fds[0].revents & (POLLERR | POLLHUP)) != 0) {
            return;
        }
        if ((fds[0].revents & POLLOUT) == 0) {
            continue;
        }
        // The socket itself is blocking, so without MSG_DONTWAIT a large piece could hold the
        // thread here, where the wake pipe can't reach it.
        const ssize_t n = ::send(client, piece.data() + offset, piece.size() - offset,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
                continue;
            }
            return;
        }
        sent += static_cast<uint64_t>(n);
        // A partial send carries on in the middle of the piece: with 10 bytes, an offset of 7 and
        // 3 more sent, it wraps to 0.
        offset = (offset + static_cast<size_t>(n)) % piece.size();
    }
}

std::optional<ReceivedRequest> LocalHttpServer::readRequest(int client) const
{
    std::string data;
    size_t headEnd = std::string::npos;
    size_t bodyLength = 0;
    ReceivedRequest request;
    const auto deadline = Clock::now() + kReadBound;
    for (;;) {
        // The 4 is the blank line's "\r\n\r\n". A head of 60 bytes with a Content-Length of 5 is
        // complete at 69 bytes; without that header the body counts as empty.
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + bodyLength) {
            break;
        }
        // The time left is worked out anew each round, so a client that sends byte by byte can't
        // stretch the bound.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || data.size() > kMaxRequestBytes) {
            return std::nullopt;
        }
        pollfd fds[2] = {{client, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
        if (::poll(fds, 2, static_cast<int>(left.count())) <= 0 || fds[1].revents != 0) {
            return std::nullopt;
        }
        char buffer[4096];
        const ssize_t received = ::recv(client, buffer, sizeof buffer, 0);
        if (received <= 0) {
            return std::nullopt;
        }
        data.append(buffer, static_cast<size_t>(received));
        if (headEnd == std::string::npos) {
            // The search covers all data so far, so an end mark split over two reads is still
            // found. The head is parsed just once, when that mark first appears.
            headEnd = data.find("\r\n\r\n");
            if (headEnd == std::string::npos) {
                continue;
            }
            if (!parseHead(std::string_view(data.data(), headEnd), request)) {
                return std::nullopt;
            }
            if (auto length = request.header("Content-Length")) {
                bodyLength = std::stoul(*length);
            }
        }
    }
    // Bytes beyond the announced length are dropped, as each connection serves a single request.
    request.body = data.substr(headEnd + 4, bodyLength);
    return request;
}

CannedResponse LocalHttpServer::respondTo(const ReceivedRequest& request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Recorded before the response is chosen, so requests that get no answer or a 404 can be
    // checked by tests too.
    m_requests.push_back(request);
    auto found = m_responses.find(request.path);
    // An exact path comes first, then the "*" entry, then the built-in 404.
    if (found == m_responses.end()) {
        found = m_responses.find("*");
    }
    if (found != m_responses.end()) {
        return found->second;
    }
    CannedResponse notFound;
    notFound.status = 404;
    notFound.body = "not found";
    return notFound;
}

// Whichever way this returns, the thread that called it closes the client socket, so nothing here
// may close it.
void LocalHttpServer::serve(int client)
{
    const std::optional<ReceivedRequest> request = readRequest(client);
    if (!request) {
        return;
    }
    const CannedResponse response = respondTo(*request);
    switch (response.behaviour) {
        case CannedResponse::Behaviour::CloseImmediately:
            return;
        case CannedResponse::Behaviour::NeverRespond:
            // Keeps the connection open and silent until the client's own timeout should strike,
            // or until the server stops.
            pause(kHoldBound);
            return;
        case CannedResponse::Behaviour::Respond:
        case CannedResponse::Behaviour::EndlessBody:
            break;
    }
    if (response.delay.count() > 0 && !pause(response.delay)) {
        return;
    }
    sendResponse(client, *request, response);
}

void LocalHttpServer::sendResponse(int client, const ReceivedRequest& request,
                                   const CannedResponse& response) const
{
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " +
                       reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers) {
        head += name + ": " + value + "\r\n";
    }
    const bool endless = response.behaviour == CannedResponse::Behaviour::EndlessBody;
    // The announced length may differ from the real one: 10 announced for a body of 5 lets a test
    // see a download cut short. An endless body without an announced length gets no such header,
    // so only the close marks its end.
    if (!endless || response.announcedLength) {
        head += "Content-Length: " +
                std::to_string(response.announcedLength.value_or(response.body.size())) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    // A HEAD request gets the same head, with its length, but no body.
    if (!sendAll(client, head) || request.method == "HEAD") {
        return;
    }
    if (endless) {
        sendEndlessly(client,
                      response.body.empty() ? std::string(size_t{64} * 1024, 'x') : response.body);
        return;
    }
    const size_t pieces = static_cast<size_t>(std::max(1, response.bodyPieces));
    // Rounds up so that no bytes are left over: 10 bytes in 3 pieces gives a size of 4 and sends
    // 4, 4 and 2. Small bodies may need fewer pieces than asked for. An empty body gives a size of
    // 0, but then the loop doesn't run.
    const size_t pieceSize = (response.body.size() + pieces - 1) / pieces;
    for (size_t offset = 0; offset < response.body.size(); offset += pieceSize) {
        if (offset > 0 && response.pauseBetweenPieces.count() > 0 &&
            !pause(response.pauseBetweenPieces)) {
            return;
        }
        if (!sendAll(client, std::string_view(response.body).substr(offset, pieceSize))) {
            return;
        }
    }
    if (response.holdAfterBody) {
        // The body is out but the connection stays open, so a client that waits for the close goes
        // on waiting.
        pause(kHoldBound);
        return;
    }
    // Let the client read everything before the socket goes away.
    ::shutdown(client, SHUT_WR);
    // Closing a socket with unread input can reset the connection and lose data the client has not
    // read yet. So the sending side is shut first, and input is drained until the client closes or
    // is quiet for a second.
    pollfd drain{client, POLLIN, 0};
    char sink[256];
    while (::poll(&drain, 1, 1000) > 0 && ::recv(client, sink, sizeof sink, 0) > 0) {
    }
}

uint16_t closedLocalPort()
{
    uint16_t port = 0;
    // The port is bound without listening and then freed, so connecting to it is refused as long
    // as no other program takes it. If binding fails the result is 0.
    const int fd = bindLocal(-1, &port);
    if (fd >= 0) {
        ::close(fd);
    }
    return port;
}

StalledListener::~StalledListener()
{
    for (int filler : m_fillers) {
        ::close(filler);
    }
    if (m_listener >= 0) {
        ::close(m_listener);
    }
}

bool StalledListener::start()
{
    // With a backlog of 0 the kernel queues one connection; further handshakes are dropped while
    // nobody accepts, so the next client hears nothing back.
    m_listener = bindLocal(0, &m_port);
    if (m_listener < 0) {
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(m_port);
    // The fillers take up the queue and are never accepted. They don't block, so a connect that
    // can't finish reports EINPROGRESS, which is expected here.
    for (int i = 0; i < 2; ++i) {
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (filler < 0) {
            return false;
        }
        // Stored before connecting, so the destructor closes it even when the connect fails.
        m_fillers.push_back(filler);
        if (::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
            errno != EINPROGRESS) {
            return false;
        }
    }
    return true;
}

std::string StalledListener::url(std::string_view path) const
{
    // Useful only after start(), which is where the port is chosen.
    return localUrl(m_port, path);
}

}  // namespace network_test
