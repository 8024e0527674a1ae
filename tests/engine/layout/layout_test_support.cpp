#include "layout_test_support.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/base/service_registry.hpp"
#include "engine/layout/layout_reader.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/texture_cache.hpp"

namespace engine::test {

void LayoutFixture::SetUp()
{
    engine::ServiceRegistry::resetForTests<Director, TextureCache, SpriteFrameCache, FileUtils>();
    LayoutReader::purgeCache();
    m_scene = Scene::create();
    Director::getInstance()->runWithScene(m_scene);
}

void LayoutFixture::TearDown()
{
    m_scene = nullptr;
    engine::ServiceRegistry::resetForTests<Director>();
    LayoutReader::purgeCache();
    engine::ServiceRegistry::resetForTests<SpriteFrameCache, TextureCache, FileUtils>();
}

void LayoutFixture::frame(int count)
{
    for (int i = 0; i < count; ++i) {
        Director::getInstance()->drawScene(nullptr, 1.0f / 60.0f);
    }
}

bool writeFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

Texture* registerPicture(const std::string& name, int w, int h, Color4B fill)
{
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = fill.r;
        rgba[i + 1] = fill.g;
        rgba[i + 2] = fill.b;
        rgba[i + 3] = fill.a;
    }
    RefPtr<Texture> texture = Texture::createWithPixels(rgba.data(), w, h);
    TextureCache::getInstance()->addTexture(name, texture);
    return texture.get();
}

void registerFrame(const std::string& name, int w, int h, Color4B fill)
{
    Texture* texture = registerPicture("frame-texture-" + name, w, h, fill);
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::create(texture, Rect(0, 0, float(w), float(h))), name);
}

}  // namespace engine::test
