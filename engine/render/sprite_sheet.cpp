/*
 * Parses the XML property list of a sprite sheet into plain structs. SpriteSheet::parse finds the
 * "frames" dictionary, takes the format and texture name from "metadata", and then passes each
 * frame's dictionary to parseFrame, which picks the key names for that format. Values come out
 * through small typed readers on top of dictValue, and texts such as "{x,y}" go through Scanner, a
 * cursor that moves forward over a string view. Failures travel upwards as nullopt, so one
 * unreadable frame rejects the whole sheet and callers get no partial result.
 */
#include "engine/render/sprite_sheet.hpp"

#include <charconv>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>

namespace engine {

namespace {

// A tiny cursor over "{...}" texts.
class Scanner {
public:
    // Keeps only a view, so the text must outlive the scanner.
    explicit Scanner(std::string_view text) : m_text(text) {}

    void skipSpace()
    {
        while (m_pos < m_text.size() && std::strchr(" \t\r\n", m_text[m_pos])) {
            ++m_pos;
        }
    }
    bool expect(char c)
    {
        // Leading whitespace is consumed even when the character does not match; the character
        // itself is consumed only on a match.
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    std::optional<float> number()
    {
        skipSpace();
        float value = 0.0f;
        const char* begin = m_text.data() + m_pos;
        const char* end = m_text.data() + m_text.size();
        // std::from_chars does not accept a leading plus sign, so it is stepped over by hand.
        if (begin < end && *begin == '+') {
            ++begin;
        }
        const auto result = std::from_chars(begin, end, value);
        // from_chars also reads "nan" and "inf", which no frame geometry can use.
        if (result.ec != std::errc() || !std::isfinite(value)) {
            return std::nullopt;
        }
        // Moves to the first character after the number, so in "{12,5}" the cursor stands on the
        // comma once 12 is read.
        m_pos = size_t(result.ptr - m_text.data());
        return value;
    }
    bool atEnd()
    {
        skipSpace();
        return m_pos == m_text.size();
    }
    // "{a,b}"
    std::optional<Vec2> pair()
    {
        if (!expect('{')) {
            return std::nullopt;
        }
        const auto a = number();
        if (!a || !expect(',')) {
            return std::nullopt;
        }
        const auto b = number();
        if (!b || !expect('}')) {
            return std::nullopt;
        }
        return Vec2(*a, *b);
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

// The value node that follows <key>name</key> inside a <dict>, or an empty node.
pugi::xml_node dictValue(pugi::xml_node dict, const char* name)
{
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        if (std::strcmp(key.child_value(), name) == 0) {
            // A dict lists keys and values as alternating siblings. With pugixml's default
            // parsing, comments and whitespace between elements are dropped, so the next sibling
            // is the value; if it is another key, this key has no value and counts as absent.
            pugi::xml_node value = key.next_sibling();
            return value && std::strcmp(value.name(), "key") != 0 ? value : pugi::xml_node();
        }
    }
    return {};
}

std::optional<bool> boolValue(pugi::xml_node value)
{
    if (!value) {
        return false;  // an absent flag is false
    }
    const std::string_view name = value.name();
    if (name == "true") {
        return true;
    }
    if (name == "false") {
        return false;
    }
    if (name == "integer") {
        // Flags may also be written as integers: 0 is false, any other number is true.
        return std::strtol(value.child_value(), nullptr, 10) != 0;
    }
    return std::nullopt;
}

std::optional<float> numberValue(pugi::xml_node value)
{
    // An empty node has an empty name, so an absent value fails here just like one of the wrong
    // type.
    const std::string_view name = value.name();
    if (name != "integer" && name != "real") {
        return std::nullopt;
    }
    Scanner scanner(value.child_value());
    auto number = scanner.number();
    // The number must fill the whole element: "12" passes, "12px" does not.
    if (!number || !scanner.atEnd()) {
        return std::nullopt;
    }
    return number;
}

std::string_view stringValue(pugi::xml_node value)
{
    // An absent or non-string value becomes empty text, which the point, size and rectangle
    // parsers reject for lack of an opening brace. The view points into the XML document and must
    // be copied to outlive it.
    return value && std::strcmp(value.name(), "string") == 0 ? value.child_value() : "";
}

// Reads one frame dictionary; nullopt when something is missing or unreadable.
[[nodiscard]] std::optional<SpriteSheetFrame> parseFrame(pugi::xml_node dict, int format)
{
    SpriteSheetFrame frame;
    if (format == 0) {
        // Oldest layout: plain numbers.
        const char* keys[] = {"x",       "y",       "width",         "height",
                              "offsetX", "offsetY", "originalWidth", "originalHeight"};
        float v[8];
        for (int i = 0; i < 8; ++i) {
            // All eight keys are required in this layout, unlike the optional offset, rotation and
            // source size below.
            const auto n = numberValue(dictValue(dict, keys[i]));
            if (!n) {
                return std::nullopt;
            }
            v[i] = *n;
        }
        frame.rect = Rect(v[0], v[1], v[2], v[3]);
        frame.offset = Vec2(v[4], v[5]);
        // The sign of the original size is dropped, so -64 is read as 64.
        frame.originalSize = Size(std::abs(v[6]), std::abs(v[7]));
        return frame;
    }
    // Formats 1, 2 and 3 share the value syntax and differ here only in their key names.
    const bool modern = format == 3;
    const auto rect =
        parsePlistRect(stringValue(dictValue(dict, modern ? "textureRect" : "frame")));
    if (!rect || rect->size.width < 0 || rect->size.height < 0) {
        return std::nullopt;
    }
    frame.rect = *rect;

    const pugi::xml_node offsetNode = dictValue(dict, modern ? "spriteOffset" : "offset");
    // An absent offset keeps the default, but one that is present and unreadable fails the frame.
    if (offsetNode) {
        const auto offset = parsePlistPoint(stringValue(offsetNode));
        if (!offset) {
            return std::nullopt;
        }
        frame.offset = *offset;
    }

    const auto rotated = boolValue(dictValue(dict, modern ? "textureRotated" : "rotated"));
    // An absent flag has already become false, so this catches only a value of an unexpected type.
    if (!rotated) {
        return std::nullopt;
    }
    frame.rotated = *rotated;

    const pugi::xml_node sizeNode = dictValue(dict, modern ? "spriteSourceSize" : "sourceSize");
    if (sizeNode) {
        const auto size = parsePlistSize(stringValue(sizeNode));
        if (!size || size->width < 0 || size->height < 0) {
            return std::nullopt;
        }
        frame.originalSize = *size;
    } else {
        frame.originalSize = frame.rect.size;  // untrimmed
    }
    return frame;
}

}  // namespace

[[nodiscard]] std::optional<Vec2> parsePlistPoint(std::string_view text)
{
    Scanner scanner(text);
    auto p = scanner.pair();
    // Text left over after the closing brace is an error, so "{1,2}x" is rejected.
    if (!p || !scanner.atEnd()) {
        return std::nullopt;
    }
    return p;
}

[[nodiscard]] std::optional<Size> parsePlistSize(std::string_view text)
{
    const auto p = parsePlistPoint(text);
    if (!p) {
        return std::nullopt;
    }
    return Size(p->x, p->y);
}

[[nodiscard]] std::optional<Rect> parsePlistRect(std::string_view text)
{
    // Reads the outer brace, two pairs with a comma between them, and the closing brace:
    // "{{2,3},{10,20}}" gives origin (2, 3) and size 10x20. Signs are not checked here; parseFrame
    // rejects negative sizes.
    Scanner scanner(text);
    if (!scanner.expect('{')) {
        return std::nullopt;
    }
    const auto origin = scanner.pair();
    if (!origin || !scanner.expect(',')) {
        return std::nullopt;
    }
    const auto size = scanner.pair();
    if (!size || !scanner.expect('}') || !scanner.atEnd()) {
        return std::nullopt;
    }
    return Rect(origin->x, origin->y, size->x, size->y);
}

std::optional<SpriteSheet> SpriteSheet::parse(std::string_view plistText)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(plistText.data(), plistText.size());
    if (!result) {
        return std::nullopt;
    }
    const pugi::xml_node root = doc.child("plist").child("dict");
    if (!root) {
        return std::nullopt;
    }
    const pugi::xml_node frames = dictValue(root, "frames");
    if (!frames || std::strcmp(frames.name(), "dict") != 0) {
        return std::nullopt;
    }

