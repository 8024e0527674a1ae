#pragma once

#include <climits>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/data/data_field.hpp"
#include "engine/data/json_parser.hpp"
#include "engine/data/json_value.hpp"
#include "engine/math/color.hpp"
#include "engine/math/geometry.hpp"

namespace engine {

// Reads one JSON document field by field, checking each value and keeping the first fault with
// where it is: "layouts/Title.json: root.children[2].position: expected [x, y]".
//
//     DataReader reader("animations/chara.json");
//     if (!reader.parse(text)) { log(reader.error()); ... }
//     const DataField root = reader.root();
//     int fps = 60;                       // an absent field keeps the default
//     reader.expectObject(root) && reader.checkFields(root, {"fps", "parts"}) &&
//         reader.readInteger(root["fps"], fps, 1, 1000) && reader.require(root["parts"]) && ...
//
// Every read returns false on a fault and records it (only the first: later ones are mostly
// its echoes); an absent field reads as success and leaves the target as it was. Member names
// that start with '_' are notes for whoever edits the file and never an unknown field.
class DataReader {
public:
    // `source` names the document in messages (a file name; empty for none).
    explicit DataReader(std::string source = {});
    DataReader(const DataReader&) = delete;
    DataReader& operator=(const DataReader&) = delete;

    // Parses `text` as the document to read (see parseJson); false when it is no JSON.
    [[nodiscard]] bool parse(std::string_view text, const JsonParseOptions& options = {});
    // The same for a document that must be an object ("expected an object" otherwise).
    [[nodiscard]] bool parseObject(std::string_view text, const JsonParseOptions& options = {});
    // The parsed document (absent before parse and after a failed one).
    DataField root() const { return DataField(m_document ? &*m_document : nullptr); }

    bool ok() const { return m_error.empty(); }
    // "source: path: what"; empty while nothing failed.
    const std::string& error() const { return m_error; }
    const std::string& source() const { return m_source; }

    // Records a fault at `at` (the document when its path is empty) and returns false.
    bool fail(const DataField& at, std::string_view what);
    bool failAt(std::string_view path, std::string_view what);

    // --- shapes
    // Fails at an absent field too ("missing field" at its parent).
    bool require(const DataField& field);
    bool expectObject(const DataField& field, std::string_view what = "expected an object");
    bool expectArray(const DataField& field, std::string_view what = "expected an array");
    // Every member of `object` is one of `known` (notes aside), and none is given twice.
    bool checkFields(const DataField& object, std::initializer_list<std::string_view> known);
    bool checkFields(const DataField& object, const std::function<bool(std::string_view)>& known);

    // --- values; an absent field is no fault and leaves `out` alone
    bool read(const DataField& field, bool& out);
    bool read(const DataField& field, std::string& out);
    // Finite, and within a float for a float.
    bool read(const DataField& field, double& out);
    bool read(const DataField& field, float& out);
    // A whole number (2.0 is one) that fits an int.
    bool read(const DataField& field, int& out);
    bool readInteger(const DataField& field, int& out, int lo = INT_MIN, int hi = INT_MAX);
    bool readNumber(const DataField& field, float& out, float lo, float hi);
    // [x, y]
    bool read(const DataField& field, Vec2& out);
    // [width, height], neither negative.
    bool read(const DataField& field, Size& out);
    // [x, y, width, height], neither size negative.
    bool read(const DataField& field, Rect& out);
    // [r, g, b] of whole numbers 0..255.
    bool read(const DataField& field, Color3B& out);
    // [r, g, b] (alpha 255) or [r, g, b, a].
    bool read(const DataField& field, Color4B& out);
    // `count` finite numbers (within a float) in an array; `shape` names it in messages.
    bool readNumbers(const DataField& field, float* out, size_t count, std::string_view shape);

    // An absent field leaves the optional empty; a present one is read into it.
    template <typename T>
    bool read(const DataField& field, std::optional<T>& out)
    {
        if (!field.exists()) {
            return true;
        }
        T value{};
        if (!read(field, value)) {
            return false;
        }
        out = std::move(value);
        return true;
    }

    // One of the names of `choices` ("left", "center", "right"); its value goes to `out`.
    template <typename T>
    bool readChoice(const DataField& field,
                    std::initializer_list<std::pair<std::string_view, T>> choices, T& out)
    {
        std::string text;
        if (!field.exists()) {
            return true;
        }
        if (!expectText(field, text)) {
            return false;
        }
        std::string list;
        for (const auto& [name, value] : choices) {
            if (name == text) {
                out = value;
                return true;
            }
            list += (list.empty() ? "" : ", ") + std::string(name);
        }
        return fail(field, "expected one of " + list);
    }

private:
    bool expectText(const DataField& field, std::string& out);

    std::string m_source;
    std::optional<JsonValue> m_document;
    std::string m_error;
};

}  // namespace engine
