/*
 * Builds one large picture for looking over the sprite sheets found under a folder. Each sheet
 * that can be read becomes a section of cells holding a picture, a label and a scale, and one more
 * section may show puppets put together from part textures. Layout has to run once all sections
 * are collected and before any drawing: it writes the positions into the sections and cells, and
 * the page size it returns is what the canvas is created with. Drawing then only reads those
 * positions. Reading problems gather in one string, which is handed to the caller when no section
 * came out.
 */
#include "tools/art/contact_sheet.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/art/pen.hpp"
#include "tools/art/puppet_rig.hpp"
#include "tools/art/sheet_file.hpp"
#include "tools/art/text_style.hpp"

namespace art {

namespace {

constexpr double cellMaxWidth = 420.0;  // a frame is scaled down to fit this box
constexpr double cellMaxHeight = 260.0;
// Serves as page margin, as space between cells and rows, and, doubled, as space after a section.
constexpr double gap = 18.0;
constexpr double labelHeight = 22.0;
constexpr double headerHeight = 40.0;

struct Cell {
    Canvas picture;
    std::string label;
    // Page pixels per picture pixel; layout and drawing both multiply by it, so the cell's box and
    // its picture agree.
    double scale;
    double x = 0, y = 0, w = 0, h = 0;  // the cell's box on the contact sheet
};

struct Section {
    std::string title;
    std::vector<Cell> cells;
    // Top of the title band, set by the layout.
    double y = 0;
};

TextStyle labelStyle(double size)
{
    TextStyle style;
    style.size = size;
    style.fill = palette::outline;
    style.outlineWidth = 0;
    style.rim.reset();
    return style;
}

void checkerboard(cairo_t* cr, double x, double y, double w, double h)
{
    SavedState saved(cr);
    // The clip cuts off the squares that overhang the right and bottom edges when the box is not a
    // multiple of 8. Clipping also consumes the rectangle, so the squares below start a fresh
    // path.
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.95);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.83, 0.83, 0.87);
    const double s = 8;
    for (double yy = y; yy < y + h; yy += s) {
        // Odd rows start one square further in: from the left edge, row 0 darkens 0, 16, 32 and
        // row 1 darkens 8, 24, 40.
        for (double xx = x + (int((yy - y) / s) % 2) * s; xx < x + w; xx += 2 * s) {
            cairo_rectangle(cr, xx, yy, s, s);
        }
    }
    cairo_fill(cr);
}

// Every sprite sheet (".plist") under the folder, in path order.
std::vector<std::filesystem::path> findSheets(const std::filesystem::path& contentDir)
{
    std::vector<std::filesystem::path> plists;
    std::error_code ec;
    // The error-code forms keep the walk from throwing: a folder that cannot be opened gives an
    // empty list, and an error midway ends the walk with what was found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(contentDir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code entryError;
        if (it->is_regular_file(entryError) && it->path().extension() == ".plist") {
            plists.push_back(it->path());
        }
    }
    // Directory iteration has no fixed order, so sorting keeps the sections in the same order from
    // run to run.
    std::sort(plists.begin(), plists.end());
    return plists;
}

