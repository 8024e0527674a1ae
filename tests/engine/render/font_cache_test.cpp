#include "engine/render/font_cache.hpp"

#include <gtest/gtest.h>

#include "engine/base/service_registry.hpp"
#include "engine/render/label.hpp"
#include "tests/support/sdl_log_capture.hpp"
#include "tests/support/test_fonts.hpp"

namespace engine {
namespace {

// SDL_ttf must stop only after its last font is closed, and everything the cache opened must be
// closed when it goes (the leak checker of the sanitizer build sees what is not).
TEST(FontCache, ClosesEveryFontAndThenSdlTtfWhenDestroyed)
{
    ServiceRegistry::resetForTests<FontCache>();
    ASSERT_EQ(TTF_WasInit(), 0) << "another user of SDL_ttf in this program";
    FontCache* cache = FontCache::getInstance();
    const struct {
        int size, outline;
    } keys[] = {{20, 0}, {20, 2}, {32, 0}, {20, 0}, {0, 0}, {-5, 0}};
    TTF_Font* first = nullptr;
    for (const auto& k : keys) {
        TTF_Font* font = cache->getFont(test_support::kFontFile, k.size, k.outline);
        ASSERT_NE(font, nullptr) << k.size << "/" << k.outline;
        first = first ? first : font;
    }
    EXPECT_EQ(cache->getFont(test_support::kFontFile, 20, 0), first) << "opened once per key";
    EXPECT_EQ(cache->getOpenFontCount(), 4u) << "20, 20 outlined, 32, and 1 for sizes below 1";
    EXPECT_EQ(TTF_WasInit(), 1);

    {
        test_support::SdlLogCapture log;
        EXPECT_EQ(cache->getFont("/no/such/font.ttf", 20, 0), nullptr);
        EXPECT_EQ(cache->getFont("/no/such/font.ttf", 20, 0), nullptr);
        EXPECT_EQ(log.countContaining({"/no/such/font.ttf"}), 1u) << "a failure is told once";
    }
    EXPECT_EQ(cache->getOpenFontCount(), 4u);

    ServiceRegistry::resetForTests<FontCache>();
    ServiceRegistry::resetForTests<FontCache>();  // twice is harmless
    EXPECT_EQ(TTF_WasInit(), 0);

    // A label made before still measures after: it asks the cache again.
    RefPtr<Label> label = Label::createWithTTF("あ", test_support::kFontFile, 20);
    ASSERT_TRUE(label);
    const float width = label->getContentSize().width;
    ServiceRegistry::resetForTests<FontCache>();
    label->setString("ああ");
    EXPECT_GT(label->getContentSize().width, width);
    EXPECT_EQ(FontCache::getInstance()->getOpenFontCount(), 1u);
}

}  // namespace
}  // namespace engine
