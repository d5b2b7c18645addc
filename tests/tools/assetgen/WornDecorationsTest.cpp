// The decorations worn at the model's points (scarves, arms, clothes, hats) and the layouts that put
// them there: every picture of the catalogue, and the points checked against the pictures of each
// model's smooth snowman.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ResourceTree.h"
#include "WornLayout.h"
#include "engine/platform/FileUtils.h"
#include "framework/layouts/ZKLayerPList.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "tests/support/PictureTest.h"

using namespace engine;

namespace {

// Size in pixels of a model's snowman picture. The layouts' points are pixels of this area, and
// row() turns their y over with its height.
constexpr int SNOW_W = 440, SNOW_H = 660;
// A pixel counts as drawn only when its alpha is above this, so from 129 upwards; soft edges are
// left out of each box and mask.
constexpr int OPAQUE = 128;

// Starts inside out, so the first pixel found sets all four sides and a box that met no pixel
// stays empty.
struct Bounds {
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;  // inclusive pixel box, y down
    bool empty() const { return x2 < x1; }
};

Bounds opaqueBounds(const Picture& p) {
    Bounds b;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.alpha(x, y) > OPAQUE) {
                // One pixel can move both sides at once: a lone pixel at (5, 7) gives x1 = x2 = 5
                // and y1 = y2 = 7, so x2 - x1 is one less than the width in pixels.
                b.x1 = std::min(b.x1, x), b.x2 = std::max(b.x2, x);
                b.y1 = std::min(b.y1, y), b.y2 = std::max(b.y2, y);
            }
    return b;
}

// The opaque pixels row by row, pixel (x, y) at y * width + x. Two masks can be compared by index
// only if their pictures have the same size.
std::vector<bool> mask(const Picture& p) {
    std::vector<bool> m(static_cast<size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) m[static_cast<size_t>(y) * p.width + x] = p.alpha(x, y) > OPAQUE;
    return m;
}

// Shared pixels divided by the pixels that either mask has: 90 shared out of 100 gives 0.9. The
// loop runs to the size of `a`, so `b` must not be shorter. Two blank masks count as equal.
double overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
    long both = 0, either = 0;
    for (size_t i = 0; i < a.size(); ++i) both += a[i] && b[i], either += a[i] || b[i];
    return either == 0 ? 1.0 : static_cast<double>(both) / either;
}