// One sheet's section: its title and a cell per frame, by frame name; nothing (and a line in
// `problems`) when the sheet or its texture cannot be read.
std::optional<Section> readSection(const std::filesystem::path& path,
                                   const std::filesystem::path& contentDir, std::string& problems)
{
    std::string why;
    const std::optional<SheetFile> sheet = SheetFile::read(path, &why);
    if (!sheet) {
        problems += path.string() + ": " + why + "\n";
        return std::nullopt;
    }
    const std::optional<Canvas> texture =
        Canvas::readPng(path.parent_path() / sheet->textureFileName);
    if (!texture) {
        problems += path.string() + ": cannot read " + sheet->textureFileName + "\n";
        return std::nullopt;
    }
    Section section;
    section.title = path.lexically_relative(contentDir).string() + "  (" +
                    std::to_string(sheet->width) + " x " + std::to_string(sheet->height) + ", " +
                    std::to_string(sheet->frames.size()) + " frames)";
    // Sorting pointers leaves the sheet's own frame order alone. They point into `sheet`, which
    // outlives them here.
    std::vector<const SheetFrame*> frames;
    for (const SheetFrame& f : sheet->frames) {
        frames.push_back(&f);
    }
    std::sort(frames.begin(), frames.end(),
              [](const SheetFrame* a, const SheetFrame* b) { return a->name < b->name; });
    for (const SheetFrame* f : frames) {
        Canvas picture = extractFrame(*texture, *f);
        // The tighter limit wins and 1.0 prevents enlarging: an 840 x 260 frame gets min(1, 0.5,
        // 1) = 0.5 and shows as 420 x 130.
        double scale =
            std::min({1.0, cellMaxWidth / picture.width(), cellMaxHeight / picture.height()});
        // The longer side decides, so a long thin strip is not enlarged. At most 23 pixels become
        // 92, still inside the cell limits.
        if (std::max(picture.width(), picture.height()) < 24) {
            scale = 4.0;  // tiny frames (solid fills) blown up to be seen
        }
        std::string label = f->name + "  " + std::to_string(f->sourceWidth) + "x" +
                            std::to_string(f->sourceHeight) + (f->rotated ? " (rotated)" : "");
        section.cells.push_back({std::move(picture), std::move(label), scale});
    }
    return section;
}

// Lays the cells out in rows, each section starting on a new row under its title; the size of
// the page, in pixels.
std::pair<int, int> layOut(std::vector<Section>& sections, int maxWidth)
{
    // Must match the label style used for drawing, or the measured widths would not fit the drawn
    // text.
    const TextStyle small = labelStyle(13);
    double y = gap;
    double widest = 0;
    for (Section& s : sections) {
        s.y = y;
        y += headerHeight;
        double x = gap;
        double rowHeight = 0;
        for (Cell& c : s.cells) {
            const double pw = std::ceil(c.picture.width() * c.scale);
            const double ph = std::ceil(c.picture.height() * c.scale);
            const double lw = measureText(c.label, small).width;
            // The wider of picture and label sets the width, plus 4 pixels on each side. The
            // height has 4 above the picture and 4 between it and the label.
            c.w = std::max(pw, lw) + 8;
            c.h = ph + 8 + labelHeight;
            // The first cell of a row is placed even if it is too wide, which avoids an empty row.
            // With maxWidth 2400 the limit is 2382: cells 428 wide start at 18, 464, 910, 1356 and
            // 1802, and a sixth at 2248 would end at 2676, so it wraps.
            if (x > gap && x + c.w > maxWidth - gap) {
                x = gap;
                y += rowHeight + gap;
                rowHeight = 0;
            }
            c.x = x;
            c.y = y;
            x += c.w + gap;
            rowHeight = std::max(rowHeight, c.h);
            // x has already moved past the cell and one gap, so the right margin is included. A
            // single oversized cell can therefore make the page wider than maxWidth.
            widest = std::max(widest, x);
        }
        y += rowHeight + gap * 2;
    }
    return {int(std::ceil(std::max(widest, 600.0))), int(std::ceil(y))};
}

