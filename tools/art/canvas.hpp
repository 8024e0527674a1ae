#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace art {

// A rectangle of whole pixels, origin top-left, y down.
struct PixelBox {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const PixelBox&) const = default;
};

// An ARGB picture in memory with a cairo context drawing on it. Owns both; move-only.
// Pixels are cairo's premultiplied ARGB32, origin top-left, y down, one unit = one pixel.
class Canvas {
public:
    // A transparent picture; width and height must be at least 1.
    Canvas(int width, int height);
    ~Canvas();
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Null when the file is missing or is not a PNG.
    static std::optional<Canvas> readPng(const std::filesystem::path& path);

    int width() const { return m_width; }
    int height() const { return m_height; }
    cairo_t* cr() const { return m_cr; }
    cairo_surface_t* surface() const { return m_surface; }

    // PNG bytes with no time or text chunks, so the same pixels always give the same file.
    [[nodiscard]] std::vector<std::uint8_t> pngBytes() const;
    [[nodiscard]] bool writePng(const std::filesystem::path& path) const;

    // One pixel as straight-alpha 0xAARRGGBB; x, y must be inside.
    std::uint32_t pixel(int x, int y) const;
    // Copies `source` with its top-left at (x, y), replacing what was there.
    void blit(const Canvas& source, int x, int y);
    // A copy of the w x h rectangle at (x, y), which must lie inside.
    Canvas crop(int x, int y, int w, int h) const;
    // The tight box of the pixels that are not fully transparent; none for an empty picture.
    std::optional<PixelBox> inkBox() const;

private:
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace art
