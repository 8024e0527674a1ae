/*
 * Gives the render tests a renderer without a window and a small canvas for making pictures in
 * code. Drawing goes through one clipped pixel write into a tightly packed RGBA buffer, which can
 * then be saved as a PNG or turned into a texture.
 */
#include "render_test_support.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace engine::test {

void useOffscreenVideo()
{
    // The last argument, 0, keeps a value that is already set. SDL reads the variable when video
    // starts, so this has to run before the renderer is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

std::unique_ptr<Renderer> makeHeadlessRenderer(int width, int height, const std::string& driver)
{
    useOffscreenVideo();
    RendererOptions options;
    options.widthPixels = width;
    options.heightPixels = height;
    options.driver = driver;
    return Renderer::create(options);
}

Canvas::Canvas(int w, int h, Color4B fill) : width(w), height(h), rgba(size_t(w) * h * 4)
{
    fillRect(0, 0, w, h, fill);
}

void Canvas::set(int x, int y, Color4B c)
{
    // Clips every drawing method, so shapes may reach over the border.
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

Color4B Canvas::get(int x, int y) const
{
    // Has no range check, unlike set: x and y must lie inside the canvas.
    const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Canvas::fillRect(int x, int y, int w, int h, Color4B c)
{
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            set(i, j, c);
        }
    }
}

void Canvas::fillCircle(float cx, float cy, float radius, Color4B c)
{
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            // Measures from the pixel's middle, so a whole-number centre such as (20, 20) falls
            // between pixels and the disc comes out symmetric.
            const float dx = float(i) + 0.5f - cx, dy = float(j) + 0.5f - cy;
            if (dx * dx + dy * dy <= radius * radius) {
                set(i, j, c);
            }
        }
    }
}

void Canvas::blit(const Canvas& picture, int x, int y, bool rotated)
{
    for (int py = 0; py < picture.height; ++py) {
        for (int px = 0; px < picture.width; ++px) {
            // Turned 90 degrees clockwise, the picture's row py becomes column
            // (height - 1 - py) and its column px becomes row px.
            const int tx = rotated ? picture.height - 1 - py : px;
            // For the 40 x 80 flag, pixel (0, 0) goes to (79, 0): the top-left corner becomes the
            // top right.
            const int ty = rotated ? px : py;
            set(x + tx, y + ty, picture.get(px, py));
        }
    }
}

bool Canvas::savePng(const std::string& path) const
{
    // The surface borrows the canvas's memory and does not copy it, so freeing it below leaves
    // rgba intact.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

RefPtr<Texture> Canvas::toTexture() const
{
    return Texture::createWithPixels(rgba.data(), width, height);
}

}  // namespace engine::test
