#pragma once

#include <iosfwd>
#include <string_view>

namespace engine {

// Why a transfer did not produce a response. A response that arrived with an HTTP error status
// (404, 500, ...) is not a network error: it is reported with its status and NetworkError::None.
enum class NetworkError {
    None,
    CouldNotResolve,      // the host name did not resolve
    CouldNotConnect,      // refused or unreachable
    TimedOut,             // connection, stall or total timeout
    Tls,                  // handshake failed or the peer's certificate did not verify
    UnsupportedProtocol,  // a scheme other than http/https, directly or through a redirect, or
                          // a redirect from https to plain http
    TooManyRedirects,
    ConnectionLost,  // the server closed or reset the connection, or sent nothing
    BadResponse,     // the server's reply was not valid HTTP
    FileError,       // the downloader could not write its file
    HttpStatus,      // the downloader got a complete answer with a status outside 2xx
    TooLarge,        // the body is larger than the transfer's size limit
    Other,
};

// A short stable name for logs and test messages ("timed-out", "could-not-connect", ...).
std::string_view toString(NetworkError error);
std::ostream& operator<<(std::ostream& out, NetworkError error);

}  // namespace engine
