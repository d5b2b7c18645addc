// ZKTrackBar: the size and spacing of the dots, which dot the highlight stands in for, rebuilding,
// clones, and bars whose pictures are missing.
#include <gtest/gtest.h>

#include "framework/widgets/ZKTrackBar.h"
#include "tests/support/PictureTest.h"
#include "tests/support/Printers.h"

using namespace engine;
using testing_host::Recorder;

namespace {

// Builds track bars from generated pictures and checks which dots exist, where they stand and
// which one the highlight covers. Tests usually get a bar from `bar()`, change its count or
// selection, then compare the string from `look()`, which shows dot visibility and highlight
// position together. Dots are found by tag, the tag being the dot's index. The picture sizes set
// in the constructor feed every expected width and position, so changing one means reworking those
// numbers.
class ZKTrackBarTest : public testing_host::PictureTest {
protected:
    ZKTrackBarTest() {
        picture("dot.png", 20, 16, {120, 120, 120, 255});
        picture("dot_on.png", 20, 16, {250, 200, 0, 255});
        picture("big_on.png", 40, 32, {250, 200, 0, 255});
    }

    // Pictures are set before the count because setting the count is what builds the dots from
    // them.
    ZKTrackBar* bar(int count, float spacing = 10, const char* selected = "dot_on.png", float scale = 1) {
        ZKTrackBar* b = ZKTrackBar::create();
        b->setSpriteFile("dot.png", selected, scale, spacing);
        b->setCount(count);
        scene->addChild(b);
        return b;
    }

    /// Which dots show ('o'), which is hidden under the highlight ('-'), and where the highlight is.
    static std::string look(ZKTrackBar* b) {
        // Five dots with the second selected give "o-ooo @1". A '?' marks an index with no child,
        // and a hidden highlight adds no '@' part.
        std::string out;
        for (int i = 0; i < b->getCount(); ++i) {
            Node* dot = b->getChildByTag(i);
            out += !dot ? '?' : dot->isVisible() ? 'o' : '-';
        }
        ZKSprite* highlight = b->getHighlight();
        if (highlight && highlight->isVisible()) {
            // Positions are compared exactly, so the highlight has to sit on a dot, not merely
            // near it.
            for (int i = 0; i < b->getCount(); ++i)
                if (b->getChildByTag(i)->getPosition() == highlight->getPosition())
                    out += " @" + std::to_string(i);
        }
        return out;
    }
};

TEST_F(ZKTrackBarTest, DotsAreSpacedByTheHighlightsWidthAndTheBarIsPlacedByItsCentre) {
    // `secondX` is the highlight's scaled width plus the spacing, which itself is not scaled: at
    // scale 0.5 that is 20 * 0.5 + 10 = 20, and the whole bar is 5 * 10 + 4 * 10 = 90 wide.
    struct Case {
        float spacing, scale;
        const char* selected;
        Size size;
        float secondX;
    };
    // Five 20-wide dots and four gaps of 10: 140.
    for (const Case& c : std::vector<Case>{{10, 1, "dot_on.png", Size(140, 16), 30},
                                           {0, 1, "dot_on.png", Size(100, 16), 20},
                                           {10, 0.5f, "dot_on.png", Size(90, 8), 20},
                                           // A wider highlight spaces the dots by its own width.
                                           {10, 1, "big_on.png", Size(240, 32), 50}}) {
        ZKTrackBar* b = bar(5, c.spacing, c.selected, c.scale);
        EXPECT_EQ(b->getContentSize(), c.size) << c.selected << " " << c.spacing;
        EXPECT_EQ(b->getChildByTag(1)->getPosition(), Vec2(c.secondX, 0));
        // The scale lands on the dots, and the content size checked above already includes it.
        EXPECT_EQ(b->getChildByTag(1)->getScale(), c.scale);
        EXPECT_EQ(b->getChildrenCount(), 6u);  // five dots and the highlight over them
        b->setPosition(400, 300);
        EXPECT_EQ(b->getBoundingBox().getMidX(), 400) << c.selected;
        EXPECT_EQ(b->getBoundingBox().getMidY(), 300) << c.selected;
        b->removeFromParent();
    }
}

TEST_F(ZKTrackBarTest, SelectingMovesTheHighlightAndIgnoresIndicesOutOfRange) {
    ZKTrackBar* b = bar(5);
    EXPECT_EQ(b->getSelectedIndex(), 1);  // the second dot, not the first
    EXPECT_EQ(look(b), "o-ooo @1");
    // A tag of -1 lies outside the dot indices, so looking up a dot by its tag cannot return the
    // highlight.
    EXPECT_EQ(b->getHighlight()->getTag(), -1);
    EXPECT_EQ(b->getHighlight()->getZOrder(), 1);

    struct Step {
        int index;
        std::string look;
    };
    // The rows run in order on one bar, so a rejected index must leave the look of the row before
    // it. With five dots, 4 is the last valid index.
    for (const Step& s : std::vector<Step>{{4, "oooo- @4"},
                                           {5, "oooo- @4"},
                                           {-1, "oooo- @4"},
                                           {0, "-oooo @0"},
                                           {0, "-oooo @0"},
                                           {2, "oo-oo @2"}}) {
        b->setSelectIndex(s.index);
        EXPECT_EQ(look(b), s.look) << s.index;
    }
    EXPECT_EQ(b->getSelectedIndex(), 2);
}

TEST_F(ZKTrackBarTest, CountsRebuildTheDots) {
    ZKTrackBar* b = bar(1);
    EXPECT_EQ(look(b), "o");  // one dot: index 1 does not exist, nothing is highlighted
    EXPECT_EQ(b->getSelectedIndex(), -1);
    // The highlight exists here but is hidden, unlike a bar without its pictures, where
    // `getHighlight()` is null.
    EXPECT_FALSE(b->getHighlight()->isVisible());

    b->setCount(3);
    EXPECT_EQ(look(b), "o-o @1");
    b->setCount(0);  // ignored
    b->setCount(-2);
    EXPECT_EQ(b->getCount(), 3);
    EXPECT_EQ(look(b), "o-o @1");
    EXPECT_EQ(b->getChildrenCount(), 4u);

    // Index 2 would still be valid among four dots, yet a new count puts the selection back to 1.
    b->setSelectIndex(2);
    b->setCount(4);
    EXPECT_EQ(look(b), "o-oo @1");
    // Four dots and one highlight; dots left over from the earlier build would raise this number.
    EXPECT_EQ(b->getChildrenCount(), 5u);
}

TEST_F(ZKTrackBarTest, CloneKeepsPicturesCountSelectionAndAlwaysTheCallbacks) {
    ZKTrackBar* b = bar(4, 6);
    b->setSelectIndex(3);
    b->setOnClick(recorder.get(), zkFn(&Recorder::onClick));
    b->setPosition(200, 100);

    auto* copy = dynamic_cast<ZKTrackBar*>(b->clone(false, false));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getSelectedIndex(), 3);
    EXPECT_EQ(look(copy), "ooo- @3");
    // Four 20-wide dots and three gaps of 6: 98.
    EXPECT_EQ(copy->getContentSize(), Size(98, 16));
    EXPECT_EQ(copy->getPosition(), Vec2(200, 100));
    // The callback is carried over even though both clone arguments are false.
    EXPECT_EQ(copy->getCallbackTarget(), recorder.get());
    EXPECT_TRUE(copy->isClickAble());

