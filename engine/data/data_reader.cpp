/*
 * Checks the values of a parsed JSON document and copies them into the caller's variables. Faults
 * end in failAt(), which keeps the first message and returns false, so that calls chain with &&
 * and ||. A parse has to come first, because root() and the fields taken from it point into
 * m_document, and a new parse replaces that document. The value reads let an absent field pass,
 * while require() and the shape checks built on it turn absence into a fault.
 */
#include "engine/data/data_reader.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_set>

namespace engine {

namespace {

bool isNote(std::string_view name)
{
    // The empty test guards name[0]; a member named "" is therefore checked like an ordinary one.
    return !name.empty() && name[0] == '_';
}

bool isWhole(double d)
{
    // Infinity equals its own floor, so finiteness has to be tested separately.
    return std::isfinite(d) && d == std::floor(d);
}

}  // namespace

DataReader::DataReader(std::string source) : m_source(std::move(source)) {}

bool DataReader::parse(std::string_view text, const JsonParseOptions& options)
{
    std::string why;
    m_document = parseJson(text, options, &why);
    // The path is empty because no field exists yet; `why` already carries the line and column.
    return m_document ? true : failAt({}, why);
}

bool DataReader::parseObject(std::string_view text, const JsonParseOptions& options)
{
    // root() is dereferenced only once parse() has succeeded, so it is never absent here.
    return parse(text, options) && (root()->isObject() || fail(root(), "expected an object"));
}

bool DataReader::fail(const DataField& at, std::string_view what)
{
    return failAt(at.path(), what);
}

bool DataReader::failAt(std::string_view path, std::string_view what)
{
    // A message already kept is left alone, but the caller still gets false.
    if (!m_error.empty()) {
        return false;
    }
    if (!m_source.empty()) {
        m_error = m_source + ": ";
    }
    if (!path.empty()) {
        m_error.append(path).append(": ");
    }
    m_error.append(what);
    return false;
}

bool DataReader::require(const DataField& field)
{
    if (field.exists()) {
        return true;
    }
    // Reported at the holder, which does exist: root.children[2]: missing field "position".
    return failAt(field.parentPath(), "missing field \"" + std::string(field.name()) + "\"");
}

bool DataReader::expectObject(const DataField& field, std::string_view what)
{
    // require() must run first, since -> asserts on an absent field.
    return require(field) && (field->isObject() || fail(field, what));
}

bool DataReader::expectArray(const DataField& field, std::string_view what)
{
    return require(field) && (field->isArray() || fail(field, what));
}

bool DataReader::checkFields(const DataField& object, std::initializer_list<std::string_view> known)
{
    return checkFields(object, [&](std::string_view name) {
        for (std::string_view k : known) {
            if (k == name) {
                return true;
            }
        }
        return false;
    });
}

bool DataReader::checkFields(const DataField& object,
                             const std::function<bool(std::string_view)>& known)
{
    if (!expectObject(object)) {
        return false;
    }
    // Views suffice, as the names stay in the document while the loop runs.
    std::unordered_set<std::string_view> seen;
    for (const JsonMember& member : object->getMembers()) {
        const std::string_view name = member.name;
        // Skipped before both tests, so a note such as "_todo" may even be repeated.
        if (isNote(name)) {
            continue;
        }
        if (!known(name)) {
            return fail(object, "unknown field \"" + member.name + "\"");
        }
        if (!seen.insert(name).second) {
            return fail(object, "field \"" + member.name + "\" given twice");
        }
    }
    return true;
}

bool DataReader::read(const DataField& field, bool& out)
{
    if (!field.exists()) {
        return true;
    }
    if (!field->isBool()) {
        return fail(field, "expected true or false");
    }
    out = field->getBool();
    return true;
}

// Dereferences at once, so callers must have dealt with an absent field already.
bool DataReader::expectText(const DataField& field, std::string& out)
{
    if (!field->isString()) {
        return fail(field, "expected a text");
    }
    out = field->getString();
    return true;
}

bool DataReader::read(const DataField& field, std::string& out)
{
    return !field.exists() || expectText(field, out);
}

bool DataReader::read(const DataField& field, double& out)
{
    if (!field.exists()) {
        return true;
    }
    if (!field->isNumber()) {
        return fail(field, "expected a number");
    }
    out = field->getNumber();
    return true;
}

bool DataReader::read(const DataField& field, float& out)
{
    if (!field.exists()) {
        return true;
    }
    if (!field->isNumber()) {
        return fail(field, "expected a number");
    }
    const double d = field->getNumber();
    // Tested as a double before narrowing, because converting a value beyond float's range is
    // undefined; 1e39 is refused here.
    if (std::fabs(d) > double(std::numeric_limits<float>::max())) {
        return fail(field, "expected a finite number");
    }
    out = float(d);
    return true;
}

bool DataReader::read(const DataField& field, int& out)
{
    return readInteger(field, out);
}

bool DataReader::readInteger(const DataField& field, int& out, int lo, int hi)
{
    if (!field.exists()) {
        return true;
    }
    if (!field->isNumber() || !isWhole(field->getNumber())) {
        return fail(field, "expected a whole number");
    }
    const double d = field->getNumber();
    // Compared as doubles before the cast, which would be undefined for a value outside int:
    // 3000000000 is refused even with the default bounds.
    if (d < lo || d > hi) {
        return fail(field, "expected a whole number from " + std::to_string(lo) + " to " +
                               std::to_string(hi));
    }
    out = int(d);
    return true;
}

bool DataReader::readNumber(const DataField& field, float& out, float lo, float hi)
{
    // Read into a copy so that a number outside the range leaves `out` as it was.
    float value = out;
    if (!read(field, value)) {
        return false;
    }
    // An absent field returns before the range test, so a default outside lo..hi is no fault.
    if (!field.exists()) {
        return true;
    }
    if (value < lo || value > hi) {
        // The text takes 27 characters and each %g of a float at most 12, so 64 bytes hold it with
        // the terminator.
        char range[64];
        std::snprintf(range, sizeof range, "expected a number from %g to %g", double(lo),
                      double(hi));
        return fail(field, range);
    }
    out = value;
    return true;
}

bool DataReader::readNumbers(const DataField& field, float* out, size_t count,
                             std::string_view shape)
{
    if (!field.exists()) {
        return true;
    }
    const std::string expected = "expected " + std::string(shape);
    if (!field->isArray() || field->size() != count) {
        return fail(field, expected);
    }
    const auto& items = field->getItems();
    for (size_t i = 0; i < count; ++i) {
        if (!items[i].isNumber()) {
            // Reported at the array's path, not the item's, since the message describes the whole
            // shape.
            return fail(field, expected);
        }
        const double d = items[i].getNumber();
        if (std::fabs(d) > double(std::numeric_limits<float>::max())) {
            return fail(field, expected + " of finite numbers");
        }
        // Written item by item: a fault at item 1 leaves out[0] already changed. Callers that need
        // all or nothing pass a local array, as the reads below do.
        out[i] = float(d);
    }
    return true;
}

bool DataReader::read(const DataField& field, Vec2& out)
{
    float xy[2];
    // readNumbers() also returns true for an absent field, without filling xy; leaving here keeps
    // uninitialized floats from reaching `out`.
    if (!field.exists()) {
        return true;
    }
    if (!readNumbers(field, xy, 2, "[x, y]")) {
        return false;
    }
    out = {xy[0], xy[1]};
    return true;
}

bool DataReader::read(const DataField& field, Size& out)
{
    float wh[2];
    if (!field.exists()) {
        return true;
    }
    if (!readNumbers(field, wh, 2, "[width, height]")) {
        return false;
    }
    // Zero is accepted; only a negative width or height is refused.
    if (wh[0] < 0 || wh[1] < 0) {
        return fail(field, "a size cannot be negative");
    }
    out = {wh[0], wh[1]};
    return true;
}

bool DataReader::read(const DataField& field, Rect& out)
{
    float r[4];
    if (!field.exists()) {
        return true;
    }
    if (!readNumbers(field, r, 4, "[x, y, width, height]")) {
        return false;
    }
    if (r[2] < 0 || r[3] < 0) {
        return fail(field, "a size cannot be negative");
    }
    out = {r[0], r[1], r[2], r[3]};
    return true;
}

namespace {

// 3 or, where alpha is allowed, 4 whole numbers 0..255; alpha 255 when not given.
bool channels(const JsonValue& v, bool withAlpha, uint8_t (&out)[4])
{
    // The upper limit also keeps the loop below within the four bytes of `out`.
    if (!v.isArray() || v.size() < 3 || v.size() > (withAlpha ? 4u : 3u)) {
        return false;
    }
    // Set before the loop so that a fourth item replaces it: [255, 0, 0] gives alpha 255, [255, 0,
    // 0, 128] gives 128.
    out[3] = 255;
    const auto& items = v.getItems();
    for (size_t i = 0; i < items.size(); ++i) {
        // All tests come before the narrowing cast: 12.5 fails as not whole, 256 as too large. A
        // refusal can leave earlier channels written.
        if (!items[i].isNumber() || !isWhole(items[i].getNumber()) || items[i].getNumber() < 0 ||
            items[i].getNumber() > 255) {
            return false;
        }
        out[i] = uint8_t(items[i].getNumber());
    }
    return true;
}

}  // namespace

bool DataReader::read(const DataField& field, Color3B& out)
{
    uint8_t c[4];
    if (!field.exists()) {
        return true;
    }
    // The absent case has returned above, so *field cannot assert. Four items are refused here,
    // and c[3] goes unused.
    if (!channels(*field, false, c)) {
        return fail(field, "expected [r, g, b] of 0..255");
    }
    out = {c[0], c[1], c[2]};
    return true;
}

bool DataReader::read(const DataField& field, Color4B& out)
{
    uint8_t c[4];
    if (!field.exists()) {
        return true;
    }
    if (!channels(*field, true, c)) {
        return fail(field, "expected [r, g, b] or [r, g, b, a] of 0..255");
    }
    // Assigned only after every channel passed, so a bad colour leaves the target's old value.
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

}  // namespace engine
