#include "engine/data/json_parser.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <vector>

namespace engine {

namespace {

// Reads one text. Containers being filled wait on an explicit stack, so depth costs heap, not
// machine stack.
class Parser {
public:
    Parser(std::string_view text, const JsonParseOptions& options)
        : m_text(text), m_options(options)
    {}

    std::optional<JsonValue> run();
    const std::string& error() const { return m_error; }

private:
    struct Open {
        JsonValue container;
        std::string key;  // of the member being read, in an object
    };

    bool fail(std::string_view what);
    bool fail(std::string_view what, size_t at);
    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    bool skipSpace();
    bool expect(char c, std::string_view what);
    bool literal(std::string_view word, JsonValue value, JsonValue& out);
    bool number(JsonValue& out);
    bool string(std::string& out);
    bool escape(std::string& out);
    bool hex4(uint32_t& out);
    // A string, a number or a literal at the current position.
    bool scalar(JsonValue& out);
    // Opens the object or array at the current position. An empty one is read whole into `out`;
    // else `opened` is set and its members or elements come next.
    bool open(JsonValue& out, bool& opened);
    // After a value: a comma (then `member` says whether a member name follows) or the end of
    // the innermost containers; `done` once the whole text has been read.
    bool next(bool& member, bool& done);
    // Puts a finished value into the innermost open container, or makes it the result.
    void place(JsonValue value);

