#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/network/network_error.hpp"

namespace engine {

// What came back for one HttpRequest.
//
// `completed` says whether the transfer itself worked: a whole HTTP response arrived, whatever
// its status. A 404 is therefore completed, with statusCode 404 and an empty errorText;
// succeeded() is the check for "completed with a 2xx status". When the transfer failed
// (timeout, refused, TLS, ...) `completed` is false, `error` and `errorText` say why, and
// statusCode is that of a response that had begun to arrive (0 when none had).
struct HttpResponse {
    std::string tag;  // copied from the request
    bool completed = false;
    long statusCode = 0;  // of the final response, after redirects
    std::vector<uint8_t> body;
    // Headers of the final response, in arrival order, names as the server wrote them.
    std::vector<std::pair<std::string, std::string>> headers;
    NetworkError error = NetworkError::None;
    std::string errorText;
    std::string effectiveUrl;  // the URL that answered, after redirects

    bool succeeded() const { return completed && statusCode >= 200 && statusCode <= 299; }
    // The value of the first header of that name, compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
    std::string bodyText() const { return std::string(body.begin(), body.end()); }
};

}  // namespace engine
