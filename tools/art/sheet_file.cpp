/*
 * Converts a sprite sheet's description to and from plist XML and cuts single frames back out of
 * the texture. Writing formats points and boxes as brace-delimited text; reading looks up the same
 * keys, parses that text and rejects the whole sheet at the first frame with a bad value. Loading
 * from disk only gathers the text and passes it to the parser. Frame extraction uses the parsed
 * boxes, turn flag and source size to reverse the placement done when the sheet was built.
 */
#include "tools/art/sheet_file.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

#include "tools/art/plist_writer.hpp"

namespace art {

namespace {

std::string number(double v)
{
    if (v == std::floor(v) && std::abs(v) < 1e9) {
        return std::to_string(static_cast<long long>(v));
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    return buffer;
}

std::string point(double x, double y)
{
    return "{" + number(x) + "," + number(y) + "}";
}

// A box {10,20,30,40} becomes "{{10,20},{30,40}}", position first and then size.
std::string rectText(const PixelBox& b)
{
    return "{" + point(b.x, b.y) + "," + point(b.w, b.h) + "}";
}

// The numbers of "{a,b}" or "{{a,b},{c,d}}", in order; braces, commas and spaces are separators.
std::optional<std::vector<double>> numbers(std::string_view text, std::size_t count)
{
    std::vector<double> out;
    std::size_t i = 0;
    // Text without a brace is refused, which includes the empty text a missing key yields.
    if (text.find('{') == std::string_view::npos) {
        return std::nullopt;
    }
    while (i < text.size()) {
        const char c = text[i];
        if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t' || c == '\n') {
            ++i;
            continue;
        }
        double v = 0.0;
        // from_chars ignores the locale, so a dot is the decimal mark everywhere. On success it
        // consumes at least one character, which guarantees that the loop moves on.
        const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
        if (ec != std::errc()) {
            return std::nullopt;
        }
        out.push_back(v);
        i = static_cast<std::size_t>(end - text.data());
    }
    // Only the count is checked, not the nesting: "{1,2,3,4}" reads the same as "{{1,2},{3,4}}".
    if (out.size() != count) {
        return std::nullopt;
    }
    return out;
}

// A plist dictionary is a flat run of siblings in which each key is followed by its value. The
// first matching key wins. An absent key gives an empty node, whose name and text pugixml reports
// as empty strings, so callers can chain on the result and check it later.
pugi::xml_node valueOf(const pugi::xml_node& dict, std::string_view key)
{
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        if (key == k.text().get()) {
            return k.next_sibling();
        }
    }
    return {};
}

// Rounds to the nearest integer, halves away from zero, so 12.9999 gives 13 where a plain cast
// would give 12.
int whole(double v)
{
    return static_cast<int>(std::lround(v));
}

}  // namespace

std::string SheetFile::toPlist() const
{
    // Sorting pointers leaves the sheet's own frame order alone. With unique names, the text comes
    // out the same whatever order the frames were added in.
    std::vector<const SheetFrame*> sorted;
    for (const SheetFrame& f : frames) {
        sorted.push_back(&f);
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const SheetFrame* a, const SheetFrame* b) { return a->name < b->name; });

    PlistWriter w;
    w.beginDict();
    w.key("frames");
    w.beginDict();
    for (const SheetFrame* f : sorted) {
        w.key(f->name);
        // The keys written here are the ones parse requires of a frame, so a change to a name or a
        // value's form has to be made in both places.
        w.beginDict();
        w.key("frame");
        w.string(rectText(f->frame));
        w.key("offset");
        w.string(point(f->offsetX, f->offsetY));
        w.key("rotated");
        w.boolean(f->rotated);
        w.key("sourceColorRect");
        w.string(rectText(f->sourceColorRect));
        w.key("sourceSize");
        w.string(point(f->sourceWidth, f->sourceHeight));
        w.endDict();
    }
    w.endDict();
    w.key("metadata");
    w.beginDict();
    w.key("format");
    w.integer(2);
    w.key("realTextureFileName");
    w.string(textureFileName);
    w.key("size");
    w.string(point(width, height));
    // Both texture name keys carry the same value; parse reads this one.
    w.key("textureFileName");
    w.string(textureFileName);
    w.endDict();
    w.endDict();
    return w.finish();
}

