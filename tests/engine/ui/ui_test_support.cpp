/*
 * Runs the engine for widget tests: it resets the shared services, starts an empty scene, steps
 * time by hand and passes touches to the director's event dispatcher. Callbacks attached by record
 * append lines to m_log, which a test compares with what it expects. Add or change nodes first,
 * call frame next and touch last, since touches are offered by the draw orders that a frame
 * refreshes. Pictures are built in memory and stored in caches that SetUp and TearDown reset.
 */
#include "ui_test_support.hpp"

#include "engine/base/service_registry.hpp"
#include "engine/event/touch.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/texture_cache.hpp"

namespace engine::test {

namespace {

const char* phaseName(Widget::TouchEvent event)
{
    switch (event) {
        case Widget::TouchEvent::Began:
            return "began";
        case Widget::TouchEvent::Moved:
            return "moved";
        case Widget::TouchEvent::Ended:
            return "ended";
        case Widget::TouchEvent::Cancelled:
            return "cancelled";
    }
    return "?";
}

// Pixels are stored row by row, four bytes each in r, g, b, a order. With w = 3, the pixel at x =
// 1, y = 2 starts at byte (2 * 3 + 1) * 4 = 28. A picture one or two pixels wide or high is all
// border.
RefPtr<Texture> makePicture(int w, int h, Color4B fill, Color4B border)
{
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const Color4B c = edge ? border : fill;
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return Texture::createWithPixels(rgba.data(), w, h);
}

}  // namespace

void UiFixture::SetUp()
{
    // Resetting before the first getInstance() call keeps state left by an earlier test out of
    // this one.
    engine::ServiceRegistry::resetForTests<Director, TextureCache, SpriteFrameCache, FileUtils>();
    m_log.clear();
    m_scene = Scene::create();
    Director::getInstance()->runWithScene(m_scene);
}

void UiFixture::TearDown()
{
    // The fixture lets go of its scene first, so that it does not keep the nodes alive while the
    // services are reset.
    m_scene = nullptr;
    engine::ServiceRegistry::resetForTests<Director, SpriteFrameCache, TextureCache, FileUtils>();
}

void UiFixture::frame(int count)
{
    for (int i = 0; i < count; ++i) {
        Director::getInstance()->drawScene(nullptr, 1.0f / 60.0f);
    }
}

bool UiFixture::down(Vec2 p, int id)
{
    return dispatcher().touchesBegan(id, p);
}

void UiFixture::move(Vec2 p, int id)
{
    dispatcher().touchesMoved(id, p);
}

void UiFixture::up(Vec2 p, int id)
{
    dispatcher().touchesEnded(id, p);
}

void UiFixture::cancel(Vec2 p, int id)
{
    dispatcher().touchesCancelled(id, p);
}

void UiFixture::wheel(Vec2 p, Vec2 notches)
{
    dispatcher().mouseScrolled(p, notches);
}

// Counting from 1 makes the first move a real step and the last one land exactly on `to`: from x =
// 0 to 100 in 10 steps the moves go to 10, 20, ... 100. With steps = 0 there are no moves, just a
// press and a release.
void UiFixture::drag(Vec2 from, Vec2 to, int steps)
{
    down(from);
    for (int i = 1; i <= steps; ++i) {
        frame();
        move(Vec2::lerp(from, to, float(i) / float(steps)));
    }
    up(to);
}

void UiFixture::record(Widget* widget, const std::string& name)
{
    // The callbacks keep a pointer to m_log itself. It stays valid over restart(), which clears
    // the vector but does not replace it, yet a recorded widget must not report after the fixture
    // is gone.
    UiLog* log = &m_log;
    widget->setTouchCallback([log, name](Widget*, Widget::TouchEvent event) {
        log->push_back(name + " " + phaseName(event));
    });
    widget->setClickCallback([log, name](Widget*) { log->push_back(name + " click"); });
}

Texture* registerPicture(const std::string& name, int w, int h, Color4B fill, Color4B border)
{
    RefPtr<Texture> texture = makePicture(w, h, fill, border);
    TextureCache::getInstance()->addTexture(name, texture);
    // The local reference ends here, so the plain pointer is good only while the cache holds the
    // texture.
    return texture.get();
}

SpriteFrame* registerFrame(const std::string& name, int w, int h, Color4B fill)
{
    // Passing the fill as the border too gives one plain colour.
    RefPtr<Texture> texture = makePicture(w, h, fill, fill);
    RefPtr<SpriteFrame> frame = SpriteFrame::create(texture.get(), Rect(0, 0, float(w), float(h)));
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

}  // namespace engine::test
