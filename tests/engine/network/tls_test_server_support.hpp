#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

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

// A TLS server on 127.0.0.1 whose certificate is signed by a certificate authority made fresh at
// start, so a client told to trust that authority (engine::setCertificateAuthorityFile) accepts
// it. It answers "GET /<name>" with the bytes of a file set with setResponse: a whole HTTP
// response, head and body. Runs `openssl s_server` as a child process, which stop() ends; it
// takes at most 32 connections.
//
// While a TrustedTlsServer is started, the process trusts its authority only (for every transfer
// started meanwhile): stop() gives the system's store back.
class TrustedTlsServer {
public:
    TrustedTlsServer() = default;
    ~TrustedTlsServer();
    TrustedTlsServer(const TrustedTlsServer&) = delete;
    TrustedTlsServer& operator=(const TrustedTlsServer&) = delete;

    // Makes the authority, the server's key and certificate and the folder of answers in
    // `folder` (which must exist) and starts serving.
    [[nodiscard]] bool start(const std::string& folder);
    void stop();

    // `name`: one path segment, without the leading '/'. `head` without the blank line.
    void setResponse(const std::string& name, const std::string& head, std::string_view body);
    // A redirect answer (302) to `location`.
    void setRedirect(const std::string& name, const std::string& location);

    const std::string& certificateAuthorityFile() const { return m_authority; }
    std::string url(const std::string& name) const;  // "https://127.0.0.1:<port>/<name>"

private:
    pid_t m_pid = -1;
    int m_output = -1;
    uint16_t m_port = 0;
    std::string m_authority;
    std::string m_answers;  // folder the server answers from
};

}  // namespace network_test
