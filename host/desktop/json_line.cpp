/*
 * Collects typed members in memory and writes them out as one JSON object per line. The add
 * overloads only store values; UTF-8 repair, escaping and number formatting happen in text(),
 * which appendTo calls before it opens the file. Both leave the members untouched, so a record can
 * be rendered or appended again.
 */
#include "host/desktop/json_line.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

#include "engine/data/rapidjson_stack.hpp"
#include "engine/platform/file_utils.hpp"

namespace host {
namespace {

// Valid UTF-8 as it stands; every byte that starts no valid sequence becomes U+FFFD, so that the
// journal stays valid JSON whatever text the game passed.
std::string validUtf8(const std::string& in)
{
    std::string out;
    out.reserve(in.size());
    const auto* s = reinterpret_cast<const unsigned char*>(in.data());
    const size_t n = in.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        size_t len = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            len = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        }
        // A length of 0 means the byte cannot start a sequence. The size test comes first so that
        // a sequence cut off by the end of the text is never read past it.
        bool ok = len != 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) {
            ok = (s[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not valid either.
        static const uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // The bytes C0 80 decode to 0, below the two-byte minimum 0x80, so they are refused
        // although their bit patterns fit.
        ok = ok && cp >= kMinimum[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (ok) {
            out.append(in, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            // Stepping one byte, not the claimed length, keeps valid text that follows a broken
            // sequence: E2 82 41 gives two U+FFFD and then "A".
            ++i;
        }
    }
    return out;
}

}  // namespace

JsonLine& JsonLine::add(const std::string& key, const std::string& text)
{
    Member m;
    m.key = key;
    m.kind = Member::Kind::Text;
    m.text = text;
    // Keys are not compared with earlier ones, so a key added twice is written twice.
    m_members.push_back(std::move(m));
    return *this;
}

JsonLine& JsonLine::add(const std::string& key, int64_t number)
{
    Member m;
    m.key = key;
    m.kind = Member::Kind::Integer;
    m.integer = number;
    m_members.push_back(std::move(m));
    return *this;
}

JsonLine& JsonLine::add(const std::string& key, double number)
{
    Member m;
    m.key = key;
    m.kind = Member::Kind::Real;
    m.real = number;
    m_members.push_back(std::move(m));
    return *this;
}

std::string JsonLine::text() const
{
    engine::JsonStringBuffer buffer;
    engine::JsonWriter writer(buffer);
    writer.StartObject();
    for (const auto& m : m_members) {
        const std::string key = validUtf8(m.key);
        // The explicit size keeps a zero byte inside a key from ending it early; the text values
        // below are passed the same way.
        writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        switch (m.kind) {
            case Member::Kind::Text: {
                const std::string text = validUtf8(m.text);
                writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
                break;
            }
            case Member::Kind::Integer:
                writer.Int64(m.integer);
                break;
            case Member::Kind::Real:
                // JSON has no NaN or infinities.
                if (std::isfinite(m.real)) {
                    writer.Double(m.real);
                } else {
                    writer.Null();
                }
                break;
        }
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool JsonLine::appendTo(const std::string& fullPath) const
{
    const auto slash = fullPath.rfind('/');
    // A bare file name, or one directly under "/", has no folder to create.
    if (slash != std::string::npos && slash > 0) {
        // Best effort: the open below reports a folder that could not be made.
        static_cast<void>(
            engine::FileUtils::getInstance()->createDirectory(fullPath.substr(0, slash)));
    }
    const std::string line = text() + "\n";
    // O_APPEND moves to the current end of the file at each write, so earlier records are not
    // overwritten.
    const int fd = ::open(fullPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    size_t written = 0;
    // write may accept fewer bytes than asked; the loop resumes after those taken and retries when
    // a signal interrupts it.
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        written += static_cast<size_t>(n);
    }
    // The descriptor is closed even after a short write, and an error reported only at close also
    // makes the result false.
    const bool closed = ::close(fd) == 0;
    return written == line.size() && closed;
}

}  // namespace host
