#pragma once

#include <string>

namespace engine {

// The User-Agent of every HTTP request and download; "engine" until the program names itself
// (Application sets it from its AppConfig). Thread-safe: transfers read it on the worker.
std::string userAgent();
void setUserAgent(const std::string& agent);

}  // namespace engine
