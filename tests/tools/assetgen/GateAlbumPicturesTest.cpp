/*
 * Checks the album's and the parent gate's pictures by measuring their decoded pixels, not by
 * comparing them with reference images. Fractions of opaque pixels catch blank pictures, size
 * checks keep interchangeable pictures aligned, and the gate's layout file is read to see that its
 * positions suit the panel drawn for it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ResourceTree.h"

namespace {

// Counts pixels with alpha above 128, so faint shadows and soft edges do not make a picture look
// filled.
long opaquePixels(const Picture& p) {
    long n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) n += p.alpha(x, y) > 128;
    return n;
}

}  // namespace

TEST(AlbumPictures, EveryPictureTheAlbumOpensHasContent) {
    for (const char* path :
         {"album/bg.png", "album/back.png", "album/delete.png", "album/deleteDo.png",
          "album/deleteDo_disabled.png", "album/bar.png", "album/white.png", "album/selected.png"}) {
        Picture p = loadPicture(path);
        ASSERT_TRUE(p.surface) << path << " is missing or does not decode";
        // Colour type 6 in a PNG is true colour with an alpha channel.
        EXPECT_EQ(p.colorType, 6) << path << " has no alpha channel";
        EXPECT_GT(opaquePixels(p), static_cast<long>(p.width) * p.height / 10) << path << " is almost empty";
    }
}

TEST(AlbumPictures, TheMatStretchesToEveryPhotoAndTheDisabledButtonSwapsInPlace) {
    // The mat is scaled by (thumbnail + margins) / 192 on each axis: opaque white wherever a photo lies.
    Picture mat = loadPicture("album/white.png");
    ASSERT_TRUE(mat.surface);
    EXPECT_EQ(mat.width, 192);
    EXPECT_EQ(mat.height, 192);
    // Samples every seventh pixel from 12 to 173 on both axes, 576 points in all, leaving the
    // border free for an edge or shadow.
    for (int y = 12; y < 180; y += 7)
        for (int x = 12; x < 180; x += 7) {
            int r, g, b;
            mat.rgb(x, y, r, g, b);
            ASSERT_EQ(mat.alpha(x, y), 255) << x << ", " << y;
            // The three channels must average at least 235, a sum of 705.
            ASSERT_GE(r + g + b, 3 * 235) << x << ", " << y;
        }
    Picture on = loadPicture("album/deleteDo.png"), off = loadPicture("album/deleteDo_disabled.png");
    ASSERT_TRUE(on.surface && off.surface);
    EXPECT_EQ(on.width, off.width);
    EXPECT_EQ(on.height, off.height);
    // Fading shows up in this count only where it brings pixels down to an alpha of 128 or less.
    EXPECT_LT(opaquePixels(off), opaquePixels(on)) << "the disabled button must look faded";
    // Hung from the window's top at the visible width's scale, the wall reaches the bottom of a
    // 9:16 window as well as of a 3:4 one.
    Picture bg = loadPicture("album/bg.png");
    ASSERT_TRUE(bg.surface);
    EXPECT_EQ(bg.width, 768);
    // Cross-multiplied to stay in whole numbers: at 768 wide, the height must be at least 1366.
    EXPECT_GE(bg.height * 9, bg.width * 16);
}

namespace {

// The point "{x,y}" given as the position of `key` in a layout file, or false.
bool layoutPosition(const std::string& plist, const std::string& key, double& x, double& y) {
    // Finds the key, then takes the first position after it, so an entry must carry its own
    // position or the next entry's would be used. The match is literal: whitespace between the
    // tags makes it fail.
    size_t at = plist.find("<key>" + key + "</key>");
    if (at == std::string::npos) return false;
    at = plist.find("<key>position</key><string>{", at);
    if (at == std::string::npos) return false;
    return std::sscanf(plist.c_str() + at, "<key>position</key><string>{%lf,%lf}", &x, &y) == 2;
}

bool isInk(const Picture& p, int x, int y) {
    int r, g, b;
    p.rgb(x, y, r, g, b);
    // Ink is nearly opaque and dark, with the channels averaging below 90.
    return p.alpha(x, y) > 200 && r + g + b < 3 * 90;
}

}  // namespace

TEST(ParentGatePictures, SeriesShareOneCanvas) {
    // The pictures of a series must match in size so that one can replace another without shifting
    // or rescaling.
    const std::vector<std::vector<std::string>> series = {
        {"forParent/002.png", "forParent/003.png", "forParent/004.png"},
        {"forParent/bird001.png", "forParent/bird002.png", "forParent/bird003.png", "forParent/bird004.png"}};
    for (const auto& paths : series) {
        Picture first = loadPicture(paths[0]);
        ASSERT_TRUE(first.surface) << paths[0];
        for (const std::string& path : paths) {
            Picture p = loadPicture(path);
            ASSERT_TRUE(p.surface) << path;
            EXPECT_EQ(p.width, first.width) << path;
            EXPECT_EQ(p.height, first.height) << path;
            EXPECT_GT(opaquePixels(p), static_cast<long>(p.width) * p.height / 8) << path;
        }
    }
    for (const char* path : {"forParent/panel.png", "forParent/close.png"}) {
        Picture p = loadPicture(path);
        ASSERT_TRUE(p.surface) << path;
        EXPECT_GT(opaquePixels(p), static_cast<long>(p.width) * p.height / 2) << path;
    }
}

TEST(ParentGatePictures, TheLayoutPutsTheCountInTheQuestionsGapAndEveryPieceOnThePanel) {
    std::string plist;
    ASSERT_TRUE(readBytes(resourcePath("forParent/dialog.plist"), plist));
    Picture panel = loadPicture("forParent/panel.png"), digit = loadPicture("forParent/003.png");
    ASSERT_TRUE(panel.surface && digit.surface);
    double x = 0, y = 0;
    // This position is taken as the centre of the digit. With a panel 400 high, a layout y of 150
    // becomes picture row 250.
    ASSERT_TRUE(layoutPosition(plist, "num", x, y));
    // The layout is y up; the picture y down.
    const int cx = static_cast<int>(x), cy = panel.height - static_cast<int>(y);
    // The whole box of the digit must be free of ink, which fails when the gap is too narrow or
    // off centre.
    for (int j = cy - digit.height / 2; j < cy + digit.height / 2; ++j)
        for (int i = cx - digit.width / 2; i < cx + digit.width / 2; ++i)
            ASSERT_FALSE(isInk(panel, i, j)) << "the panel's text runs into the count at " << i << ", " << j;
    // The words run up to the gap on both sides, on the digit's line.
    auto inkBetween = [&](int x1, int x2) {
        // Looks for a single ink pixel in a band of 21 rows around the digit's centre line.
        for (int j = cy - 10; j <= cy + 10; ++j)
            for (int i = x1; i < x2; ++i)
                if (isInk(panel, i, j)) return true;
        return false;
    };
    // Text must come within 40 pixels of the digit's box on either side, so a gap that is too wide
    // fails here.
    EXPECT_TRUE(inkBetween(cx - digit.width / 2 - 40, cx - digit.width / 2));
    EXPECT_TRUE(inkBetween(cx + digit.width / 2, cx + digit.width / 2 + 40));
    for (const char* key : {"btnClose", "bird"}) {
        ASSERT_TRUE(layoutPosition(plist, key, x, y)) << key;
        // Only the position itself is tested against the panel, not the extent of the picture
        // placed there.
        EXPECT_TRUE(x > 0 && x < panel.width && y > 0 && y < panel.height) << key << " lies off the panel";
    }
}
