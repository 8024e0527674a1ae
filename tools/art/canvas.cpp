/*
 * Implements an in-memory picture on a cairo image surface, with PNG input and output, copying and
 * pixel inspection. Drawing goes through the context, while pixel and inkBox read the surface
 * memory directly, so they flush it first. Both rely on the 32-bit ARGB format that the
 * constructor fixes. Copies use the SOURCE operator, which replaces alpha instead of blending.
 */
#include "tools/art/canvas.hpp"

#include <algorithm>
#include <fstream>
#include <utility>

#include "engine/base/assert.hpp"

namespace art {

Canvas::Canvas(int width, int height) : m_width(width), m_height(height)
{
    ENGINE_ASSERT(width > 0 && height > 0, "a canvas needs at least one pixel");
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    m_cr = cairo_create(m_surface);
}

Canvas::~Canvas()
{
    // Both pointers are null in a moved-from canvas. The context goes first, then the canvas's own
    // reference to the surface.
    if (m_cr) {
        cairo_destroy(m_cr);
    }
    if (m_surface) {
        cairo_surface_destroy(m_surface);
    }
}

Canvas::Canvas(Canvas&& other) noexcept
    : m_surface(std::exchange(other.m_surface, nullptr)),
      m_cr(std::exchange(other.m_cr, nullptr)),
      m_width(std::exchange(other.m_width, 0)),
      m_height(std::exchange(other.m_height, 0))
{}

Canvas& Canvas::operator=(Canvas&& other) noexcept
{
    if (this != &other) {
        // Swapping hands the old surface and context to `other`, whose destructor releases them.
        std::swap(m_surface, other.m_surface);
        std::swap(m_cr, other.m_cr);
        std::swap(m_width, other.m_width);
        std::swap(m_height, other.m_height);
    }
    return *this;
}

std::optional<Canvas> Canvas::readPng(const std::filesystem::path& path)
{
    cairo_surface_t* loaded = cairo_image_surface_create_from_png(path.c_str());
    // On failure cairo returns an error surface rather than null, and that still has to be
    // destroyed.
    if (cairo_surface_status(loaded) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(loaded);
        return std::nullopt;
    }
    // The loaded surface may have another pixel format, so it is painted into a fresh ARGB32
    // canvas instead of being adopted.
    Canvas canvas(cairo_image_surface_get_width(loaded), cairo_image_surface_get_height(loaded));
    cairo_set_source_surface(canvas.m_cr, loaded, 0, 0);
    cairo_set_operator(canvas.m_cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(canvas.m_cr);
    // Back to cairo's default, so later drawing on the returned canvas blends as usual.
    cairo_set_operator(canvas.m_cr, CAIRO_OPERATOR_OVER);
    cairo_surface_destroy(loaded);
    return canvas;
}

// cairo calls this repeatedly with successive pieces of the PNG; `closure` is the vector that
// collects them.
static cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<std::uint8_t> Canvas::pngBytes() const
{
    // cairo's PNG writer emits IHDR, IDAT and IEND only: no tIME, so output is reproducible.
    cairo_surface_flush(m_surface);
    std::vector<std::uint8_t> bytes;
    cairo_surface_write_to_png_stream(m_surface, appendBytes, &bytes);
    return bytes;
}

bool Canvas::writePng(const std::filesystem::path& path) const
{
    const std::vector<std::uint8_t> bytes = pngBytes();
    // Encoding comes before opening the file, so when it yields nothing an existing file is not
    // truncated.
    if (bytes.empty()) {
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::uint32_t Canvas::pixel(int x, int y) const
{
    ENGINE_ASSERT(x >= 0 && y >= 0 && x < m_width && y < m_height, "pixel outside the canvas");
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    const std::uint32_t premultiplied = *reinterpret_cast<const std::uint32_t*>(
        data + std::ptrdiff_t(y) * stride + std::ptrdiff_t(x) * 4);
    const std::uint32_t a = premultiplied >> 24;
    // Fully transparent pixels have no colour to recover, and dividing by their alpha would fail.
    if (a == 0) {
        return 0;
    }
    // Adding a / 2 rounds to nearest: alpha 128 with stored 64 gives (16320 + 64) / 128 = 128. A
    // stored channel never exceeds alpha, so the result stays within 255.
    auto unpremultiply = [a](std::uint32_t c) { return (c * 255 + a / 2) / a; };
    const std::uint32_t r = unpremultiply((premultiplied >> 16) & 0xff);
    const std::uint32_t g = unpremultiply((premultiplied >> 8) & 0xff);
    const std::uint32_t b = unpremultiply(premultiplied & 0xff);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

void Canvas::blit(const Canvas& source, int x, int y)
{
    cairo_save(m_cr);
    cairo_rectangle(m_cr, x, y, source.m_width, source.m_height);
    // Without this clip, SOURCE would also clear everything outside the source picture, since the
    // paint covers the whole canvas. The restore below undoes clip, source and operator together.
    cairo_clip(m_cr);
    cairo_set_source_surface(m_cr, source.m_surface, x, y);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(m_cr);
    cairo_restore(m_cr);
}

Canvas Canvas::crop(int x, int y, int w, int h) const
{
    ENGINE_ASSERT(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= m_width && y + h <= m_height,
                  "crop outside the canvas");
    Canvas out(w, h);
    // The negative offset moves pixel (x, y) of this canvas to (0, 0) of the new one, whose own
    // size cuts off the rest.
    cairo_set_source_surface(out.m_cr, m_surface, -x, -y);
    cairo_set_operator(out.m_cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(out.m_cr);
    cairo_set_operator(out.m_cr, CAIRO_OPERATOR_OVER);
    return out;
}

std::optional<PixelBox> Canvas::inkBox() const
{
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    // The minima start past the far edges and the maxima at -1, so the first inked pixel sets all
    // four, and a maxX still negative means none was found.
    int minX = m_width, minY = m_height, maxX = -1, maxY = -1;
    for (int y = 0; y < m_height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < m_width; ++x) {
            if ((row[x] >> 24) != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0) {
        return std::nullopt;
    }
    // The maxima are inclusive, hence the + 1: ink in columns 3 to 5 is 3 wide.
    return PixelBox{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

}  // namespace art
