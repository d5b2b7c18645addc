// ZKSpriteTile and ZKLayerTile on the generated tiles, drawn on the headless context: the area a
// grid covers, repeat wrapping of a picture whose sides are powers of two, and what happens to one
// whose sides are not.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "engine/core/LayerColor.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/render/TextureCache.h"
#include "framework/nodes/ZKLayerTile.h"
#include "framework/nodes/ZKSpriteTile.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/PictureTest.h"
#include "tests/support/Printers.h"

using namespace engine;

namespace {

const Color4B BACKGROUND(255, 0, 255, 255);

class ZKTileTest : public testing_host::PictureTest {
protected:
    ZKTileTest() {
        FileUtils::getInstance().setSearchPaths({folder(), std::string(FROSTBUD_BINARY_DIR) + "/resources"});
        scene->addChild(LayerColor::create(BACKGROUND), -10);
    }

    /// The frame's pixel at a design point (the 768 × 1024 frame is the design at scale 1).
    Color4B pixel(const Image& shot, float x, float y) const { return shot.getPixel(int(x), 1023 - int(y)); }

    static bool close(const Color4B& a, const Color4B& b, int tolerance = 3) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
    }

    testing_gl::HeadlessFrame screen;
};

TEST_F(ZKTileTest, LayerTileCoversItsGridFromTheFirstTileRightAndDown) {
    struct Case {
        float scale;
        int columns, rows;
    };
    for (const Case& c : std::vector<Case>{{1, 3, 2}, {0.5f, 5, 1}, {2, 1, 3}, {1, 1, 1}}) {
        ZKLayerTile* layer = ZKLayerTile::create("widgets/tile.png", c.scale, c.columns, c.rows);
        ASSERT_NE(layer, nullptr);
        layer->setPosition(200, 600);
        scene->addChild(layer);
        const float tile = 64 * c.scale;
        EXPECT_EQ(layer->getOneTileWidth(), tile);
        EXPECT_EQ(layer->getOneTileHeight(), tile);
        EXPECT_EQ(layer->getTileWidth(), c.columns * tile);
        EXPECT_EQ(layer->getTileHeight(), c.rows * tile);
        // Every tile in the one batch, the layer's only child.
        ASSERT_EQ(layer->getChildrenCount(), 1u);
        ASSERT_EQ(layer->getChildren()[0], layer->getBatchNode());
        EXPECT_EQ(layer->getBatchNode()->getChildrenCount(), size_t(c.columns * c.rows));
        host.frame();
        RefPtr<Image> shot = screen.capture();
        // The first tile is centred on the layer's origin.
        const float left = 200 - tile / 2, top = 600 + tile / 2;
        const float right = left + c.columns * tile, bottom = top - c.rows * tile;
        struct Probe {
            float x, y;
            bool covered;
        };
        for (const Probe& p : std::vector<Probe>{{left + 2, top - 2, true},
                                                 {right - 2, bottom + 2, true},
                                                 {(left + right) / 2, (top + bottom) / 2, true},
                                                 {left - 2, top - 2, false},
                                                 {right + 2, bottom + 2, false},
                                                 {left + 2, top + 2, false},
                                                 {right - 2, bottom - 2, false}})
            EXPECT_EQ(pixel(*shot, p.x, p.y) != BACKGROUND, p.covered)
                << c.columns << "x" << c.rows << " at " << p.x << ", " << p.y;
        layer->removeFromParent();
    }
}

TEST_F(ZKTileTest, LayerTileNeedsAPictureAndAGrid) {
    EXPECT_EQ(ZKLayerTile::create("widgets/missing.png", 1, 2, 2), nullptr);
    EXPECT_EQ(ZKLayerTile::create(nullptr, 1, 2, 2), nullptr);
    EXPECT_EQ(ZKLayerTile::create("widgets/tile.png", 1, 0, 2), nullptr);
    EXPECT_EQ(ZKLayerTile::create("widgets/tile.png", 1, 3, -1), nullptr);
}

