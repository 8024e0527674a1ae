#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class HttpMethod { Get, Post, Put, Delete, Head };

// Timeouts every request carries; a request can shorten or lengthen them but never switch them
// off, so no transfer can hang forever. Seconds.
inline constexpr double kDefaultConnectTimeoutSeconds = 10.0;
inline constexpr double kDefaultTotalTimeoutSeconds = 30.0;
// The largest response body a request takes by default, bytes: the whole body is kept in memory,
// so an endless or huge answer must end the transfer rather than exhaust it.
inline constexpr int64_t kDefaultMaxBodyBytes = int64_t{8} * 1024 * 1024;

// One HTTP request, a plain value: the client copies it when it is sent.
struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    // Only http:// and https:// are fetched; any other scheme fails with UnsupportedProtocol.
    std::string url;
    // Extra request header lines, "Name: value" each.
    std::vector<std::string> headers;
    // Sent as-is with Post and Put (and with Delete when not empty); any bytes.
    std::string body;
    // Seconds allowed to establish the connection (TCP and TLS). Must be > 0.
    double connectTimeoutSeconds = kDefaultConnectTimeoutSeconds;
    // Seconds allowed for the whole transfer, connection included. Must be > 0.
    double totalTimeoutSeconds = kDefaultTotalTimeoutSeconds;
    // Bytes: a larger body (after decoding) fails the request with NetworkError::TooLarge and
    // nothing of it is delivered. Must be > 0.
    int64_t maxBodyBytes = kDefaultMaxBodyBytes;
    // The caller's label, handed back unchanged in the response.
    std::string tag;
};

}  // namespace engine