// Names are sorted because a directory iterator promises no order, and folders get a trailing
// slash so that they cannot pass for files. A folder that cannot be opened gives an empty list,
// which then fails the comparison instead of throwing.
std::vector<std::string> folderListing(const std::string& relative) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(resourcePath(relative), ec))
        names.push_back(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(WornDecorationTree, FoldersHoldExactlyOneToTheCount) {
    for (const WornCategory& c : wornCategories()) {
        std::vector<std::string> expected;
        // The names are padded to three digits, so counting upwards already gives the sorted order
        // that folderListing() returns. As whole lists are compared, a gap in the numbers and a
        // stray file both fail.
        for (int i = 1; i <= c.count; ++i) {
            const std::string path = wornPicture(c.name, i);
            expected.push_back(path.substr(path.rfind('/') + 1));
        }
        for (bool thumb : {false, true}) {
            std::string folder = wornPicture(c.name, 1, thumb);
            folder = folder.substr(0, folder.rfind('/'));
            EXPECT_EQ(folderListing(folder), expected) << folder;
        }
        // The slash sorts before the T, so the folder of full pictures comes ahead of its Thumb
        // folder in the sorted listing.
        const std::string top = std::string("snow/P006/") + c.name;
        EXPECT_EQ(folderListing(top),
                  (std::vector<std::string>{std::string(c.name) + "/", std::string(c.name) + "Thumb/"}))
            << top;
    }
}

TEST(WornDecorationTree, FullPicturesShareTheirCategoryCanvasAndShowSomething) {
    for (const WornCategory& c : wornCategories())
        for (int i = 1; i <= c.count; ++i) {
            const std::string path = wornPicture(c.name, i);
            Picture p = loadPicture(path);
            // Stops the test here, since the checks below read the picture's size and pixels.
            ASSERT_TRUE(p.surface) << path << " is missing or does not decode";
            // Colour type 6 is PNG's truecolour with alpha.
            EXPECT_EQ(p.colorType, 6) << path << " has no alpha channel";
            EXPECT_EQ(p.width, c.width) << path;
            EXPECT_EQ(p.height, c.height) << path;
            Bounds b = opaqueBounds(p);
            ASSERT_FALSE(b.empty()) << path << " is blank";
            // A piece cut by its canvas edge would show a straight seam on the snowman.
            EXPECT_TRUE(b.x1 > 0 && b.y1 > 0 && b.x2 < p.width - 1 && b.y2 < p.height - 1)
                << path << " touches its canvas edge";
        }
}

TEST(WornDecorationTree, ThumbnailsAreCentredIconsOfAboutOneHundredPixels) {
    for (const WornCategory& c : wornCategories())
        for (int i = 1; i <= c.count; ++i) {
            const std::string path = wornPicture(c.name, i, true);
            Picture p = loadPicture(path);
            ASSERT_TRUE(p.surface) << path << " is missing or does not decode";
            EXPECT_EQ(p.colorType, 6) << path;
            EXPECT_EQ(p.width, 100) << path;
            EXPECT_EQ(p.height, 100) << path;
            Bounds b = opaqueBounds(p);
            ASSERT_FALSE(b.empty()) << path << " is blank";
            // The longer side decides, so a long thin arm may pass. The box is inclusive: a
            // difference of 70 is a span of 71 pixels.
            EXPECT_GE(std::max(b.x2 - b.x1, b.y2 - b.y1), 70) << path << " is too small to tell apart";
            // The middle of the box may lie from 46 to 54. Columns 14 to 85, for example, give
            // 49.5, the exact middle of columns 0 to 99.
            EXPECT_NEAR((b.x1 + b.x2) * 0.5, 50, 4) << path;
            EXPECT_NEAR((b.y1 + b.y2) * 0.5, 50, 4) << path;
        }
}

TEST(WornDecorationTree, AtMostAThirdOfACategoryShareAnotherItemsOutline) {
    // A colour or pattern variant keeps the outline of the piece it varies; different things do not.
    for (const WornCategory& c : wornCategories()) {
        // One mask an item, in number order. They are compared index by index, which relies on the
        // canvas size that the items of a category share.
        std::vector<std::vector<bool>> masks;
        for (int i = 1; i <= c.count; ++i) {
            Picture p = loadPicture(wornPicture(c.name, i));
            ASSERT_TRUE(p.surface) << wornPicture(c.name, i);
            masks.push_back(mask(p));
        }
        int variants = 0;
        // Each item is compared with the earlier ones only and counted once at its first match, so
        // four pictures with one outline make three variants; the first stands as the original.
        for (size_t i = 0; i < masks.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                if (overlap(masks[i], masks[j]) > 0.9) {
                    ++variants;
                    break;
                }
        // Multiplying avoids rounding a third down: of 13 arms, 4 variants pass (12 <= 13) and 5
        // fail (15 > 13).
        EXPECT_LE(variants * 3, c.count) << c.name << ": " << variants << " items repeat another's outline";
    }
}

TEST(WornDecorationTree, ArmsReachOutwardsFromTheShoulderPixel) {
    // The left arm's anchor is its shoulder pixel; mirrored, the right arm must then reach away from
    // the body too.
    const WornCategory& arms = wornCategories()[1];
    // The category is picked by its place in the table, so this stops the test if the table's
    // order changes.
    ASSERT_STREQ(arms.name, "hand");
    // Anchors are fractions measured from the bottom left, while picture rows count from the top.
    // For the 250 x 249 canvas, 0.892 * 250 gives column 223, and 0.1606 * 249 gives 40 rows up,
    // which is row 248 - 40 = 208.
    const int sx = static_cast<int>(std::lround(LEFT_ARM_ANCHOR_X * arms.width));
    const int sy = arms.height - 1 - static_cast<int>(std::lround(LEFT_ARM_ANCHOR_Y * arms.height));
    for (int i = 1; i <= arms.count; ++i) {
        const std::string path = wornPicture("hand", i);
        Picture p = loadPicture(path);
        ASSERT_TRUE(p.surface) << path;
        bool atShoulder = false;
        // One opaque pixel in the 21 x 21 square around the shoulder is enough. With the shoulder
        // at (223, 208) the square ends at column 233 and row 218, still inside the canvas.
        for (int y = sy - 10; y <= sy + 10; ++y)
            for (int x = sx - 10; x <= sx + 10; ++x) atShoulder |= p.alpha(x, y) > OPAQUE;
        EXPECT_TRUE(atShoulder) << path << " does not start at the shoulder (" << sx << ", " << sy << ")";
        Bounds b = opaqueBounds(p);
        // The left arm points left and up, so its box must begin before column 103 and above row
        // 108; smaller rows are higher.
        EXPECT_LT(b.x1, sx - 120) << path << " does not reach out";
        EXPECT_LT(b.y1, sy - 100) << path << " does not reach up";
    }
}

namespace {

/// The layout classes reading the generated tree with real pictures.
class WornLayouts : public testing_host::PictureTest {
protected:
    // The fixture's own folder comes first in the search list, followed by the generated resources
    // from the build folder.
    WornLayouts() {
        FileUtils::getInstance().setSearchPaths({folder(), std::string(FROSTBUD_BINARY_DIR) + "/resources"});
    }

    // The snowman layer's points are pixels of the smooth snowman (origin bottom left); the pictures
    // count rows from the top.
    static int row(float y) { return SNOW_H - static_cast<int>(std::lround(y)); }

    // First and last opaque columns of a row of the snowman; -1 when the row is empty.
    static std::pair<int, int> edges(const Picture& snow, int y) {
        // Gaps within the row are ignored: opaque columns 100 to 150 and 200 to 300 give {100,
        // 300}.
        int first = -1, last = -1;
        for (int x = 0; x < snow.width; ++x)
            if (snow.alpha(x, y) > OPAQUE) {
                if (first < 0) first = x;
                last = x;
            }
        return {first, last};
    }

    // The narrowest row between the head's middle and the top of the body: the neck.
    static int neckRow(const Picture& snow) {
        int best = -1, bestWidth = 1 << 30;
        // Only rows 180 to 379 are searched, because the rounded top of the head has narrower rows
        // than the neck. Empty rows are skipped, the topmost of equally narrow rows wins, and -1
        // means that nothing opaque was found.
        for (int y = 180; y < 380; ++y) {
            auto e = edges(snow, y);
            if (e.first >= 0 && e.second - e.first < bestWidth) best = y, bestWidth = e.second - e.first;
        }
        return best;
    }
};

}  // namespace

TEST_F(WornLayouts, DecorationSceneLayoutHasEveryKeyItReads) {
    ZKLayerPList* layout = ZKLayerPList::create("snow/P006/P006.plist", false);
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(layout->getSubSpriteByKey("snowman"), nullptr);
    ZKSprite* shadow = layout->getSubSpriteByKey("shadow");
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(shadow->isSpriteLoaded()) << "the shadow needs its picture";
    EXPECT_TRUE(shadow->isVisible());
    const Rect* man = layout->getRectByKey("rect_man");
    const Rect* body = layout->getRectByKey("rect_body");
    ASSERT_NE(man, nullptr);
    ASSERT_NE(body, nullptr);
    // The model layer and the layout must share one space.
    EXPECT_EQ(layout->getContentSize(), ZKLayer::create()->getContentSize());

    const Vec2 centre = layout->getSubSpriteByKey("snowman")->getPosition();
    // The picture is centred on the point, so its bottom left corner lies 220 px left of it and
    // 330 px below it.
    const Rect snowman(centre.x - SNOW_W / 2.0f, centre.y - SNOW_H / 2.0f, SNOW_W, SNOW_H);
    // Two opposite corners are enough: an upright rectangle that holds both holds everything
    // between them.
    EXPECT_TRUE(man->containsPoint(snowman.origin) &&
                man->containsPoint(snowman.origin + Vec2(SNOW_W, SNOW_H)))
        << "pieces dropped anywhere on the snowman must be taken";
    EXPECT_TRUE(body->containsPoint(man->origin) &&
                body->containsPoint(man->origin + Vec2(man->size.width, man->size.height)));
    // With half the height at 330 px, the "snowman" point must be at y = 530 or higher.
    EXPECT_GE(snowman.getMinY(), 200) << "the snowman's feet would hide behind the open list";
}

TEST_F(WornLayouts, ModelPointsPutEachPieceOnItsPartOfTheSnowman) {
    ZKLayerPList* decoration = ZKLayerPList::create("snow/P006/P006.plist", false);
    ASSERT_NE(decoration, nullptr);
    ASSERT_NE(decoration->getRectByKey("rect_man"), nullptr);
    ASSERT_NE(decoration->getSubSpriteByKey("snowman"), nullptr);
    const Rect man = *decoration->getRectByKey("rect_man");
    // The snowman layer's origin in the layout: the body's picture is centred on "snowman".
    const Vec2 origin =
        decoration->getSubSpriteByKey("snowman")->getPosition() - Vec2(SNOW_W / 2.0f, SNOW_H / 2.0f);
    // Index 3 is the hat in the table's fixed order; its canvas height is needed for the screen
    // check below.
    const WornCategory& hat = wornCategories()[3];
    for (int model = 1; model <= 4; ++model) {
        SCOPED_TRACE("model " + std::to_string(model));
        ModelPoints p = loadModelPoints(model);
        ASSERT_TRUE(p.loaded) << "a model without one of its five points loses that category";
        Picture snow = loadPicture("snow/model" + std::to_string(model) + "/snow.png");
        ASSERT_TRUE(snow.surface);
        // The scarf, the clothes and the shoulders are all measured from this row, so a model
        // without a neck row stops the test here.
        const int neck = neckRow(snow);
        ASSERT_GT(neck, 0);

        // A hat's brim rests 70 px below its centre, a little down the head from its top.
        const int brim = row(p.hat.y - 70);
        // Walks down the hat's own column to the first opaque pixel. The height is tested first,
        // so an empty column ends the walk at the bottom instead of reading past the picture.
        int headTop = 0;
        while (headTop < snow.height && snow.alpha(static_cast<int>(p.hat.x), headTop) <= OPAQUE) ++headTop;
        EXPECT_NEAR(p.hat.x, SNOW_W / 2.0, 2);
        EXPECT_GT(brim - headTop, 15) << "the hat floats above the head";
        EXPECT_LT(brim - headTop, 70) << "the hat has sunk into the head";
        // The top edge of the hat's whole canvas, half of 240 px above its centre, moved from the
        // snowman layer into the layout's space.
        EXPECT_LT(p.hat.y + hat.height / 2.0f + origin.y, 1024) << "the hat leaves the screen";

        // A scarf's band crosses its canvas 50 px above the centre.
        EXPECT_NEAR(p.scarf.x, SNOW_W / 2.0, 2);
        // The 50 is added before row() turns y over, since up is a larger y in the layout but a
        // smaller row in the picture.
        EXPECT_NEAR(row(p.scarf.y + 50), neck, 16) << "the scarf is not on the neck (row " << neck << ")";

        // Clothes start just below the neck, 140 px above their centre.
        EXPECT_NEAR(p.colth.x, SNOW_W / 2.0, 2);
        EXPECT_NEAR(row(p.colth.y + 140), neck, 24) << "the clothes do not start at the neck";

        // Shoulders: on the body, a little in from its edge, level on both sides and below the neck.
        const Vec2 rightShoulder = p.handRight + Vec2(-137, 4);
        const int y = row(p.handLeft.y);
        EXPECT_EQ(row(rightShoulder.y), y);
        EXPECT_GT(y - neck, 15) << "the arms grow out of the neck";
        EXPECT_LT(y - neck, 90) << "the arms are too low for shoulders";
        auto e = edges(snow, y);
        // Both distances run inwards from the body's edge, so they are positive when the shoulder
        // is on the body and nearly equal when the arms sit symmetrically.
        const float inLeft = p.handLeft.x - e.first, inRight = e.second - rightShoulder.x;
        EXPECT_GT(inLeft, 4);
        EXPECT_LT(inLeft, 30);
        EXPECT_NEAR(inLeft, inRight, 3) << "the arms are not level with each other";

        // The points belong to the snowman layer and the rectangle to the layout, so `origin` is
        // added before they are compared.
        for (const Vec2& point : {p.hat, p.scarf, p.colth, p.handLeft, p.handRight})
            EXPECT_TRUE(man.containsPoint(origin + point)) << point.x << ", " << point.y;
    }
}

TEST_F(WornLayouts, EveryPieceOfClothingLiesOnEveryBody) {
    const WornCategory& cloth = wornCategories()[2];
    for (int model = 1; model <= 4; ++model) {
        ModelPoints p = loadModelPoints(model);
        ASSERT_TRUE(p.loaded) << model;
        Picture snow = loadPicture("snow/model" + std::to_string(model) + "/snow.png");
        ASSERT_TRUE(snow.surface);
        // Column and row of the snowman under the piece's top left pixel. With the centre at x =
        // 220 and a canvas 380 px wide, the piece starts at column 220 - 190 = 30; its top lies
        // 180 px above the centre.
        const int left = static_cast<int>(std::lround(p.colth.x - cloth.width / 2.0));
        const int top = row(p.colth.y + cloth.height / 2.0f);
        for (int i = 1; i <= cloth.count; ++i) {
            Picture piece = loadPicture(wornPicture("cloth", i));
            ASSERT_TRUE(piece.surface);
            long shown = 0, off = 0;
            for (int y = 0; y < piece.height; ++y)
                for (int x = 0; x < piece.width; ++x) {
                    if (piece.alpha(x, y) <= OPAQUE) continue;
                    ++shown;
                    const int sx = left + x, sy = top + y;
                    // The limits are tested before the pixel is read, because a canvas may stick
                    // out past the snowman's picture. Such pixels count as off the body.
                    const bool onBody = sx >= 0 && sy >= 0 && sx < snow.width && sy < snow.height &&
                                        snow.alpha(sx, sy) > OPAQUE;
                    off += !onBody;
                }
            // Fewer than one shown pixel in 50 may miss the body: of 50,000 at most 999. A blank
            // piece fails as well, since 0 < 0 is false.
            EXPECT_LT(off * 50, shown) << wornPicture("cloth", i) << " hangs off model " << model << " ("
                                       << off << " of " << shown << " pixels)";
        }
    }
}