    std::string_view m_text;
    JsonParseOptions m_options;
    size_t m_pos = 0;
    std::vector<Open> m_open;
    std::optional<JsonValue> m_result;
    std::string m_error;
};

bool Parser::fail(std::string_view what)
{
    return fail(what, m_pos);
}

bool Parser::fail(std::string_view what, size_t at)
{
    if (!m_error.empty()) {
        return false;
    }
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < at && i < m_text.size(); ++i) {
        if (m_text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    m_error = "not JSON: line " + std::to_string(line) + ", column " +
              std::to_string(at - lineStart + 1) + ": " + std::string(what);
    return false;
}

bool Parser::skipSpace()
{
    while (!atEnd()) {
        const char c = m_text[m_pos];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++m_pos;
        } else if (c == '/' && m_options.comments) {
            const size_t start = m_pos;
            const char next = m_pos + 1 < m_text.size() ? m_text[m_pos + 1] : '\0';
            if (next == '/') {
                const size_t end = m_text.find('\n', m_pos);
                m_pos = end == std::string_view::npos ? m_text.size() : end;
            } else if (next == '*') {
                const size_t end = m_text.find("*/", m_pos + 2);
                if (end == std::string_view::npos) {
                    return fail("a comment that never ends", start);
                }
                m_pos = end + 2;
            } else {
                return fail("expected a value");
            }
            if (m_text.substr(start, m_pos - start).find('\0') != std::string_view::npos) {
                return fail("a zero byte", start);
            }
        } else {
            return true;
        }
    }
    return true;
}

bool Parser::expect(char c, std::string_view what)
{
    if (peek() != c || atEnd()) {
        return fail(what);
    }
    ++m_pos;
    return true;
}

bool Parser::literal(std::string_view word, JsonValue value, JsonValue& out)
{
    if (m_text.substr(m_pos, word.size()) != word) {
        return fail("expected a value");
    }
    m_pos += word.size();
    out = std::move(value);
    return true;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The power of ten of a number's first significant digit, from its integer digits [intStart,
// intEnd) and its fraction digits [fracStart, fracEnd) in `text`; nothing when all are zero.
std::optional<long long> leadingPower(std::string_view text, size_t intStart, size_t intEnd,
                                      size_t fracStart, size_t fracEnd)
{
    for (size_t i = intStart; i < intEnd; ++i) {
        if (text[i] != '0') {
            return static_cast<long long>(intEnd - i) - 1;
        }
    }
    for (size_t i = fracStart; i < fracEnd; ++i) {
        if (text[i] != '0') {
            return -static_cast<long long>(i - fracStart) - 1;
        }
    }
    return std::nullopt;
}

bool Parser::number(JsonValue& out)
{
    const size_t start = m_pos;
    if (peek() == '-') {
        ++m_pos;
    }
    // Digits before and after the point, as written, to tell an overflow from an underflow.
    const size_t intStart = m_pos;
    if (peek() == '0') {
        ++m_pos;
    } else if (isDigit(peek()) && !atEnd()) {
        while (isDigit(peek()) && !atEnd()) {
            ++m_pos;
        }
    } else {
        return fail("expected a digit", m_pos);
    }
    const size_t intEnd = m_pos;
    size_t fracStart = m_pos;
    size_t fracEnd = m_pos;
    bool integer = true;
    if (peek() == '.' && !atEnd()) {
        integer = false;
        ++m_pos;
        fracStart = m_pos;
        if (!isDigit(peek()) || atEnd()) {
            return fail("expected a digit after the decimal point");
        }
        while (isDigit(peek()) && !atEnd()) {
            ++m_pos;
        }
        fracEnd = m_pos;
    }
    long long exponent = 0;
    if ((peek() == 'e' || peek() == 'E') && !atEnd()) {
        integer = false;
        ++m_pos;
        bool negative = false;
        if (peek() == '+' || peek() == '-') {
            negative = peek() == '-';
            ++m_pos;
        }
        if (!isDigit(peek()) || atEnd()) {
            return fail("expected a digit in the exponent");
        }
        while (isDigit(peek()) && !atEnd()) {
            // Saturates: past a billion the answer is the same.
            exponent = std::min(exponent * 10 + (m_text[m_pos] - '0'), 1000000000LL);
            ++m_pos;
        }
        exponent = negative ? -exponent : exponent;
    }

    double value = 0.0;
    const char* first = m_text.data() + start;
    const char* last = m_text.data() + m_pos;
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // The power of ten of the first significant digit says which way the range ran out.
        const auto power = leadingPower(m_text, intStart, intEnd, fracStart, fracEnd);
        if (power && *power + exponent > 0) {
            return fail("a number too big for a double", start);
        }
        value = m_text[start] == '-' ? -0.0 : 0.0;
    } else if (ec != std::errc() || ptr != last || !std::isfinite(value)) {
        return fail("a number that cannot be read", start);
    }
    out = JsonValue::makeNumber(value, integer);
    return true;
}

bool Parser::hex4(uint32_t& out)
{
    out = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = peek();
        uint32_t digit = 0;
        if (c >= '0' && c <= '9' && !atEnd()) {
            digit = uint32_t(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = uint32_t(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = uint32_t(c - 'A' + 10);
        } else {
            return fail("expected four hexadecimal digits after \\u");
        }
        out = out * 16 + digit;
        ++m_pos;
    }
    return true;
}

void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

bool Parser::escape(std::string& out)
{
    const size_t start = m_pos - 1;
    const char c = peek();
    if (atEnd()) {
        return fail("a text that never ends");
    }
    ++m_pos;
    switch (c) {
        case '"':
        case '\\':
        case '/':
            out += c;
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            break;
        default:
            return fail("an unknown escape", start);
    }
    uint32_t cp = 0;
    if (!hex4(cp)) {
        return false;
    }
    if (cp >= 0xDC00 && cp <= 0xDFFF) {
        return fail("a low surrogate without its high one", start);
    }
    if (cp >= 0xD800 && cp <= 0xDBFF) {
        if (m_text.substr(m_pos, 2) != "\\u") {
            return fail("a high surrogate without its low one", start);
        }
        m_pos += 2;
        uint32_t low = 0;
        if (!hex4(low)) {
            return false;
        }
        if (low < 0xDC00 || low > 0xDFFF) {
            return fail("a high surrogate without its low one", start);
        }
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    appendUtf8(out, cp);
    return true;
}

bool Parser::string(std::string& out)
{
    const size_t start = m_pos;
    ++m_pos;  // the opening quote
    out.clear();
    while (true) {
        if (atEnd()) {
            return fail("a text that never ends", start);
        }
        const char c = m_text[m_pos];
        if (c == '"') {
            ++m_pos;
            return true;
        }
        if (c == '\\') {
            ++m_pos;
            if (!escape(out)) {
                return false;
            }
            continue;
        }
        if (static_cast<unsigned char>(c) < 0x20) {
            return fail(c == '\0' ? "a zero byte" : "a control character inside a text");
        }
        out += c;
        ++m_pos;
    }
}

void Parser::place(JsonValue value)
{
    if (m_open.empty()) {
        m_result = std::move(value);
        return;
    }
    Open& top = m_open.back();
    if (top.container.isArray()) {
        top.container.items().push_back(std::move(value));
    } else {
        top.container.members().push_back({std::move(top.key), std::move(value)});
    }
}

bool Parser::scalar(JsonValue& out)
{
    const char c = peek();
    if (c == '"') {
        std::string text;
        if (!string(text)) {
            return false;
        }
        out = JsonValue::makeString(std::move(text));
        return true;
    }
    if (c == '-' || isDigit(c)) {
        return number(out);
    }
    if (c == 't') {
        return literal("true", JsonValue::makeBool(true), out);
    }
    if (c == 'f') {
        return literal("false", JsonValue::makeBool(false), out);
    }
    if (c == 'n') {
        return literal("null", JsonValue(), out);
    }
    return fail(c == '\0' ? "a zero byte" : "expected a value");
}

bool Parser::open(JsonValue& out, bool& opened)
{
    const char c = peek();
    if (m_options.maxDepth > 0 && static_cast<int>(m_open.size()) >= m_options.maxDepth) {
        return fail("nested too deep (more than " + std::to_string(m_options.maxDepth) +
                    " levels)");
    }
    ++m_pos;
    m_open.push_back({c == '{' ? JsonValue::makeObject() : JsonValue::makeArray(), {}});
    if (!skipSpace()) {
        return false;
    }
    const char close = c == '{' ? '}' : ']';
    opened = peek() != close || atEnd();
    if (!opened) {
        ++m_pos;
        out = std::move(m_open.back().container);
        m_open.pop_back();
    }
    return true;
}

bool Parser::next(bool& member, bool& done)
{
    while (true) {
        if (!skipSpace()) {
            return false;
        }
        if (m_open.empty()) {
            if (!atEnd()) {
                return fail(peek() == '\0' ? "a zero byte" : "more after the end of the value");
            }
            done = true;
            return true;
        }
        const bool object = m_open.back().container.isObject();
        const char close = object ? '}' : ']';
        if (peek() == ',' && !atEnd()) {
            ++m_pos;
            member = object;
            return true;
        }
        if (peek() == close && !atEnd()) {
            ++m_pos;
            JsonValue closed = std::move(m_open.back().container);
            m_open.pop_back();
            place(std::move(closed));
            continue;
        }
        return fail(object ? "expected ',' or '}'" : "expected ',' or ']'");
    }
}

std::optional<JsonValue> Parser::run()
{
    // A byte-order mark, as some editors save UTF-8, is not part of the text.
    if (m_text.substr(0, 3) == "\xEF\xBB\xBF") {
        m_pos = 3;
    }
    if (!skipSpace()) {
        return std::nullopt;
    }
    if (atEnd()) {
        fail("the text is empty");
        return std::nullopt;
    }
    // Each turn reads one value, or closes containers; `member` says an object waits for a key.
    bool member = false;
    while (true) {
        if (!skipSpace()) {
            return std::nullopt;
        }
        if (member) {
            if (peek() != '"' || atEnd()) {
                fail("expected a member name in quotes");
                return std::nullopt;
            }
            if (!string(m_open.back().key) || !skipSpace() || !expect(':', "expected ':'") ||
                !skipSpace()) {
                return std::nullopt;
            }
            member = false;
        }
        if (atEnd()) {
            fail("expected a value");
            return std::nullopt;
        }
        const char c = peek();
        JsonValue value;
        if (c == '{' || c == '[') {
            bool opened = false;
            if (!open(value, opened)) {
                return std::nullopt;
            }
            if (opened) {
                member = c == '{';
                continue;
            }
        } else if (!scalar(value)) {
            return std::nullopt;
        }
        place(std::move(value));
        bool done = false;
        if (!next(member, done)) {
            return std::nullopt;
        }
        if (done) {
            return std::move(m_result);
        }
    }
}

}  // namespace

[[nodiscard]] std::optional<JsonValue> parseJson(std::string_view text,
                                                 const JsonParseOptions& options,
                                                 std::string* error)
{
    Parser parser(text, options);
    std::optional<JsonValue> value = parser.run();
    if (error) {
        *error = value ? std::string() : parser.error();
    }
    return value;
}

}  // namespace engine
