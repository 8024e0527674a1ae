/*
 * Finds a header by scanning the pairs in arrival order, so the first match wins and an absent
 * name gives nullopt.
 */
#include "engine/network/http_response.hpp"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: tolower is undefined for a negative char other than EOF.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::optional<std::string> HttpResponse::header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (equalIgnoringCase(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace engine
