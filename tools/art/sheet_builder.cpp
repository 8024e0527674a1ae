/*
 * Gathers named pictures, packs them into one texture and describes where each went. Adding a
 * picture optionally trims it and records its untrimmed size and position; building asks the
 * packer for a layout, copies the pictures to their places and fills a matching frame record for
 * each. Writing builds first and then saves the texture followed by the plist, so a layout that
 * fails leaves no files behind. Building does not change the collected entries and can be
 * repeated.
 */
#include "tools/art/sheet_builder.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numbers>
#include <system_error>

#include "engine/base/assert.hpp"

namespace art {

namespace {

// Repeats the outermost rows and columns of `box` one pixel outwards (corners included).
void extrude(Canvas& texture, const PixelBox& box)
{
    // Pixels are edited directly in memory, so cairo must finish pending drawing first and be told
    // of the change afterwards through cairo_surface_mark_dirty.
    cairo_surface_flush(texture.surface());
    unsigned char* data = cairo_image_surface_get_data(texture.surface());
    const int stride = cairo_image_surface_get_stride(texture.surface());
    auto at = [&](int x, int y) -> std::uint32_t& {
        return *reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride +
                                                 std::ptrdiff_t(x) * 4);
    };
    const int x0 = box.x, y0 = box.y, x1 = box.x + box.w - 1, y1 = box.y + box.h - 1;
    // A side that touches the texture's edge has no room outside it and is skipped, which keeps
    // the writes inside the pixel buffer.
    const bool left = x0 > 0, right = x1 + 1 < texture.width();
    const bool top = y0 > 0, bottom = y1 + 1 < texture.height();
    for (int y = y0; y <= y1; ++y) {
        if (left) {
            at(x0 - 1, y) = at(x0, y);
        }
        if (right) {
            at(x1 + 1, y) = at(x1, y);
        }
    }
    // The columns must be done before the rows: this range takes in the columns just written, and
    // that fills the corners. A 3 x 3 box at (2,2) first fills columns 1 and 5, then rows 1 and 5
    // for x from 1 to 5.
    for (int x = x0 - (left ? 1 : 0); x <= x1 + (right ? 1 : 0); ++x) {
        if (top) {
            at(x, y0 - 1) = at(x, y0);
        }
        if (bottom) {
            at(x, y1 + 1) = at(x, y1);
        }
    }
    cairo_surface_mark_dirty(texture.surface());
}

}  // namespace

SheetBuilder::SheetBuilder(std::string path) : SheetBuilder(std::move(path), Options{}) {}

SheetBuilder::SheetBuilder(std::string path, Options options)
    : m_path(std::move(path)), m_options(options)
{}

void SheetBuilder::add(std::string frameName, Canvas picture, bool trim)
{
    for (const Entry& e : m_entries) {
        ENGINE_ASSERT(e.name != frameName, "two frames of one sheet share a name");
    }
    // The size is taken before cropping replaces the picture, because the frame's offset is
    // measured against the untrimmed one.
    const int sw = picture.width();
    const int sh = picture.height();
    PixelBox kept{0, 0, sw, sh};
    if (trim) {
        // A fully transparent picture keeps one pixel so that the frame still exists.
        kept = picture.inkBox().value_or(PixelBox{0, 0, 1, 1});
        if (kept != PixelBox{0, 0, sw, sh}) {
            picture = picture.crop(kept.x, kept.y, kept.w, kept.h);
        }
    }
    m_entries.push_back({std::move(frameName), std::move(picture), kept, sw, sh});
}