TEST_F(ZKTileTest, PowerOfTwoPictureRepeatsOverALargerRectangle) {
    ZKSpriteTile* strip = ZKSpriteTile::create("widgets/tile.png", Rect(0, 0, 256, 128));
    ASSERT_NE(strip, nullptr);
    const Texture2D::TexParams params = strip->getTexture()->getTexParameters();
    EXPECT_EQ(params.wrapS, unsigned(GL_REPEAT));
    EXPECT_EQ(params.wrapT, unsigned(GL_REPEAT));
    EXPECT_EQ(params.minFilter, unsigned(GL_LINEAR));
    EXPECT_EQ(strip->getContentSize(), Size(256, 128));
    strip->setAnchorPoint(Vec2(0, 0));
    strip->setPosition(100, 100);
    scene->addChild(strip);
    host.frame();
    RefPtr<Image> shot = screen.capture();
    // Each 64-point step shows the same part of the picture again.
    int differing = 0;
    for (float y = 103; y < 160; y += 7)
        for (float x = 103; x < 160; x += 5)
            for (float dx : {64.f, 128.f, 192.f}) {
                EXPECT_NE(pixel(*shot, x, y), BACKGROUND);
                differing += !close(pixel(*shot, x, y), pixel(*shot, x + dx, y + 64));
            }
    EXPECT_EQ(differing, 0);
    // The strip covers its rectangle, x 100 to 356 and y 100 to 228, and no more.
    EXPECT_NE(pixel(*shot, 354, 226), BACKGROUND);
    EXPECT_EQ(pixel(*shot, 358, 200), BACKGROUND);
    EXPECT_EQ(pixel(*shot, 200, 230), BACKGROUND);
}

TEST_F(ZKTileTest, OtherPicturesAreShownOnceAndTheirTextureKeepsClampingForEveryone) {
    Sprite* plain = Sprite::create("widgets/tileOdd.png");
    ASSERT_NE(plain, nullptr);
    plain->setPosition(600, 800);
    scene->addChild(plain);
    host.clearLog();
    ZKSpriteTile* strip = ZKSpriteTile::create("widgets/tileOdd.png", Rect(0, 0, 180, 120));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(host.countLog("cannot repeat a picture whose sides are not powers of two"), 1u);
    EXPECT_EQ(strip->getTexture(), plain->getTexture());
    EXPECT_EQ(strip->getTexture()->getTexParameters().wrapS, unsigned(GL_CLAMP_TO_EDGE));
    EXPECT_EQ(strip->getTexture()->getTexParameters().wrapT, unsigned(GL_CLAMP_TO_EDGE));
    EXPECT_EQ(strip->getContentSize(), Size(180, 120));
    strip->setAnchorPoint(Vec2(0, 0));
    strip->setPosition(100, 100);
    scene->addChild(strip);
    host.frame();
    RefPtr<Image> shot = screen.capture();
    // Past the picture (60 × 40, from the top-left) the edge pixels stretch: the right edge's colour
    // goes on along the row, and the bottom row's colour goes on down the column.
    for (float y : {200.f, 190.f, 175.f}) {
        EXPECT_TRUE(close(pixel(*shot, 159, y), pixel(*shot, 230, y))) << y;
        EXPECT_TRUE(close(pixel(*shot, 159, y), pixel(*shot, 279, y))) << y;
    }
    for (float x : {105.f, 130.f, 150.f}) EXPECT_TRUE(close(pixel(*shot, x, 181), pixel(*shot, x, 105))) << x;
    // The picture itself still draws right for the sprite that shares its texture.
    EXPECT_NE(pixel(*shot, 600, 800), BACKGROUND);
    EXPECT_NE(pixel(*shot, 600, 800), Color4B(0, 0, 0, 255));
    EXPECT_EQ(ZKSpriteTile::create("widgets/missing.png", Rect(0, 0, 10, 10)), nullptr);
}

TEST(ZKSpriteTileRule, RepeatsOnlyWhenBothSidesArePowersOfTwo) {
    struct Case {
        int w, h;
        bool repeats;
    };
    for (const Case& c : std::vector<Case>{{64, 64, true},
                                           {1, 256, true},
                                           {1024, 2, true},
                                           {60, 64, false},
                                           {64, 40, false},
                                           {0, 64, false}})
        EXPECT_EQ(ZKSpriteTile::canRepeat(c.w, c.h), c.repeats) << c.w << "x" << c.h;
}

}  // namespace