// A cell: the picture over a checkerboard, framed, its label under it.
void drawCell(cairo_t* cr, const Cell& c, const TextStyle& small)
{
    // Not rounded up as in the layout, so the picture is never larger than the room reserved for
    // it, and centring shares out the rest.
    const double pw = c.picture.width() * c.scale;
    const double ph = c.picture.height() * c.scale;
    const double px = c.x + (c.w - pw) / 2;
    const double py = c.y + 4;
    checkerboard(cr, px, py, pw, ph);
    {
        // The scope ends the translation and scaling before the border is drawn, which keeps its
        // line one page pixel wide.
        SavedState saved(cr);
        cairo_translate(cr, px, py);
        cairo_scale(cr, c.scale, c.scale);
        cairo_set_source_surface(cr, c.picture.surface(), 0, 0);
        // The filter belongs to the current source pattern, so it is set after the source. Nearest
        // keeps enlarged pixels as hard squares; the other smooths when shrinking.
        cairo_pattern_set_filter(cairo_get_source(cr),
                                 c.scale > 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(cr);
    }
    {
        SavedState saved(cr);
        // Half a pixel outwards, the 1 pixel line runs just outside the picture and covers none of
        // it.
        cairo_rectangle(cr, px - 0.5, py - 0.5, pw + 1, ph + 1);
        cairo_set_source_rgba(cr, 0.23, 0.14, 0.25, 0.35);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    drawText(cr, c.label, c.x + c.w / 2, py + ph + 4 + labelHeight / 2, small);
}

// Runners' part textures ("*_part.png" with the puppet layout's size), each shown as its
// character put together: standing, running and hit.
std::optional<Section> puppetSection(const std::filesystem::path& contentDir)
{
    std::vector<std::filesystem::path> textures;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(contentDir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The suffix has 9 characters, so a file named only "_part.png" does not count.
        if (name.size() > 9 && name.ends_with("_part.png")) {
            textures.push_back(it->path());
        }
    }
    std::sort(textures.begin(), textures.end());
    const PuppetLayout& layout = PuppetLayout::standard();
    Section section;
    section.title = "runners: part textures put together";
    for (const std::filesystem::path& path : textures) {
        const std::optional<Canvas> texture = Canvas::readPng(path);
        // The name alone does not show that a texture follows the puppet layout, so unreadable or
        // differently sized ones are passed over without a message.
        if (!texture || texture->width() != layout.width() ||
            texture->height() != layout.height()) {
            continue;
        }
        PuppetStance stand;
        stand.body = ChibiPose::standing();
        PuppetStance run;
        run.body = ChibiPose::run(1);
        PuppetStance hit;
        hit.body = ChibiPose::armsUp();
        hit.face = PuppetFace::Hurt;
        // Three slots of 0.8 h, with a puppet at the middle of each: for h = 100 the picture is
        // 240 x 120 and the puppets are placed at x = 40, 120 and 200, y = 114.
        const double h = layout.figure().height;
        Canvas picture(int(3.0 * h * 0.8), int(h + 20));
        double x = h * 0.4;
        for (const PuppetStance& stance : {stand, run, hit}) {
            drawPosedPuppet(picture.cr(), *texture, layout, posePuppet(layout.figure(), stance), x,
                            h + 14);
            x += h * 0.8;
        }
        section.cells.push_back({std::move(picture), path.filename().string(), 1.0});
    }
    // No section rather than a bare title, so that the caller's check for an empty page still
    // works.
    if (section.cells.empty()) {
        return std::nullopt;
    }
    return section;
}

}  // namespace

std::optional<Canvas> makeContactSheet(const std::filesystem::path& contentDir, std::string* error,
                                       int maxWidth)
{
    std::vector<Section> sections;
    std::string problems;
    for (const std::filesystem::path& path : findSheets(contentDir)) {
        // A sheet that fails adds its line to `problems` and the others still appear.
        if (std::optional<Section> section = readSection(path, contentDir, problems)) {
            sections.push_back(std::move(*section));
        }
    }
    if (auto puppets = puppetSection(contentDir)) {
        sections.push_back(std::move(*puppets));
    }
    if (sections.empty()) {
        if (error) {
            *error = problems.empty() ? "no sprite sheet under " + contentDir.string() : problems;
        }
        return std::nullopt;
    }

    const auto [width, height] = layOut(sections, maxWidth);
    Canvas out(width, height);
    cairo_t* cr = out.cr();
    cairo_set_source_rgb(cr, 1.0, 0.97, 0.98);
    cairo_paint(cr);
    const TextStyle header = labelStyle(20);
    const TextStyle small = labelStyle(13);
    for (const Section& s : sections) {
        const double tw = measureText(s.title, header).width;
        // The text position is its middle, so adding half the measured width lines the title's
        // left edge up with the margin.
        drawText(cr, s.title, gap + tw / 2, s.y + headerHeight / 2 - 4, header);
        for (const Cell& c : s.cells) {
            drawCell(cr, c, small);
        }
    }
    return out;
}

}  // namespace art
