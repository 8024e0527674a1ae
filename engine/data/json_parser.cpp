#include "engine/data/json_parser.hpp"

// Before RapidJSON's reader: the stack its reader keeps for our allocator type.
#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>
#include <rapidjson/stream.h>

#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

#include "engine/data/rapidjson_stack.hpp"

namespace engine {

namespace {

using Reader = rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, JsonStackAllocator>;

// Iterative, so the text's nesting never reaches the machine stack; numbers come as their
// text, so that we can tell "3" from "3.0" and an overflow from an underflow.
constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
constexpr unsigned kFlagsWithComments = kFlags | rapidjson::kParseCommentsFlag;

// The power of ten of a number's first significant digit; nothing when every digit is zero.
std::optional<long long> leadingPower(std::string_view digits, size_t point)
{
    for (size_t i = 0; i < digits.size(); ++i) {
        if (digits[i] != '0') {
            return i < point ? static_cast<long long>(point - i) - 1
                             : -static_cast<long long>(i - point);
        }
    }
    return std::nullopt;
}

// A number as RapidJSON's grammar checked it: -?digits(.digits)?([eE][+-]?digits)?
std::optional<JsonValue> readNumber(std::string_view text, std::string& why)
{
    const bool negative = !text.empty() && text[0] == '-';
    const size_t mantissaStart = negative ? 1 : 0;
    const size_t exponentAt = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(
        mantissaStart,
        exponentAt == std::string_view::npos ? std::string_view::npos : exponentAt - mantissaStart);
    const size_t pointAt = mantissa.find('.');
    const bool integer = pointAt == std::string_view::npos && exponentAt == std::string_view::npos;

    double value = 0.0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // The first significant digit's power of ten says which way the range ran out.
        std::string digits(mantissa);
        size_t point = digits.size();
        if (pointAt != std::string_view::npos) {
            digits.erase(pointAt, 1);
            point = pointAt;
        }
        long long exponent = 0;
        if (exponentAt != std::string_view::npos) {
            size_t i = exponentAt + 1;
            const bool down = i < text.size() && text[i] == '-';
            if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
                ++i;
            }
            for (; i < text.size(); ++i) {
                // Saturates: past a billion the answer is the same.
                exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000000LL);
            }
            exponent = down ? -exponent : exponent;
        }
        const auto power = leadingPower(digits, point);
        if (power && *power + exponent > 0) {
            why = "a number too big for a double";
            return std::nullopt;
        }
        value = negative ? -0.0 : 0.0;
    } else if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        why = "a number that cannot be read";
        return std::nullopt;
    }
    return JsonValue::makeNumber(value, integer);
}

// Builds the tree from the reader's events. Containers being filled wait on an explicit stack,
// so depth costs heap, not machine stack.
class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
public:
    explicit TreeBuilder(int maxDepth) : m_maxDepth(maxDepth) {}

    bool Null() { return place(JsonValue()); }
    bool Bool(bool b) { return place(JsonValue::makeBool(b)); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool)
    {
        std::optional<JsonValue> number = readNumber(std::string_view(text, length), m_why);
        if (!number) {
            m_whyBack = length;
            return false;
        }
        return place(std::move(*number));
    }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        return text_(text, length) && place(JsonValue::makeString(std::string(text, length)));
    }
    bool StartObject() { return open(JsonValue::makeObject()); }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        if (!text_(text, length)) {
            return false;
        }
        m_open.back().key.assign(text, length);
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(JsonValue::makeArray()); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    std::optional<JsonValue>& result() { return m_result; }
    // Why the builder stopped the reader, and how many bytes before the reader's position the
    // cause began.
    const std::string& why() const { return m_why; }
    size_t whyBack() const { return m_whyBack; }

private:
    struct Open {
        JsonValue container;
        std::string key;  // of the member being read, in an object
    };

    // The reader turns a "\udc00" with no high surrogate before it into the three bytes of a
    // surrogate, which UTF-8 forbids: refuse it, as the reader refuses a lone high surrogate.
    bool text_(const char* text, rapidjson::SizeType length)
    {
        for (rapidjson::SizeType i = 0; i + 1 < length; ++i) {
            if (static_cast<unsigned char>(text[i]) == 0xED &&
                (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0xA0) {
                m_why = "a low surrogate without its high one";
                m_whyBack = 1;
                return false;
            }
        }
        return true;
    }

    bool open(JsonValue container)
    {
        if (m_maxDepth > 0 && static_cast<int>(m_open.size()) >= m_maxDepth) {
            m_why = "nested too deep (more than " + std::to_string(m_maxDepth) + " levels)";
            m_whyBack = 0;
            return false;
        }
        m_open.push_back({std::move(container), {}});
        return true;
    }

    bool close()
    {
        JsonValue done = std::move(m_open.back().container);
        m_open.pop_back();
        return place(std::move(done));
    }

    // Puts a finished value into the innermost open container, or makes it the result.
    bool place(JsonValue value)
    {
        if (m_open.empty()) {
            m_result = std::move(value);
        } else if (Open& top = m_open.back(); top.container.isObject()) {
            top.container.members().push_back({std::move(top.key), std::move(value)});
            top.key.clear();
        } else {
            top.container.items().push_back(std::move(value));
        }
        return true;
    }

    int m_maxDepth;
    std::vector<Open> m_open;
    std::optional<JsonValue> m_result;
    std::string m_why;
    size_t m_whyBack = 0;
};

