#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/color.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "tests/support/pixels.hpp"

namespace engine::test {

// Makes SDL use its offscreen video driver unless the environment already chose one.
void useOffscreenVideo();

// A headless renderer of the given size, or null (the test then fails with the reason logged).
// An empty driver takes the renderer's own choice.
std::unique_ptr<Renderer> makeHeadlessRenderer(int width = 1136, int height = 640,
                                               const std::string& driver = {});

// RGBA pixels drawn in code, rows from the top.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Canvas(int w, int h, Color4B fill = {0, 0, 0, 0});
    void set(int x, int y, Color4B c);
    Color4B get(int x, int y) const;
    // Pixels [x, x + w) x [y, y + h), from the top-left.
    void fillRect(int x, int y, int w, int h, Color4B c);
    void fillCircle(float cx, float cy, float radius, Color4B c);
    // Copies `picture` into this canvas at (x, y); rotated = stored turned 90 degrees clockwise.
    void blit(const Canvas& picture, int x, int y, bool rotated = false);

    bool savePng(const std::string& path) const;
    RefPtr<Texture> toTexture() const;
};

// Channel-wise closeness of two colours (alpha ignored).
using test_support::describe;
using test_support::near;

}  // namespace engine::test
