/*
 * Checks web addresses, encodes text for them and passes accepted ones to a launcher. isOpenable
 * works from the outside in: scheme, then the characters of the whole address, then the part up to
 * the path, from which the port is cut before the host name is checked. open repeats that check
 * itself, so its callers need not do so first.
 */
#include "host/desktop/web_url.hpp"

#include <cstring>

#include "host/desktop/process_launcher.hpp"

namespace host {
namespace {

// ASCII only, whatever the process locale says about other bytes.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAlnum(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isHex(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool startsWithNoCase(const std::string& text, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    if (text.size() < n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        // Only the text is lowered, so the prefix must be given in lower case.
        if ((text[i] >= 'A' && text[i] <= 'Z' ? text[i] - 'A' + 'a' : text[i]) != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool isAllowedCharacter(unsigned char c)
{
    // Non-ASCII bytes are refused, so such text must be percent-encoded beforehand. Refusing zero
    // here also matters below, where strchr would match the string's own terminator.
    if (c <= 0x20 || c >= 0x7F) {
        return false;
    }
    return std::strchr("\"<>\\^`{|}", c) == nullptr;
}

bool isHostName(const std::string& host)
{
    if (host.empty()) {
        return false;
    }
    if (host.front() == '[') {
        // An IPv6 literal: hex digits, ':' and '.' between the brackets.
        if (host.size() < 3 || host.back() != ']') {
            return false;
        }
        for (size_t i = 1; i + 1 < host.size(); ++i) {
            if (!isHex(host[i]) && host[i] != ':' && host[i] != '.') {
                return false;
            }
        }
        return true;
    }
    if (host.front() == '-' || host.front() == '.') {
        return false;
    }
    for (const char c : host) {
        if (!isAlnum(c) && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

}  // namespace

bool WebUrl::isOpenable(const std::string& url)
{
    size_t rest = 0;
    if (startsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (startsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    for (size_t i = 0; i < url.size(); ++i) {
        if (!isAllowedCharacter(static_cast<unsigned char>(url[i]))) {
            return false;
        }
        // The bounds test comes first, so an address ending in "%4" is refused without reading
        // beyond its end.
        if (url[i] == '%' && (i + 2 >= url.size() || !isHex(url[i + 1]) || !isHex(url[i + 2]))) {
            return false;
        }
    }
    const size_t end = url.find_first_of("/?#", rest);
    std::string authority =
        url.substr(rest, end == std::string::npos ? std::string::npos : end - rest);
    // Credentials in an address only serve to disguise where it leads.
    if (authority.find('@') != std::string::npos) {
        return false;
    }
    const size_t colon = authority.rfind(':');
    // A ']' after the last colon means that colon belongs to an IPv6 literal. "[::1]" therefore
    // has no port, while "[::1]:8080" splits into "[::1]" and "8080".
    if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
        const std::string port = authority.substr(colon + 1);
        // A colon with nothing after it is refused; an address without a port has no colon here.
        if (port.empty() || port.size() > 5) {
            return false;
        }
        for (const char c : port) {
            if (!isDigit(c)) {
                return false;
            }
        }
        authority.resize(colon);
    }
    return isHostName(authority);
}

std::string WebUrl::encodeComponent(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes are encoded one by one, so a two-byte UTF-8 character becomes two escapes: C3 A9
        // gives "%C3%A9". A space becomes "%20", not "+".
        if (isAlnum(static_cast<char>(c)) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

bool WebUrl::open(ProcessLauncher& launcher, const std::string& url)
{
    if (!isOpenable(url)) {
        return false;
    }
    return launcher.launch({kOpenerProgram, url});
}

}  // namespace host
