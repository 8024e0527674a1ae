#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/director.hpp"
#include "engine/math/color.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/scene.hpp"
#include "tests/support/pixels.hpp"

namespace engine::test {

// A fresh director running an empty scene, empty caches (pictures, frames, layouts) and no
// search paths.
class LayoutFixture : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;
    void restart()
    {
        TearDown();
        SetUp();
    }
    // One frame of 1/60 s without drawing.
    void frame(int count = 1);

    RefPtr<Scene> m_scene;
};

bool writeFile(const std::string& path, const std::string& text);

// A w x h picture of one colour registered in the texture cache under `name` (as a file), and
// the same as a sprite frame of that name.
Texture* registerPicture(const std::string& name, int w, int h, Color4B fill);
void registerFrame(const std::string& name, int w, int h, Color4B fill);

// Channel-wise closeness of two colours (alpha ignored), and a colour as text.
using test_support::near;

}  // namespace engine::test