std::optional<SheetBuilder::Built> SheetBuilder::build(std::string* error) const
{
    // Items go to the packer in entry order, and the loop below matches placements to entries by
    // index, so that order must be kept on both sides.
    std::vector<PackItem> items;
    for (const Entry& e : m_entries) {
        items.push_back({e.name, e.picture.width(), e.picture.height()});
    }
    std::string why;
    const std::optional<PackLayout> layout = packRects(items, m_options.pack, &why);
    if (!layout) {
        if (error) {
            *error = "sheet " + m_path + ": " + why;
        }
        return std::nullopt;
    }
    Built built{Canvas(layout->width, layout->height), {}};
    // The plist names its texture without folders, as the two files are written side by side:
    // "common/common" gives "common.png".
    const std::string base = std::filesystem::path(m_path).filename().string();
    built.file.textureFileName = base + ".png";
    built.file.width = layout->width;
    built.file.height = layout->height;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        const PackPlacement& p = layout->placements[i];
        const int w = e.picture.width();
        const int h = e.picture.height();
        cairo_t* cr = built.texture.cr();
        cairo_save(cr);
        // A turned picture occupies a box h wide and w high. One of 30 x 10 placed at (5,7) covers
        // x 5 to 15 and y 7 to 37, with its top-left corner at (15,7). The clip is set in texture
        // coordinates, so it comes before the translation.
        if (p.rotated) {
            // Turned 90 degrees clockwise: the picture's top-left lands on the box's top-right.
            cairo_rectangle(cr, p.x, p.y, h, w);
            cairo_clip(cr);
            cairo_translate(cr, p.x + h, p.y);
            cairo_rotate(cr, std::numbers::pi / 2);
        } else {
            cairo_rectangle(cr, p.x, p.y, w, h);
            cairo_clip(cr);
            cairo_translate(cr, p.x, p.y);
        }
        cairo_set_source_surface(cr, e.picture.surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        // SOURCE replaces pixels, alpha included, instead of blending. It also clears whatever
        // lies outside the picture, so the clip is what protects frames already placed.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_restore(cr);

        SheetFrame f;
        f.name = e.name;
        // The width and height stay those of the upright picture even when it is turned;
        // extractFrame depends on this to undo the turn.
        f.frame = {p.x, p.y, w, h};
        f.rotated = p.rotated;
        f.sourceColorRect = e.kept;
        f.sourceWidth = e.sourceWidth;
        f.sourceHeight = e.sourceHeight;
        // Centre of the kept pixels minus centre of the picture, y up.
        f.offsetX = (e.kept.x + e.kept.w / 2.0) - e.sourceWidth / 2.0;
        // For a 100 x 80 picture with kept box {10,10,30,40}, the offset is 25 - 50 = -25 across
        // and 40 - 30 = 10 up. An odd difference in size gives a half.
        f.offsetY = e.sourceHeight / 2.0 - (e.kept.y + e.kept.h / 2.0);
        // Neighbours each spread one pixel into the gap between them, so a gap under two would let
        // one frame's border overwrite the other's. This must follow the painting above, whose
        // edge pixels it copies.
        if (m_options.extrude && m_options.pack.padding >= 2) {
            extrude(built.texture, f.textureBox());
        }
        built.file.frames.push_back(std::move(f));
    }
    return built;
}

bool SheetBuilder::write(const std::filesystem::path& root, std::string* error) const
{
    std::optional<Built> built = build(error);
    if (!built) {
        return false;
    }
    // The extension is appended to the text, not substituted, so a dot within the sheet's name
    // survives.
    const std::filesystem::path plist = root / (m_path + ".plist");
    const std::filesystem::path png = root / (m_path + ".png");
    std::error_code ec;
    // The error code overload does not throw; if the folder cannot be made, the failure is
    // reported by the texture write that follows.
    std::filesystem::create_directories(plist.parent_path(), ec);
    if (!built->texture.writePng(png)) {
        if (error) {
            *error = "cannot write " + png.string();
        }
        return false;
    }
    std::ofstream out(plist, std::ios::binary | std::ios::trunc);
    out << built->file.toPlist();
    if (!out) {
        if (error) {
            *error = "cannot write " + plist.string();
        }
        return false;
    }
    return true;
}

}  // namespace art