std::optional<SheetFile> SheetFile::parse(std::string_view xml, std::string* error)
{
    // Gives every failure one exit: it stores the message if the caller supplied a string and
    // returns an empty result.
    auto fail = [&](std::string message) -> std::optional<SheetFile> {
        if (error) {
            *error = std::move(message);
        }
        return std::nullopt;
    };
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        return fail(std::string("not well-formed XML: ") + parsed.description());
    }
    const pugi::xml_node root = doc.child("plist").child("dict");
    if (!root) {
        return fail("no <plist><dict>");
    }
    const pugi::xml_node framesDict = valueOf(root, "frames");
    const pugi::xml_node metadata = valueOf(root, "metadata");
    // The check on the element name also covers a missing key, since an empty node has an empty
    // name.
    if (std::string_view(framesDict.name()) != "dict" ||
        std::string_view(metadata.name()) != "dict") {
        return fail("no frames or metadata dictionary");
    }
    SheetFile sheet;
    sheet.textureFileName = valueOf(metadata, "textureFileName").text().get();
    const auto size = numbers(valueOf(metadata, "size").text().get(), 2);
    if (!size || sheet.textureFileName.empty()) {
        return fail("metadata lacks a size or a texture file name");
    }
    sheet.width = whole((*size)[0]);
    sheet.height = whole((*size)[1]);

    // The loop steps from key to key and takes the sibling after each as its value. A last key
    // with nothing after it yields an empty node and is rejected below.
    for (pugi::xml_node k = framesDict.child("key"); k; k = k.next_sibling("key")) {
        const pugi::xml_node dict = k.next_sibling();
        SheetFrame f;
        f.name = k.text().get();
        if (std::string_view(dict.name()) != "dict") {
            return fail("frame '" + f.name + "' is not a dictionary");
        }
        const auto frame = numbers(valueOf(dict, "frame").text().get(), 4);
        const auto offset = numbers(valueOf(dict, "offset").text().get(), 2);
        const auto color = numbers(valueOf(dict, "sourceColorRect").text().get(), 4);
        const auto source = numbers(valueOf(dict, "sourceSize").text().get(), 2);
        // A plist boolean is the element itself, <true/> or <false/>, so its name is read and not
        // its text. A missing flag is an error, not taken as false.
        const pugi::xml_node rotated = valueOf(dict, "rotated");
        const std::string_view rotatedName = rotated.name();
        if (!frame || !offset || !color || !source ||
            (rotatedName != "true" && rotatedName != "false")) {
            return fail("frame '" + f.name + "' has a missing or unreadable value");
        }
        f.frame = {whole((*frame)[0]), whole((*frame)[1]), whole((*frame)[2]), whole((*frame)[3])};
        f.rotated = rotatedName == "true";
        // Offsets keep their fractions, because trimming an odd number of pixels moves the centre
        // by half a pixel; the boxes and sizes are rounded to whole pixels.
        f.offsetX = (*offset)[0];
        f.offsetY = (*offset)[1];
        f.sourceColorRect = {whole((*color)[0]), whole((*color)[1]), whole((*color)[2]),
                             whole((*color)[3])};
        f.sourceWidth = whole((*source)[0]);
        f.sourceHeight = whole((*source)[1]);
        sheet.frames.push_back(std::move(f));
    }
    return sheet;
}

// Reads the file in binary so that the parser receives its bytes unchanged. An empty file opens
// normally and then fails in parse, as it has no document element.
std::optional<SheetFile> SheetFile::read(const std::filesystem::path& path, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) {
            *error = "cannot open " + path.string();
        }
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), error);
}

// Searches in order and returns the first match, or null when there is none. The pointer refers
// into `frames`, so adding or removing frames can invalidate it.
const SheetFrame* SheetFile::find(std::string_view name) const
{
    for (const SheetFrame& f : frames) {
        if (f.name == name) {
            return &f;
        }
    }
    return nullptr;
}

// Rebuilds the upright picture at its untrimmed size, with the kept pixels back where they sat. A
// source side of zero or less is raised to one pixel.
Canvas extractFrame(const Canvas& texture, const SheetFrame& f)
{
    Canvas out(std::max(1, f.sourceWidth), std::max(1, f.sourceHeight));
    cairo_t* cr = out.cr();
    cairo_save(cr);
    // Moves the origin to the corner of the kept box, so that the clip and the pattern matrix can
    // both work in the trimmed picture's own coordinates.
    cairo_translate(cr, f.sourceColorRect.x, f.sourceColorRect.y);
    cairo_rectangle(cr, 0, 0, f.frame.w, f.frame.h);
    // The pattern is the entire texture; without the clip, neighbouring frames would be painted
    // too.
    cairo_clip(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(texture.surface());
    cairo_matrix_t m;
    if (f.rotated) {
        // Stored turned clockwise: upright (u, v) sits at texture (x + h - v, y + u).
        cairo_matrix_init(&m, 0, 1, -1, 0, f.frame.x + f.frame.h, f.frame.y);
    } else {
        // A pattern matrix maps from the drawing to the texture, the opposite direction to a
        // drawing transform, so the frame's position is added. In the turned case above, a frame
        // {5,7,30,10} maps (0,0) to (15,7) and (30,10) to (5,37).
        cairo_matrix_init_translate(&m, f.frame.x, f.frame.y);
    }
    cairo_pattern_set_matrix(pattern, &m);
    // Nearest filtering copies texels unmixed, so neither the turn nor the frame's border blends
    // in adjacent pixels.
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_set_source(cr, pattern);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    // The context holds its own reference to the pattern once it is set as source, so this
    // releases just the one from its creation.
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
    return out;
}

}  // namespace art