// Our words for the reader's refusals; `next` is the byte where the reader stopped (0 at the
// end) and `previous` the one before it.
const char* describe(rapidjson::ParseErrorCode code, char next, char previous)
{
    switch (code) {
        case rapidjson::kParseErrorDocumentEmpty:
            return "the text is empty";
        case rapidjson::kParseErrorDocumentRootNotSingular:
            return "more after the end of the value";
        case rapidjson::kParseErrorValueInvalid:
            return previous == '-' ? "expected a digit" : "expected a value";
        case rapidjson::kParseErrorObjectMissName:
            return next == '}' ? "expected a member name" : "expected a member name in quotes";
        case rapidjson::kParseErrorObjectMissColon:
            return "expected ':'";
        case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket:
            return "expected ',' or '}'";
        case rapidjson::kParseErrorArrayMissCommaOrSquareBracket:
            return "expected ',' or ']'";
        case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex:
            return "expected four hexadecimal digits after \\u";
        case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
            return "a high surrogate without its low one";
        case rapidjson::kParseErrorStringEscapeInvalid:
            // The reader says this of a raw control byte in a text and of a text cut after '\\'
            // too.
            if (next == '\0') {
                return "a text that never ends";
            }
            return static_cast<unsigned char>(next) < 0x20 ? "a control character in a text"
                                                           : "an unknown escape";
        case rapidjson::kParseErrorStringMissQuotationMark:
            return "a text that never ends";
        case rapidjson::kParseErrorNumberTooBig:
            return "a number too big for a double";
        case rapidjson::kParseErrorNumberMissFraction:
            return "expected a digit after the decimal point";
        case rapidjson::kParseErrorNumberMissExponent:
            return "expected a digit in the exponent";
        default:
            return "not readable";
    }
}

std::string located(std::string_view text, size_t at, std::string_view what)
{
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < at && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "not JSON: line " + std::to_string(line) + ", column " +
           std::to_string(at - lineStart + 1) + ": " + std::string(what);
}

}  // namespace

[[nodiscard]] std::optional<JsonValue> parseJson(std::string_view text,
                                                 const JsonParseOptions& options,
                                                 std::string* error)
{
    std::string why;
    size_t at = 0;
    std::optional<JsonValue> value;

    // A byte-order mark is no part of the text (editors on some systems write one).
    const size_t skipped = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    const size_t zero = text.find('\0');
    if (zero != std::string_view::npos) {
        // The reader's input ends at a zero byte; say where the text really broke.
        why = "a zero byte";
        at = zero;
    } else {
        // The reader reads up to a zero byte: give it a terminated copy of the text.
        const std::string body(text.substr(skipped));
        rapidjson::StringStream stream(body.c_str());
        TreeBuilder builder(options.maxDepth);
        Reader reader;
        const rapidjson::ParseResult result =
            options.comments ? reader.Parse<kFlagsWithComments>(stream, builder)
                             : reader.Parse<kFlags>(stream, builder);
        if (result) {
            value = std::move(builder.result());
        } else if (result.Code() == rapidjson::kParseErrorTermination) {
            why = builder.why();
            at = skipped + result.Offset() - std::min(result.Offset(), builder.whyBack());
        } else {
            const size_t offset = result.Offset();
            char next = offset < body.size() ? body[offset] : '\0';
            if (next == '\\' && offset + 1 == body.size()) {
                next = '\0';  // a text cut right after its '\\'
            }
            const char previous = offset > 0 && offset <= body.size() ? body[offset - 1] : '\0';
            why = describe(result.Code(), next, previous);
            at = skipped + offset;
        }
    }
    if (error) {
        *error = value ? std::string() : located(text, at, why);
    }
    return value;
}

}  // namespace engine
