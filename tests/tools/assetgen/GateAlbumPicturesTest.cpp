#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResourceTree.h"

namespace {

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
    for (int y = 12; y < 180; y += 7)
        for (int x = 12; x < 180; x += 7) {
            int r, g, b;
            mat.rgb(x, y, r, g, b);
            ASSERT_EQ(mat.alpha(x, y), 255) << x << ", " << y;
            ASSERT_GE(r + g + b, 3 * 235) << x << ", " << y;
        }
    Picture on = loadPicture("album/deleteDo.png"), off = loadPicture("album/deleteDo_disabled.png");
    ASSERT_TRUE(on.surface && off.surface);
    EXPECT_EQ(on.width, off.width);
    EXPECT_EQ(on.height, off.height);
    EXPECT_LT(opaquePixels(off), opaquePixels(on)) << "the disabled button must look faded";
    // Hung from the window's top at the visible width's scale, the wall reaches the bottom of a
    // 9:16 window as well as of a 3:4 one.
    Picture bg = loadPicture("album/bg.png");
    ASSERT_TRUE(bg.surface);
    EXPECT_EQ(bg.width, 768);
    EXPECT_GE(bg.height * 9, bg.width * 16);
}
