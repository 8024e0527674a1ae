/*
 * Runs TLS servers for tests by driving the `openssl` command-line tool as child processes.
 * Starting a server first makes its key and certificate with short-lived children, then spawns
 * `s_server` on a free port with its output going into a pipe, and reads the chosen port back from
 * that pipe. Stopping ends and reaps the child and closes the pipe; failed starts and destructors
 * take the same path. The trusted variant also signs its certificate with its own authority,
 * points the process's transfers at that authority, and serves prepared files as raw HTTP
 * responses.
 */
#include "tls_test_server_support.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/network/curl_worker.hpp"

extern char** environ;

namespace network_test {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kBound{10};

// Starts `openssl <arguments>`, its standard output going to `outputFd` (or /dev/null when -1)
// and its standard error to /dev/null, in `folder` when one is given. Returns the child's id, or
// -1.
pid_t spawnOpenssl(const std::vector<std::string>& arguments, int outputFd,
                   const std::string& folder = {})
{
    std::vector<char*> argv;
    std::string program = "openssl";
    argv.push_back(program.data());
    // posix_spawnp takes pointers to writable characters, so the arguments are copied. The copies
    // are complete before the first pointer is taken, and must not grow or move until the spawn
    // has returned.
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outputFd >= 0) {
        // dup2 gives the child a descriptor 1 without the close-on-exec flag, so its output
        // survives the exec although both pipe ends were made with O_CLOEXEC.
        posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!folder.empty()) {
        // The tool's -HTTP mode looks files up relative to its current directory, so the child has
        // to start inside the folder it serves.
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

// Waits for the child to end, at most kBound; ends it when it overruns. True on exit status 0.
bool waitForExit(pid_t pid)
{
    const auto deadline = Clock::now() + kBound;
    for (;;) {
        int status = 0;
        // WNOHANG returns 0 while the child still runs, which leaves room for the deadline check;
        // a blocking wait could hang the test.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        if (done < 0 || Clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Reads the server's "ACCEPT 127.0.0.1:<port>" line from its output; 0 when none came in time.
uint16_t readAcceptedPort(int output)
{
    std::string text;
    const auto deadline = Clock::now() + kBound;
    while (Clock::now() < deadline) {
        pollfd ready{output, POLLIN, 0};
        // Waits in slices of 100 ms, so the deadline is looked at again even when the server
        // prints nothing.
        if (::poll(&ready, 1, 100) <= 0) {
            continue;
        }
        char buffer[256];
        const ssize_t got = ::read(output, buffer, sizeof buffer);
        // 0 means that the child has closed its output, normally because it ended, so no port line
        // can follow.
        if (got <= 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
        const size_t accept = text.find("ACCEPT 127.0.0.1:");
        const size_t lineEnd = accept == std::string::npos ? accept : text.find('\n', accept);
        if (lineEnd != std::string::npos) {
            return static_cast<uint16_t>(std::stoi(text.substr(accept + 17, lineEnd)));
        }
    }
    return 0;
}

bool runOpenssl(const std::vector<std::string>& arguments)
{
    const pid_t pid = spawnOpenssl(arguments, -1);
    return pid > 0 && waitForExit(pid);
}

void endServer(pid_t& pid, int& output)
{
    // kill() with -1 would signal every process this one may signal, so an id that was never set
    // or is already cleared must not get that far. Resetting both values makes a second call do
    // nothing.
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        // Called to reap the child; the result is ignored because a server ended by SIGTERM does
        // not report exit status 0.
        waitForExit(pid);
        pid = -1;
    }
    if (output >= 0) {
        ::close(output);
        output = -1;
    }
}

}  // namespace

SelfSignedTlsServer::~SelfSignedTlsServer()
{
    stop();
}

bool SelfSignedTlsServer::available()
{
    const pid_t pid = spawnOpenssl({"version"}, -1);
    // A missing tool can show up as a failed spawn or as a child that exits with an error, so both
    // are checked.
    return pid > 0 && waitForExit(pid);
}

bool SelfSignedTlsServer::start(const std::string& folder)
{
    const std::string key = folder + "/key.pem";
    const std::string certificate = folder + "/certificate.pem";
    const pid_t maker =
        spawnOpenssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                      "-nodes", "-keyout", key, "-out", certificate, "-days", "1", "-subj",
                      "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
                     -1);
    // The server reads both files as it starts, so the maker must have finished, and finished
    // well, before the server is spawned.
    if (maker < 0 || !waitForExit(maker)) {
        return false;
    }

    int pipeEnds[2];
    // Close-on-exec keeps the pipe out of other children; a stray copy of the write end would hide
    // the end of the server's output from the reader.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return false;
    }
    // Port 0: the server binds a free port and names it in its "ACCEPT 127.0.0.1:<port>" line.
    m_pid = spawnOpenssl({"s_server", "-accept", "127.0.0.1:0", "-cert", certificate, "-key", key,
                          "-www", "-naccept", "4"},
                         pipeEnds[1]);
    ::close(pipeEnds[1]);
    // Stored before the spawn is checked, so that stop() closes the read end on the failure paths
    // too. The parent's write end is already closed, so a server that dies early is seen as end of
    // file, not as a full timeout.
    m_output = pipeEnds[0];
    if (m_pid < 0) {
        stop();
        return false;
    }

    m_port = readAcceptedPort(m_output);
    if (m_port == 0) {
        stop();
        return false;
    }
    return true;
}

void SelfSignedTlsServer::stop()
{
    endServer(m_pid, m_output);
}

std::string SelfSignedTlsServer::url() const
{
    return "https://127.0.0.1:" + std::to_string(m_port) + "/";
}

TrustedTlsServer::~TrustedTlsServer()
{
    stop();
}

bool TrustedTlsServer::start(const std::string& folder)
{
    const std::string authorityKey = folder + "/authority-key.pem";
    m_authority = folder + "/authority.pem";
    const std::string key = folder + "/server-key.pem";
    const std::string request = folder + "/server.csr";
    const std::string certificate = folder + "/server.pem";
    const std::string extensions = folder + "/server.ext";
    m_answers = folder + "/answers";
    ::mkdir(m_answers.c_str(), 0755);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the signing command below reads it.
    std::ofstream(extensions) << "subjectAltName=IP:127.0.0.1\n";
    // The order matters: first the authority's own certificate, then the server's key and signing
    // request, then the server's certificate signed with the authority's key. Each && stops the
    // chain at the first failure.
    const bool made =
        runOpenssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", authorityKey, "-out", m_authority, "-days", "1", "-subj",
                    "/CN=network test authority", "-addext", "basicConstraints=critical,CA:TRUE",
                    "-addext", "keyUsage=critical,keyCertSign"}) &&
        runOpenssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                    "-keyout", key, "-out", request, "-subj", "/CN=127.0.0.1"}) &&
        runOpenssl({"x509", "-req", "-in", request, "-CA", m_authority, "-CAkey", authorityKey,
                    "-CAcreateserial", "-out", certificate, "-days", "1", "-extfile", extensions});
    if (!made) {
        return false;
    }

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return false;
    }
    // The child changes to the answers folder before it opens the certificate and key, so `folder`
    // should be an absolute path.
    m_pid = spawnOpenssl({"s_server", "-accept", "127.0.0.1:0", "-cert", certificate, "-key", key,
                          "-HTTP", "-naccept", "32"},
                         pipeEnds[1], m_answers);
    ::close(pipeEnds[1]);
    m_output = pipeEnds[0];
    if (m_pid < 0) {
        stop();
        return false;
    }
    m_port = readAcceptedPort(m_output);
    if (m_port == 0) {
        stop();
        return false;
    }
    // Done last, so a start that fails earlier never points the process at this authority.
    engine::setCertificateAuthorityFile(m_authority);
    return true;
}

void TrustedTlsServer::stop()
{
    // Only an instance that still has a child resets the authority. The destructor's stop() after
    // an explicit one therefore leaves alone a file that another server has set since.
    if (m_pid > 0) {
        engine::setCertificateAuthorityFile({});
    }
    endServer(m_pid, m_output);
}

void TrustedTlsServer::setResponse(const std::string& name, const std::string& head,
                                   std::string_view body)
{
    std::ofstream out(m_answers + "/" + name, std::ios::binary);
    // The server sends the file's bytes as they are, so the head must be complete here. The first
    // line break ends the last line of `head`, which is why callers pass it without one; a body of
    // "hello" gives "Content-Length: 5".
    out << head << "\r\nContent-Length: " << body.size() << "\r\nConnection: close\r\n\r\n" << body;
}

void TrustedTlsServer::setRedirect(const std::string& name, const std::string& location)
{
    setResponse(name, "HTTP/1.0 302 Found\r\nLocation: " + location, "");
}

std::string TrustedTlsServer::url(const std::string& name) const
{
    return "https://127.0.0.1:" + std::to_string(m_port) + "/" + name;
}

}  // namespace network_test
