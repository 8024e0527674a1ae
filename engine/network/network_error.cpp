/*
 * Maps each error to a fixed name and lets streams print that name instead of a number. The names
 * are string literals, so a returned view stays valid for the whole run.
 */
#include "engine/network/network_error.hpp"

#include <ostream>

namespace engine {

std::string_view toString(NetworkError error)
{
    // There is no default label, so compilers that check enum switches can warn about an
    // enumerator added without a name.
    switch (error) {
        case NetworkError::None:
            return "none";
        case NetworkError::CouldNotResolve:
            return "could-not-resolve";
        case NetworkError::CouldNotConnect:
            return "could-not-connect";
        case NetworkError::TimedOut:
            return "timed-out";
        case NetworkError::Tls:
            return "tls";
        case NetworkError::UnsupportedProtocol:
            return "unsupported-protocol";
        case NetworkError::TooManyRedirects:
            return "too-many-redirects";
        case NetworkError::ConnectionLost:
            return "connection-lost";
        case NetworkError::BadResponse:
            return "bad-response";
        case NetworkError::FileError:
            return "file-error";
        case NetworkError::HttpStatus:
            return "http-status";
        case NetworkError::TooLarge:
            return "too-large";
        case NetworkError::Other:
            return "other";
    }
    // Reached only by a value that is no enumerator, such as one cast from an integer.
    return "other";
}

std::ostream& operator<<(std::ostream& out, NetworkError error)
{
    return out << toString(error);
}

}  // namespace engine
