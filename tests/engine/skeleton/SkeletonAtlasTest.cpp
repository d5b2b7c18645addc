/*
 * Checks how atlas text becomes pages and regions, and how a loaded atlas joins them to textures.
 * The parser tests need no graphics: they pass text in and compare the filled vectors or the error
 * string. The last test uses the fixture's cached pictures, where page sizes come from the
 * textures because the text gives none.
 */
#include "engine/skeleton/SkeletonAtlas.h"

#include <gtest/gtest.h>

#include "SkeletonFixture.h"

using namespace engine;

TEST(SkeletonAtlasParse, PagesAndRegionsWithTheirFields) {
    // The text mixes full and sparse entries: a blank line ending in a carriage return separates
    // the pages, the second page has no fields of its own, and "only" gives just its place and
    // size.
    const std::string text =
        "\n"
        "bird.png\n"
        "size: 128, 64\n"
        "format: RGBA8888\n"
        "filter: Nearest,Nearest\n"
        "repeat: none\n"
        "body\n"
        "  rotate: false\n"
        "  xy: 0, 0\n"
        "  size: 96, 64\n"
        "  orig: 100, 70\n"
        "  offset: 2, 3\n"
        "  index: -1\n"
        "wing\n"
        "  rotate: true\n"
        "  xy: 96, 0\n"
        "  size: 40, 32\n"
        "  index: 2\n"
        "\r\n"
        "second.png\n"
        "only\n"
        "  xy: 1, 2\n"
        "  size: 3, 4\n";
    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;
    std::string error;
    ASSERT_TRUE(SkeletonAtlas::parse(text, pages, regions, error)) << error;
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].name, "bird.png");
    EXPECT_EQ(pages[0].filter, "Nearest,Nearest");
    EXPECT_EQ(pages[0].width, 128);
    EXPECT_EQ(pages[1].name, "second.png");
    ASSERT_EQ(regions.size(), 3u);

    struct Expect {
        const char* name;
        int page;
        bool rotate;
        int x, y, w, h, origW, origH, offX, offY, index;
    };
    // Fields left out take defaults: the original size becomes the packed size (40 × 32 for
    // "wing"), offsets become 0, the index −1 and the rotation false.
    const Expect expected[] = {{"body", 0, false, 0, 0, 96, 64, 100, 70, 2, 3, -1},
                               {"wing", 0, true, 96, 0, 40, 32, 40, 32, 0, 0, 2},
                               {"only", 1, false, 1, 2, 3, 4, 3, 4, 0, 0, -1}};
    for (size_t i = 0; i < 3; ++i) {
        const Expect& e = expected[i];
        const AtlasRegion& r = regions[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(r.name, e.name);
        EXPECT_EQ(r.page, e.page);
        EXPECT_EQ(r.rotate, e.rotate);
        EXPECT_EQ(r.x, e.x);
        EXPECT_EQ(r.y, e.y);
        EXPECT_EQ(r.width, e.w);
        EXPECT_EQ(r.height, e.h);
        EXPECT_EQ(r.origWidth, e.origW);
        EXPECT_EQ(r.origHeight, e.origH);
        EXPECT_EQ(r.offsetX, e.offX);
        EXPECT_EQ(r.offsetY, e.offY);
        EXPECT_EQ(r.index, e.index);
    }

    // The rotated region covers 32 × 40 pixels of the page; its picture's bottom-left corner is the
    // covered rectangle's top-left.
    const AtlasRegion& wing = regions[1];
    // Being rotated, the 40 × 32 region swaps its sides on the page: u2 is (96 + 32) / 128 and v2
    // is 40 / 64.
    EXPECT_FLOAT_EQ(wing.u, 96.0f / 128);
    EXPECT_FLOAT_EQ(wing.u2, 128.0f / 128);
    EXPECT_FLOAT_EQ(wing.v, 0);
    EXPECT_FLOAT_EQ(wing.v2, 40.0f / 64);
    Vec2 uv[4];
    wing.cornerTexCoords(uv);
    EXPECT_EQ(uv[0], Vec2(wing.u, wing.v));    // bottom-left
    EXPECT_EQ(uv[3], Vec2(wing.u2, wing.v2));  // top-right
    regions[0].cornerTexCoords(uv);
    // v grows down the page, so the bottom of a region 64 high on a page 64 high is at 1.
    EXPECT_EQ(uv[0], Vec2(0, 1));  // upright: bottom-left is the page rectangle's bottom-left
}

TEST(SkeletonAtlasParse, TheLeadingEmptyLineIsOptionalAndBadLinesAreNamed) {
    struct Case {
        const char* text;
        bool ok;
        const char* error;
    };
    for (const Case& c : std::vector<Case>{
             {"p.png\nr\n  xy: 0, 0\n  size: 1, 1\n", true, ""},
             {"\n\n\np.png\nr\n  size: 1, 1\n", true, ""},
             {"", false, "no page"},
             {"\n", false, "no page"},
             {"p.png\nr\n  xy: 0\n", false, "line 3: bad xy"},
             {"p.png\nr\n  size: -1, 4\n", false, "line 3: bad size"},
             {"p.png\nr\n  size: 99999999999, 4\n", false, "line 3: bad size"},
             {"p.png\nr\n  rotate: maybe\n", false, "line 3: bad rotate"},
             {"p.png\nr\n  offset: 1, 2, 3\n", false, "line 3: bad offset"},
         }) {
        std::vector<AtlasPage> pages;
        std::vector<AtlasRegion> regions;
        std::string error;
        EXPECT_EQ(SkeletonAtlas::parse(c.text, pages, regions, error), c.ok) << c.text;
        // An empty expected text is found in any string, so the good cases test the return value
        // alone.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave " << error;
    }
}

TEST_F(SkeletonTest, PagesTakeTheirTexturesAndTheirPixelSizes) {
    SkeletonAtlas* a = atlas();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->getPages().size(), 2u);
    // The fixture's text has no size line for "ab.png"; 16 is the width of its picture. With it,
    // "blue" at x 8 starts at u = 8 / 16.
    EXPECT_EQ(a->getPages()[0].width, 16);
    EXPECT_EQ(a->getPages()[1].texture.get(), TextureCache::getInstance().textureForKey("c.png"));
    const AtlasRegion* blue = a->findRegion("blue");
    ASSERT_NE(blue, nullptr);
    EXPECT_FLOAT_EQ(blue->u, 0.5f);
    EXPECT_FLOAT_EQ(blue->u2, 1);
    EXPECT_EQ(a->getTexture(*blue), a->getPages()[0].texture.get());

    // One page without a texture fails the whole atlas, and the log names that page once.
    EXPECT_EQ(SkeletonAtlas::createWithText("\nmissing.png\nr\n  size: 1, 1\n", ""), nullptr);
    EXPECT_EQ(host.countLog("no texture for the page missing.png", "SkeletonAtlas"), 1u);
}
