/*
 * Checks how a sprite described by a property-list file turns its root entries into its own
 * picture, position, anchor and opacity, and its nested entries into keyed children and
 * rectangles. Each test assembles the file from small text helpers, writes it through the fixture,
 * hands the returned name to `create` or `initFromPListFile`, and reads the result back through
 * getters. The boolean passed along decides when pictures load: with false they are there at once,
 * with true a one-point placeholder stands in until `loadVisibleSpriteTexture` runs.
 */
#include "framework/layouts/ZKSpritePList.h"

#include <gtest/gtest.h>

#include "tests/framework/layouts/LayoutFixture.h"

using namespace engine;
using layouts_test::entry;
using layouts_test::LayoutTest;
using layouts_test::rects;
using layouts_test::subSprites;
using layouts_test::text;

class ZKSpritePListTest : public LayoutTest {};

TEST_F(ZKSpritePListTest, TheRootHasItsOwnPictureAndAttributes) {
    std::string file = layout("card.plist", text("filename", "wide.png") + text("position", "{200,100}") +
                                                text("newAnchorPoint", "{0,0}") + text("opacity", "128") +
                                                subSprites(entry("x", text("filename", "x.png"))) +
                                                rects(entry("r", text("size", "{4,5}"))));
    ZKSpritePList* card = ZKSpritePList::create(file.c_str(), false);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isSpriteLoaded());
    EXPECT_EQ(card->getSpriteFileName(), "wide.png");
    EXPECT_EQ(card->getContentSize(), Size(100, 50));
    // The new anchor keeps the picture where it was: going from the centre to {0,0} shifts the
    // position by half of 100x50, so {200,100} becomes (150,75).
    EXPECT_EQ(card->getPosition(), Vec2(150, 75));
    EXPECT_EQ(card->getOpacity(), 128);
    // The file's opacity lands in the first of two separate opacity values; the second keeps its
    // full 255.
    EXPECT_EQ(card->getOpacity2(), 255);
    EXPECT_EQ(card->getNodeInstance(), card);
    EXPECT_EQ(card->getSubSpriteByKey("x")->getParent(), card);
    // The entry names a size alone, so the origin falls back to (0,0).
    EXPECT_EQ(*card->getRectByKey("r"), Rect(0, 0, 4, 5));
}

TEST_F(ZKSpritePListTest, NumbersBeyondTheFileRangeAreLeftOutWithALogLine) {
    struct Case {
        const char* key;
        const char* value;
    };
    // One bad component discards the whole pair: "{5,nan}" leaves the position at (0,0), not
    // (5,0). The 1e10 case would fit in a float, so the accepted range is narrower than the
    // type's.
    for (const Case& c : std::vector<Case>{{"position", "{1e39,5}"},
                                           {"position", "{5,nan}"},
                                           {"anchorPoint", "{inf,0}"},
                                           {"contentSize", "{1e10,4}"},
                                           {"scale", "1e39"},
                                           {"rotation", "-1e300"}}) {
        std::string file = layout("range.plist", text("filename", "x.png") + text(c.key, c.value) +
                                                     rects(entry("r", text("size", std::string(c.value)))));
        host.clearLog();
        ZKSpritePList* card = ZKSpritePList::create(file.c_str(), false);
        ASSERT_NE(card, nullptr) << c.key;
        EXPECT_EQ(card->getPosition(), Vec2(0, 0)) << c.key << " " << c.value;
        EXPECT_EQ(card->getAnchorPoint(), Vec2(0.5f, 0.5f)) << c.key;
        // The fallback size is that of the loaded picture, 8x8.
        EXPECT_EQ(card->getContentSize(), Size(8, 8)) << c.key;
        EXPECT_EQ(card->getScale(), 1.0f) << c.key;
        EXPECT_EQ(card->getRotation(), 0.0f) << c.key;
        EXPECT_EQ(card->getRectByKey("r")->size, Size(0, 0)) << c.key;
        // The value is used twice, as a root attribute and as a rectangle size. A braced pair is
        // rejected in both places, giving two log lines; a bare number such as "1e39" is logged
        // once, for the attribute.
        EXPECT_EQ(host.countLog("is out of range"), c.value[0] == '{' ? 2u : 1u) << c.key;
    }
}

// Lazily the root is a placeholder too; loading the visible pictures starts with the root's own.
TEST_F(ZKSpritePListTest, LazyRootLoadsFirst) {
    std::string file = layout(
        "lazy-card.plist",
        text("filename", "z.png") + subSprites(entry("x", text("filename", "x.png")) +
                                               entry("y", text("filename", "y.png") + text("visible", "0"))));
    ZKSpritePList* card = ZKSpritePList::create(file.c_str(), true);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->isSpriteLoaded());
    EXPECT_EQ(card->getContentSize(), Size(1, 1));
    card->loadVisibleSpriteTexture(false);
    EXPECT_EQ(card->getContentSize(), Size(10, 10));
    EXPECT_TRUE(card->getSubSpriteByKey("x")->isSpriteLoaded());
    EXPECT_FALSE(card->getSubSpriteByKey("y")->isSpriteLoaded());

    // A hidden root keeps its placeholder but its visible children still load.
    ZKSpritePList* hidden = ZKSpritePList::create(file.c_str(), true);
    ASSERT_NE(hidden, nullptr);
    hidden->setVisible(false);
    hidden->loadVisibleSpriteTexture(false);
    EXPECT_FALSE(hidden->isSpriteLoaded());
    EXPECT_TRUE(hidden->getSubSpriteByKey("x")->isSpriteLoaded());
}

// Children the sprite already had stay through a load; a failed load takes every child away.
TEST_F(ZKSpritePListTest, ExistingChildrenStayOnLoad) {
    std::string first = layout("one.plist", subSprites(entry("a", "")));
    std::string second = layout("two.plist", text("filename", "x.png") + subSprites(entry("b", "")));
    ZKSpritePList* card = ZKSpritePList::create(first.c_str(), true);
    ASSERT_NE(card, nullptr);
    Node* own = Node::create();
    own->setTag(77);
    card->addChild(own);
    ASSERT_TRUE(card->initFromPListFile(second.c_str(), false));
    EXPECT_EQ(card->getChildByTag(77), own);
    // The three are "a" from the first file, the tagged node and "b". The keyed list was rebuilt,
    // so "a" remains a child but can no longer be found by index.
    EXPECT_EQ(card->getChildrenCount(), 3u);
    EXPECT_EQ(card->getSubNodeCount(), 1);
    EXPECT_STREQ(card->getSubKeyByIndex(0), "b");
    EXPECT_EQ(card->getContentSize(), Size(8, 8));

    // The single entry claims index 9, which has no place in a list of one, so the load is
    // refused.
    write("bad.plist",
          "<plist><dict><key>subSprite</key><dict><key>c</key><dict><key>index</key>"
          "<string>9</string></dict></dict></dict></plist>");
    EXPECT_FALSE(card->initFromPListFile("bad.plist", true));
    EXPECT_EQ(card->getChildrenCount(), 0u);
    EXPECT_EQ(card->getSubNodeCount(), 0);
}