    // A bar whose dots were never built clones as one without dots.
    ZKTrackBar* empty = ZKTrackBar::create();
    auto* emptyCopy = dynamic_cast<ZKTrackBar*>(empty->clone(true, true));
    ASSERT_NE(emptyCopy, nullptr);
    EXPECT_EQ(emptyCopy->getChildrenCount(), 0u);
    EXPECT_EQ(emptyCopy->getSelectedIndex(), -1);
}

TEST_F(ZKTrackBarTest, WithoutBothPicturesNothingIsBuilt) {
    struct Case {
        const char* normal;
        const char* selected;
        size_t logLines;
    };
    // `logLines` covers the whole row, including both `setCount` calls, so the single line
    // expected for a null highlight picture must not repeat on the second count. A named picture
    // that cannot be found does not log this message.
    for (const Case& c : std::vector<Case>{{nullptr, nullptr, 0},
                                           {nullptr, "dot_on.png", 0},
                                           {"dot.png", nullptr, 1},
                                           {"dot.png", "missing.png", 0}}) {
        // Each row counts only its own messages, so the log is emptied first.
        host.clearLog();
        ZKTrackBar* b = ZKTrackBar::create();
        b->setSpriteFile(c.normal, c.selected, 1, 10);
        b->setCount(3);
        b->setCount(4);
        EXPECT_EQ(b->getChildrenCount(), 0u)
            << (c.normal ? c.normal : "-") << (c.selected ? c.selected : "-");
        EXPECT_EQ(b->getHighlight(), nullptr);
        // The count is stored even when no dots could be built.
        EXPECT_EQ(b->getCount(), 4);
        EXPECT_EQ(host.countLog("track bar without a selected picture"), c.logLines);
        b->setSelectIndex(2);  // no sprite to move; the index is still kept
        EXPECT_EQ(b->getSelectedIndex(), 2);
    }
}

}  // namespace
