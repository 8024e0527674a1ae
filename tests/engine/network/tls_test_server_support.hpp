#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace network_test {

// A TLS server on 127.0.0.1 whose certificate is self-signed, made fresh at start: a client that
// verifies its peer must refuse it. It runs the `openssl` command-line tool (s_server, answering
// "GET /" with a status page) as a child process, which stop() ends.
class SelfSignedTlsServer {
public:
    SelfSignedTlsServer() = default;
    ~SelfSignedTlsServer();
    SelfSignedTlsServer(const SelfSignedTlsServer&) = delete;
    SelfSignedTlsServer& operator=(const SelfSignedTlsServer&) = delete;

    // Whether the `openssl` tool can be run here at all.
    static bool available();

    // Makes a key and certificate for "127.0.0.1" in `folder` (which must exist) and starts
    // serving; false when any step fails or the server does not report its port in time.
    [[nodiscard]] bool start(const std::string& folder);
    void stop();

    uint16_t port() const { return m_port; }
    std::string url() const;  // "https://127.0.0.1:<port>/"

private:
    pid_t m_pid = -1;
    int m_output = -1;  // the server's standard output
    uint16_t m_port = 0;
};

}  // namespace network_test