    SpriteSheet sheet;
    const pugi::xml_node metadata = dictValue(root, "metadata");
    // Without metadata the sheet keeps format 2 and an empty texture name, for which
    // SpriteFrameCache falls back to the sheet's own name.
    if (metadata) {
        if (const pugi::xml_node format = dictValue(metadata, "format")) {
            const auto n = numberValue(format);
            // Comparing the float with whole numbers also turns away values such as 2.5, so the
            // cast below loses nothing.
            if (!n || (*n != 0 && *n != 1 && *n != 2 && *n != 3)) {
                return std::nullopt;
            }
            sheet.format = int(*n);
        }
        sheet.textureFileName = stringValue(dictValue(metadata, "textureFileName"));
        if (sheet.textureFileName.empty()) {
            // Some writers nest it under "target".
            sheet.textureFileName =
                stringValue(dictValue(dictValue(metadata, "target"), "textureFileName"));
        }
    }

    // Walks the key and value pairs directly, since frame names are not known in advance. A
    // repeated name gives two entries in file order, and the cache then keeps the later one.
    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        const pugi::xml_node value = key.next_sibling();
        if (!value || std::strcmp(value.name(), "dict") != 0) {
            return std::nullopt;
        }
        auto frame = parseFrame(value, sheet.format);
        if (!frame) {
            return std::nullopt;
        }
        frame->name = key.child_value();
        if (frame->name.empty()) {
            return std::nullopt;
        }
        sheet.frames.push_back(std::move(*frame));
    }
    return sheet;
}

}  // namespace engine
