/*
 * Loads a small sprite sheet from disk and checks which frames reach the shared SpriteFrameCache,
 * what a missing sheet or picture leads to, and how the geometry strings in such sheets are
 * parsed. The fixture writes a plist and a picture into its own folder before each of its tests,
 * which then add the sheet by path and look frames up by name. The parsing test needs neither the
 * files nor the fixture.
 */
#include "engine/nodes/SpriteFrameCache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "NodesFixture.h"
#include "engine/nodes/Sprite.h"

using namespace engine;

namespace {

// Two of the four entries are usable. ball.png gives just a rect and so shows the defaults, while
// flake.png also sets rotation, offset and source size. broken.png has a size with one number, and
// nothing.png is a string. The picture name in the metadata is relative and is looked up beside
// the sheet.
const char* SHEET = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>ball.png</key>
    <dict><key>rect</key><string>{{2, 4}, {10, 12}}</string></dict>
    <key>flake.png</key>
    <dict>
      <key>rect</key><string>{{20,0},{8,6}}</string>
      <key>rotated</key><true/>
      <key>offset</key><string>{1,-2}</string>
      <key>sourceSize</key><string>{12,10}</string>
    </dict>
    <key>broken.png</key>
    <dict><key>rect</key><string>{{1,2},{3}}</string></dict>
    <key>nothing.png</key>
    <string>not a dictionary</string>
  </dict>
  <key>metadata</key>
  <dict><key>texture</key><string>pictures.png</string></dict>
</dict>
</plist>
)";

}  // namespace

class SpriteSheet : public NodesTest {
protected:
    void SetUp() override {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/sheet.plist") << SHEET;
        // Large enough for both good frames: ball.png ends at (12, 16), and flake.png, stored
        // turned, takes 6 x 8 pixels from (20, 0).
        RefPtr<Image> image = Image::make(32, 32, nullptr, false);
        ASSERT_TRUE(image->save(folder + "/pictures.png"));
    }
    std::string folder = std::string(FROSTBUD_BINARY_DIR) + "/sprite-sheet-test-" +
                         std::to_string(getpid());  // tests run in parallel processes
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
};

TEST_F(SpriteSheet, FramesComeFromTheSheetByName) {
    ASSERT_TRUE(cache.addSpriteFramesWithFile(folder + "/sheet.plist"));
    EXPECT_EQ(cache.getSpriteFrameCount(), 2u);
    // A bad entry is skipped and logged once by its name, without stopping the rest of the sheet
    // from loading.
    EXPECT_EQ(host.countLog("broken.png"), 1u);
    EXPECT_EQ(host.countLog("nothing.png"), 1u);

    SpriteFrame* ball = cache.getSpriteFrameByName("ball.png");
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->getRect(), Rect(2, 4, 10, 12));
    EXPECT_FALSE(ball->isRotated());
    // The sheet gives no sourceSize for this frame, so the size of its rect stands in.
    EXPECT_EQ(ball->getOriginalSize(), Size(10, 12));
    EXPECT_EQ(ball->getTexture(), TextureCache::getInstance().textureForKey(folder + "/pictures.png"));

    SpriteFrame* flake = cache.getSpriteFrameByName("flake.png");
    ASSERT_TRUE(flake);
    EXPECT_TRUE(flake->isRotated());
    EXPECT_EQ(flake->getOffset(), Vec2(1, -2));
    EXPECT_EQ(flake->getOriginalSize(), Size(12, 10));

    Sprite* sprite = Sprite::createWithSpriteFrameName("flake.png");
    ASSERT_TRUE(sprite);
    // The sprite takes the source size of 12 x 10, not the trimmed 8 x 6.
    EXPECT_EQ(sprite->getContentSize(), Size(12, 10));
    EXPECT_EQ(cache.getSpriteFrameByName("missing.png"), nullptr);

    cache.removeSpriteFramesFromFile(folder + "/sheet.plist");
    EXPECT_EQ(cache.getSpriteFrameByName("ball.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameCount(), 0u);
}

TEST_F(SpriteSheet, AMissingSheetOrPictureAddsNothing) {
    EXPECT_FALSE(cache.addSpriteFramesWithFile(folder + "/none.plist"));
    std::filesystem::remove(folder + "/pictures.png");
    EXPECT_FALSE(cache.addSpriteFramesWithFile(folder + "/sheet.plist"));
    // A picture path passed by the caller fails in the same way when there is no such file.
    EXPECT_FALSE(cache.addSpriteFramesWithFile(folder + "/sheet.plist", folder + "/other.png"));
    EXPECT_EQ(cache.getSpriteFrameCount(), 0u);
}

TEST(SpriteSheetText, GeometryStrings) {
    Rect r;
    Vec2 v;
    Size s;
    EXPECT_TRUE(SpriteFrameCache::parseRect("{{1.5, -2}, {30, 40}}", r));
    EXPECT_EQ(r, Rect(1.5f, -2, 30, 40));
    EXPECT_TRUE(SpriteFrameCache::parseVec2("{3,4}", v));
    EXPECT_EQ(v, Vec2(3, 4));
    EXPECT_TRUE(SpriteFrameCache::parseSize(" { 5 , 6 } ", s));
    EXPECT_EQ(s, Size(5, 6));
    // After the malformed braces and wrong number counts come values that read as numbers but are
    // refused: 1e39 is beyond the float limit of about 3.4e38, and nan and inf are not finite.
    // 1e10 does fit a float, so a size has a tighter bound than that.
    for (const char* bad :
         {"", "{1,2}", "{{1,2},{3}}", "{{1,2},{3,4,5}}", "{{1,2},{3,x}}", "{{1,2},{3,4}", "{1,2}}",
          "{{1e39,2},{3,4}}", "{{1,-1e39},{3,4}}", "{{1,2},{nan,4}}", "{{1,2},{3,inf}}", "{{1,2},{3,1e10}}"})
        EXPECT_FALSE(SpriteFrameCache::parseRect(bad, r)) << bad;
    for (const char* bad : {"{1e39,0}", "{0,nan}"}) EXPECT_FALSE(SpriteFrameCache::parseVec2(bad, v)) << bad;
}
