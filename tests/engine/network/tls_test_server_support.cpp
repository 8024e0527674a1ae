#include "tls_test_server_support.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

extern char** environ;

namespace network_test {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::seconds kBound{10};

// Starts `openssl <arguments>`, its standard output going to `outputFd` (or /dev/null when -1)
// and its standard error to /dev/null. Returns the child's id, or -1.
pid_t spawnOpenssl(const std::vector<std::string>& arguments, int outputFd)
{
    std::vector<char*> argv;
    std::string program = "openssl";
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outputFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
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

}  // namespace

SelfSignedTlsServer::~SelfSignedTlsServer()
{
    stop();
}

bool SelfSignedTlsServer::available()
{
    const pid_t pid = spawnOpenssl({"version"}, -1);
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
    if (maker < 0 || !waitForExit(maker)) {
        return false;
    }

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return false;
    }
    // Port 0: the server binds a free port and names it in its "ACCEPT 127.0.0.1:<port>" line.
    m_pid = spawnOpenssl({"s_server", "-accept", "127.0.0.1:0", "-cert", certificate, "-key", key,
                          "-www", "-naccept", "4"},
                         pipeEnds[1]);
    ::close(pipeEnds[1]);
    m_output = pipeEnds[0];
    if (m_pid < 0) {
        stop();
        return false;
    }

    std::string output;
    const auto deadline = Clock::now() + kBound;
    while (Clock::now() < deadline) {
        pollfd ready{m_output, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) {
            continue;
        }
        char buffer[256];
        const ssize_t got = ::read(m_output, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        output.append(buffer, static_cast<size_t>(got));
        const size_t accept = output.find("ACCEPT 127.0.0.1:");
        const size_t lineEnd = accept == std::string::npos ? accept : output.find('\n', accept);
        if (lineEnd != std::string::npos) {
            m_port = static_cast<uint16_t>(std::stoi(output.substr(accept + 17, lineEnd)));
            return m_port != 0;
        }
    }
    stop();
    return false;
}

void SelfSignedTlsServer::stop()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        waitForExit(m_pid);
        m_pid = -1;
    }
    if (m_output >= 0) {
        ::close(m_output);
        m_output = -1;
    }
}

std::string SelfSignedTlsServer::url() const
{
    return "https://127.0.0.1:" + std::to_string(m_port) + "/";
}

}  // namespace network_test
