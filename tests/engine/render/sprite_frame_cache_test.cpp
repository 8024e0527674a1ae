/*
 * Drives the sprite frame cache with sheets written as plist text, first from memory and then from
 * files on disk, and checks which names resolve afterwards. sheet() builds the text, the cache
 * turns it into frames bound to a texture, and lookups by frame name or sheet name show what was
 * added, kept or dropped. The fixture resets the services before and after a test, because they
 * are shared singletons and leftover frames could satisfy lookups that should fail.
 */
#include "engine/render/sprite_frame_cache.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/service_registry.hpp"
#include "engine/platform/file_utils.hpp"
#include "engine/render/texture_cache.hpp"
#include "render_test_support.hpp"
#include "tests/support/temp_dir.hpp"

namespace engine {
namespace {

// Frames are 8 x 8 and packed left to right, so {"a1", "shared"} puts a1 at x 0 and shared at x 8;
// a 32 x 8 texture has room for four. Names go into the XML unescaped, so they must not contain
// characters such as & or <.
std::string sheet(const std::string& textureName, const std::vector<std::string>& names)
{
    std::string frames;
    int x = 0;
    for (const std::string& name : names) {
        frames += "<key>" + name + "</key><dict><key>frame</key><string>{{" + std::to_string(x) +
                  ",0},{8,8}}</string><key>rotated</key><false/></dict>";
        x += 8;
    }
    return "<plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
           "<key>textureFileName</key><string>" +
           textureName + "</string></dict></dict></plist>";
}

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::ServiceRegistry::resetForTests<FileUtils, SpriteFrameCache, TextureCache>();
    }
    void TearDown() override
    {
        engine::ServiceRegistry::resetForTests<SpriteFrameCache, TextureCache, FileUtils>();
    }
    SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }

    // Built with the fixture object, before SetUp runs, and released after TearDown. The tests
    // tell the two apart by pointer, not by colour.
    RefPtr<Texture> texA = test::Canvas(32, 8, {255, 0, 0, 255}).toTexture();
    RefPtr<Texture> texB = test::Canvas(32, 8, {0, 0, 255, 255}).toTexture();
};

TEST_F(SpriteFrameCacheTest, LaterSheetOwnsASharedNameAndRemovalKeepsIt)
{
    ASSERT_TRUE(cache()->addSpriteFramesWithString(sheet("a.png", {"a1", "shared"}), texA.get(),
                                                   "a.plist"));
    ASSERT_TRUE(cache()->addSpriteFramesWithString(sheet("b.png", {"b1", "shared"}), texB.get(),
                                                   "b.plist"));
    ASSERT_TRUE(cache()->getSpriteFrameByName("shared"));
    EXPECT_EQ(cache()->getSpriteFrameByName("shared")->getTexture(), texB.get());

    // b.plist took over the shared name when it was added, so dropping a.plist must take a1 with
    // it but leave shared alone.
    cache()->removeSpriteFramesFromFile("a.plist");
    EXPECT_FALSE(cache()->isLoaded("a.plist"));
    EXPECT_TRUE(cache()->isLoaded("b.plist"));
    EXPECT_EQ(cache()->getSpriteFrameByName("a1"), nullptr);
    ASSERT_NE(cache()->getSpriteFrameByName("shared"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("shared")->getTexture(), texB.get());

    cache()->removeSpriteFramesFromFile("b.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("shared"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrameByName("b1"), nullptr);
}

TEST_F(SpriteFrameCacheTest, MalformedSheetLeavesTheCacheUnchanged)
{
    ASSERT_TRUE(cache()->addSpriteFramesWithString(sheet("a.png", {"a1"}), texA.get(), "a.plist"));
    SpriteFrame* before = cache()->getSpriteFrameByName("a1");

    // The first 120 characters end inside a1's dictionary, after its complete rectangle and an
    // opening key tag. Registering frames while reading could therefore already have replaced a1
    // with a frame on texB.
    const std::string broken = sheet("a.png", {"a1", "a2"}).substr(0, 120);
    EXPECT_FALSE(cache()->addSpriteFramesWithString(broken, texB.get(), "a.plist"));
    // The same text under a new sheet name: a failed load must not mark that name as loaded
    // either.
    EXPECT_FALSE(cache()->addSpriteFramesWithString(broken, texB.get(), "c.plist"));

    EXPECT_EQ(cache()->getSpriteFrameByName("a1"), before);
    EXPECT_EQ(cache()->getSpriteFrameByName("a2"), nullptr);
    EXPECT_TRUE(cache()->isLoaded("a.plist"));
    EXPECT_FALSE(cache()->isLoaded("c.plist"));
}

TEST_F(SpriteFrameCacheTest, LoadsASheetAndItsTextureThroughTheSearchPaths)
{
    const test_support::TempDir tmp("sheet-files");
    const std::string dir = tmp.path();
    std::filesystem::create_directories(dir + "/common");
    ASSERT_TRUE(test::Canvas(32, 8, {0, 255, 0, 255}).savePng(dir + "/common/common.png"));
    std::ofstream(dir + "/common/common.plist")
        << sheet("common.png", {"common/x.png", "common/y.png"});
    std::ofstream(dir + "/common/broken.plist") << "<plist><dict><key>frames</key>";
    // A well-formed sheet whose texture does not exist, so the failure comes after parsing.
    std::ofstream(dir + "/common/orphan.plist") << sheet("missing.png", {"orphan.png"});
    FileUtils::getInstance()->setSearchPaths({dir});

    EXPECT_FALSE(cache()->isLoaded("common/common.plist"));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("common/common.plist"));
    EXPECT_TRUE(cache()->isLoaded("common/common.plist"));
    SpriteFrame* x = cache()->getSpriteFrameByName("common/x.png");
    ASSERT_TRUE(x);
    EXPECT_EQ(x->getTexture()->getPixelsWide(), 32);
    // The sheet names its texture as common.png; the key shows that the name was resolved against
    // the sheet's own folder.
    EXPECT_EQ(x->getTexture(), TextureCache::getInstance()->getTextureForKey("common/common.png"));
    EXPECT_EQ(cache()->getSpriteFrameByName("common/y.png")->getRect(), Rect(8, 0, 8, 8));
    // Loading again changes nothing.
    EXPECT_TRUE(cache()->addSpriteFramesWithFile("common/common.plist"));
    EXPECT_EQ(cache()->getSpriteFrameByName("common/x.png"), x);

    // frame stays null where there is no frame name to look up.
    const struct {
        const char* file;
        const char* frame;
    } failures[] = {
        {"common/broken.plist", nullptr},
        {"common/orphan.plist", "orphan.png"},
        {"common/absent.plist", nullptr},
    };
    for (const auto& f : failures) {
        EXPECT_FALSE(cache()->addSpriteFramesWithFile(f.file)) << f.file;
        EXPECT_FALSE(cache()->isLoaded(f.file)) << f.file;
        if (f.frame) {
            EXPECT_EQ(cache()->getSpriteFrameByName(f.frame), nullptr) << f.file;
        }
    }
    EXPECT_EQ(cache()->getSpriteFrameByName("common/x.png"), x);

    cache()->removeSpriteFramesFromFile("common/common.plist");
    EXPECT_EQ(cache()->getSpriteFrameByName("common/x.png"), nullptr);
    EXPECT_FALSE(cache()->isLoaded("common/common.plist"));
}

}  // namespace
}  // namespace engine
