/*
 * Builds test pictures and compares pictures and packing results for the art tool tests. Pictures
 * are written straight into cairo's pixel memory but compared through Canvas::pixel, while the box
 * helpers turn packer placements into rectangles that can be tested for collisions.
 */
#include "tests/tools/tools_support.hpp"

#include <unistd.h>

#include <atomic>
#include <system_error>

namespace tools_test {

art::Canvas patterned(int width, int height, int seed)
{
    art::Canvas canvas(width, height);
    // Direct writes must sit between this flush and the mark_dirty below, or cairo may work from
    // stale contents.
    cairo_surface_flush(canvas.surface());
    unsigned char* data = cairo_image_surface_get_data(canvas.surface());
    const int stride = cairo_image_surface_get_stride(canvas.surface());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // With seed 1, pixel (2, 3) gets r 45, g 50, b 22, stored as 0xff2d3216. Full alpha
            // makes premultiplied and straight values equal.
            const std::uint32_t r = (x * 7 + seed * 31) & 0xff;
            const std::uint32_t g = (y * 11 + seed * 17) & 0xff;
            const std::uint32_t b = (x * 3 + y * 5 + seed) & 0xff;
            *reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride +
                                              std::ptrdiff_t(x) * 4) =
                0xff000000u | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(canvas.surface());
    return canvas;
}

bool samePixels(const art::Canvas& a, const art::Canvas& b, std::string* why)
{
    // Sizes go first because pixel() asserts that its coordinates lie inside. `why` is written
    // only on a mismatch.
    if (a.width() != b.width() || a.height() != b.height()) {
        *why = "sizes " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " and " +
               std::to_string(b.width()) + "x" + std::to_string(b.height());
        return false;
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                *why = "pixel (" + std::to_string(x) + "," + std::to_string(y) + ")";
                return false;
            }
        }
    }
    return true;
}

art::PixelBox footprint(const art::PackItem& item, const art::PackPlacement& p)
{
    return p.rotated ? art::PixelBox{p.x, p.y, item.height, item.width}
                     : art::PixelBox{p.x, p.y, item.width, item.height};
}

bool overlaps(const art::PixelBox& a, const art::PixelBox& b)
{
    // Strict comparisons let boxes share an edge: one ending at x = 10 does not overlap one
    // starting there.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace tools_test
