/*
 * Checks the widget pictures by size and opacity. Pictures that replace one another have to share
 * one canvas, or the widget would jump or change size at each swap. The two tiles have to differ
 * in whether both sides are powers of two, and both have to be opaque along their top and bottom
 * rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ResourceTree.h"

namespace {

// n & (n - 1) clears the lowest set bit, so only a power of two leaves zero: 64 & 63 is 0, but 96
// & 95 is 64.
bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

TEST(WidgetPictures, SeriesShareOneCanvasAndTheTilesSidesAreAsTheirNamesSay) {
    // Frames of one animation, the two dots, and the wheel's badges each swap in place of one another.
    const std::vector<std::vector<std::string>> series = {
        {"widgets/star/1.png", "widgets/star/2.png", "widgets/star/3.png", "widgets/star/4.png"},
        {"widgets/eye/001.png", "widgets/eye/002.png", "widgets/eye/003.png"},
        {"widgets/dot.png", "widgets/dotOn.png"},
        {"widgets/wheel/1.png", "widgets/wheel/2.png", "widgets/wheel/3.png", "widgets/wheel/4.png",
         "widgets/wheel/5.png", "widgets/wheel/6.png", "widgets/wheel/7.png", "widgets/wheel/8.png"}};
    // Each series is compared with its own first picture; sizes may differ between series.
    for (const auto& paths : series) {
        Picture first = loadPicture(paths[0]);
        ASSERT_TRUE(first.surface) << paths[0];
        for (const std::string& path : paths) {
            Picture p = loadPicture(path);
            ASSERT_TRUE(p.surface) << path;
            EXPECT_EQ(p.width, first.width) << path;
            EXPECT_EQ(p.height, first.height) << path;
        }
    }
    struct Tile {
        const char* path;
        bool repeats;
    };
    for (const Tile& t : std::vector<Tile>{{"widgets/tile.png", true}, {"widgets/tileOdd.png", false}}) {
        Picture p = loadPicture(t.path);
        ASSERT_TRUE(p.surface) << t.path;
        // An equality, so it works both ways: tileOdd fails if both its sides are powers of two.
        EXPECT_EQ(powerOfTwo(p.width) && powerOfTwo(p.height), t.repeats) << t.path;
        // Opaque to the edges, so copies side by side leave no gaps.
        for (int y = 0; y < p.height; y += p.height - 1)
            for (int x = 0; x < p.width; ++x)
                EXPECT_EQ(p.alpha(x, y), 255) << t.path << " " << x << ", " << y;
    }
}
