/*
 * Checks the flood fill, pixel access, border test and alpha conversions of ZKGraphics on small
 * pictures written as text. Text becomes an RGBA image, is filled in place and is turned back into
 * text, so a failed comparison reads as a picture. The comparison tests give the same picture and
 * seed to ZKGraphics::fillColor and to ReferenceFill, which pops a seed, paints its span of the
 * row and looks for new seeds in the rows above and below. Other tests pin finished pictures,
 * single steps and exact numbers, which hold without the reference.
 */
#include "framework/drawing/ZKGraphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/render/Image.h"

using engine::Color4B;
using engine::Image;
using engine::RefPtr;
using engine::Vec2;

namespace {

const Color4B WHITE(255, 255, 255, 255);
const Color4B BLACK(0, 0, 0, 255);
const Color4B RED(255, 0, 0, 255);
const Color4B DARK(10, 10, 10, 255);  // 30 away from black: an anti-aliased outline pixel
const Color4B BLUE(0, 0, 255, 255);   // the fill colour

// Any character not listed stands for white, so '.' needs no case of its own.
Color4B colorOf(char c) {
    switch (c) {
        case '#':
            return BLACK;
        case 'r':
            return RED;
        case 'd':
            return DARK;
        case 'o':
            return BLUE;
        default:
            return WHITE;
    }
}

// Reverses colorOf for the four marked colours. White and any further colour come out as '.', so
// pictures are compared by these five classes and not byte for byte.
char charOf(const Color4B& c) {
    if (c == BLACK) return '#';
    if (c == RED) return 'r';
    if (c == DARK) return 'd';
    if (c == BLUE) return 'o';
    return '.';
}

/// Rows of the picture as text, row 0 first.
RefPtr<Image> imageOf(const std::vector<std::string>& rows) {
    // Row 0 sets the width, so there must be at least one row, and all rows must be equally long
    // for the bytes to add up to w * h * 4.
    const int w = int(rows[0].size()), h = int(rows.size());
    std::vector<uint8_t> bytes;
    for (const std::string& row : rows)
        for (char ch : row) {
            const Color4B c = colorOf(ch);
            bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
        }
    return Image::make(w, h, bytes.data(), false);
}

std::vector<std::string> rowsOf(const Image& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.getHeight(); ++y) {
        std::string row;
        for (int x = 0; x < image.getWidth(); ++x) row += charOf(image.getPixel(x, y));
        rows.push_back(row);
    }
    return rows;
}

// The fill exactly as the algorithm reads, one pixel at a time, to hold the fast one against.
struct ReferenceFill {
    // Points into the image's own pixels, four bytes each in the order r, g, b, a. It isn't owned,
    // so the image must outlive the fill.
    uint8_t* px;
    int w, h;
    Color4B fill;
    std::vector<Color4B> borders;
    int tolerance;

    Color4B at(int x, int y) const {
        // x and y must lie inside the picture. At a width of 10, pixel (2, 1) starts at byte 4 *
        // (2 + 1 * 10) = 48.
        const uint8_t* p = px + 4 * (x + y * w);
        return {p[0], p[1], p[2], p[3]};
    }
    void set(int x, int y) {
        uint8_t* p = px + 4 * (x + y * w);
        p[0] = fill.r, p[1] = fill.g, p[2] = fill.b, p[3] = fill.a;
    }
    // Adds up the differences of all four channels to one listed colour, and the limit itself
    // still counts as a border. DARK is 30 from BLACK, so it is a border at tolerance 30 but not
    // at 29. An empty list or a negative tolerance makes nothing a border, since the sum is at
    // least 0.
    bool border(const Color4B& c) const {
        for (const Color4B& e : borders)
            if (std::abs(c.r - e.r) + std::abs(c.g - e.g) + std::abs(c.b - e.b) + std::abs(c.a - e.a) <=
                tolerance)
                return true;
        return false;
    }
    // Paints from the seed to one side until a border or the picture's edge, and returns the
    // number of pixels painted. The seed's own pixel belongs to the rightward pass, so the two
    // passes don't overlap. Pixels already of the fill colour are painted and counted again unless
    // that colour is a border too. The row isn't checked here, so a first seed on row 0 or the
    // last row does get painted.
    int line(const Vec2& p, bool leftward) {
        const int x = int(std::trunc(p.x)), y = int(std::trunc(p.y));
        int n = 0;
        if (leftward) {
            // Stops before column 0. That column can be painted only by a rightward pass starting
            // on it.
            for (int i = x - 1; i > 0 && !border(at(i, y)); --i) set(i, y), ++n;
        } else {
            // Stops before the last column, which therefore stays as it was whatever the seed.
            for (int i = x; i < w - 1 && !border(at(i, y)); ++i) set(i, y), ++n;
        }
        return n;
    }
    // Scans columns xl to xr of row y for runs of pixels that are neither filled nor border, and
    // pushes one seed for each run.
    void seeds(std::vector<Vec2>& stack, int xl, int xr, int y) const {
        // The first and last rows take no seeds. This keeps open areas from being painted up to
        // the upper and lower edge.
        if (y <= 0 || y >= h - 1) return;
        int e = -1;
        for (int x = xl; x <= xr; ++x) {
            const Color4B c = at(x, y);
            if (c != fill && !border(c)) {
                e = x;
            } else if (e != -1) {
                // The seed is the pixel after the run, not its last pixel. That is enough because
                // the leftward pass starts one column before its seed: a run of columns 3 to 5
                // pushes 6, and the pass paints 5, 4, 3.
                stack.emplace_back(float(x), float(y));
                e = -1;
            }
        }
        // A run still open at xr has no pixel after it within the span, so its last pixel is the
        // seed. The rightward pass from there can go on beyond xr.
        if (e != -1) stack.emplace_back(float(e), float(y));
    }
    void run(Vec2 seed) {
        // A seed outside the picture moves to the nearest edge pixel: in a picture 16 wide, x = 40
        // becomes 15. Fractions are kept here and cut off later.
        seed.x = std::min(std::max(seed.x, 0.0f), float(w - 1));
        seed.y = std::min(std::max(seed.y, 0.0f), float(h - 1));
        std::vector<Vec2> stack{seed};
        while (!stack.empty()) {
            // Copied before the pop, because the pushes below reuse or reallocate the stack's
            // storage.
            const Vec2 p = stack.back();
            stack.pop_back();
            const int left = line(p, true), right = line(p, false);
            // The span's right end is worked out in floats, with the seed's fraction still in it.
            // Seed 3.75 with 4 pixels to the right gives 6.75, so column 6. Just below 1024 with
            // 76 pixels, the sum rounds up to 1100 and the end is 1099 instead of 1098. If neither
            // pass painted anything, xr falls below xl and no row is searched.
            int xr = int(std::trunc(p.x + float(right) - 1));
            if (xr >= w) xr = w - 1;
            int xl = int(std::trunc(p.x - float(left)));
            if (xl < 0) xl = 0;
            seeds(stack, xl, xr, int(std::trunc(p.y - 1)));
            seeds(stack, xl, xr, int(std::trunc(p.y + 1)));
        }
    }
};

std::vector<std::string> referenceFill(const std::vector<std::string>& rows, Vec2 seed,
                                       const std::vector<Color4B>& borders, int tolerance) {
    // The fill writes into this image's bytes, so the reference must stay held until the rows are
    // read back.
    RefPtr<Image> image = imageOf(rows);
    ReferenceFill{image->getData(), image->getWidth(), image->getHeight(), BLUE, borders, tolerance}.run(
        seed);
    return rowsOf(*image);
}

std::vector<std::string> fastFill(const std::vector<std::string>& rows, Vec2 seed,
                                  const std::vector<Color4B>& borders, int tolerance) {
    // Builds its own image from the same text, so neither fill sees pixels painted by the other.
    RefPtr<Image> image = imageOf(rows);
    ZKGraphics::fillColor(image.get(), seed, BLUE, borders, tolerance);
    return rowsOf(*image);
}

// One string with line breaks lets a failed comparison print the pictures row under row.
std::string joined(const std::vector<std::string>& rows) {
    std::string s;
    for (const std::string& r : rows) s += r + "\n";
    return s;
}

const std::vector<std::string> OPEN = {
    "..........", "..........", "..........", "..........", "..........",
};

const std::vector<std::string> ROOMS = {
    "................", ".#######.######.", ".#.....#.#....#.",
    ".#.....#.#....#.", ".#######.######.", "................",
};

const std::vector<std::string> MIXED_WALLS = {
    "..............", ".##########...", ".#........r...",
    ".#........r...", ".rrrrrrrrrr...", "..............",
};

const std::vector<std::string> SOFT_WALL = {
    "............", ".####d####..", ".#.......#..", ".#.......#..", ".#########..", "............",
};

// A one-pixel channel winding between walls, and an area already of the fill colour.
const std::vector<std::string> CHANNEL = {
    "####################", "#..................#", "#.################.#",
    "#.#..............#.#", "#.#.############.#.#", "#.#.#oooo.......##.#",
    "#.#.############...#", "#...################", "####################",
};

// Wide enough that a seed just short of column 1024 has its span's right end, worked out in floats,
// round up onto the last column.
const std::vector<std::string> WIDE(4, std::string(1100, '.'));

}  // namespace

TEST(ZKGraphicsFill, MatchesTheAlgorithmOnFixtures) {
    struct Case {
        const char* what;
        // A reference, so the picture must outlive the table. The fixtures at namespace scope do.
        const std::vector<std::string>& rows;
        Vec2 seed;
        std::vector<Color4B> borders;
        int tolerance;
    };
    // Tolerance 29 lets the fill take the dark wall pixel, and it ends there because row 0 takes
    // no seeds. Tolerance 1020 is 4 * 255, the largest possible distance, so every pixel is a
    // border and nothing is painted. At -1 even white doesn't match the listed white.
    const std::vector<Case> cases = {
        {"open area", OPEN, {4, 2}, {BLACK}, 0},
        {"open area, no borders", OPEN, {4, 2}, {}, 0},
        {"open area, negative tolerance", OPEN, {4, 2}, {WHITE}, -1},
        {"inside a room", ROOMS, {3, 2}, {BLACK}, 0},
        {"inside the other room", ROOMS, {12, 3}, {BLACK}, 0},
        {"between the rooms", ROOMS, {8, 2}, {BLACK}, 0},
        {"outside the rooms", ROOMS, {14, 5}, {BLACK}, 0},
        {"walls of two colours", MIXED_WALLS, {4, 2}, {BLACK, RED}, 0},
        {"red wall not listed", MIXED_WALLS, {4, 2}, {BLACK}, 0},
        {"tolerance one short", SOFT_WALL, {4, 2}, {BLACK}, 29},
        {"tolerance at the limit", SOFT_WALL, {4, 2}, {BLACK}, 30},
        {"everything within tolerance", SOFT_WALL, {4, 2}, {BLACK}, 1020},
        {"seed on a border", ROOMS, {7, 2}, {BLACK}, 0},
        {"seed on a wall's corner", ROOMS, {1, 1}, {BLACK}, 0},
        {"seed between pixels", ROOMS, {3.75f, 2.5f}, {BLACK}, 0},
        {"one-pixel channel", CHANNEL, {1, 1}, {BLACK}, 0},
        {"channel's far end", CHANNEL, {18, 6}, {BLACK}, 0},
        {"area already filled", CHANNEL, {6, 5}, {BLACK}, 0},
        {"span's end rounded onto the last column", WIDE, {std::nextafter(1024.0f, 0.0f), 1}, {BLACK}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joined(fastFill(c.rows, c.seed, c.borders, c.tolerance)),
                  joined(referenceFill(c.rows, c.seed, c.borders, c.tolerance)))
            << c.what;
}

TEST(ZKGraphicsFill, SeedsAtEveryEdgeAndCornerAndOutside) {
    // The picture is 16 × 6, so (15, 5) is its last pixel. The outside seeds are clamped first:
    // (-4, -9) acts as (0, 0) and (3, 60) as (3, 5).
    const std::vector<Vec2> seeds = {{0, 0}, {15, 0},  {0, 5},  {15, 5}, {8, 0},    {0, 3},  {15, 3},
                                     {8, 5}, {-4, -9}, {40, 2}, {3, 60}, {-1, 100}, {99, 99}};
    for (const Vec2& s : seeds)
        EXPECT_EQ(joined(fastFill(ROOMS, s, {BLACK}, 0)), joined(referenceFill(ROOMS, s, {BLACK}, 0)))
            << s.x << "," << s.y;
}

TEST(ZKGraphicsFill, PaintsTheAreaItWasMeantTo) {
    // The reference shares the algorithm's reading; these pin the pictures themselves.
    struct Case {
        const char* what;
        const std::vector<std::string>& rows;
        Vec2 seed;
        std::vector<Color4B> borders;
        int tolerance;
        std::vector<std::string> expected;
    };
    // For the seed on the wall at (9, 2), the rightward pass paints nothing and the leftward one
    // paints column 8. The span is then 8 to 8, and the gap between the rooms fills from row 1 to
    // row 4, since rows 0 and 5 take no seeds.
    const std::vector<Case> cases = {
        {"open area: first and last rows and columns stay",
         OPEN,
         {4, 2},
         {BLACK},
         0,
         {"..........", ".oooooooo.", ".oooooooo.", ".oooooooo.", ".........."}},
        {"open area, seed on the first row: that row is painted",
         OPEN,
         {4, 0},
         {BLACK},
         0,
         {".oooooooo.", ".oooooooo.", ".oooooooo.", ".oooooooo.", ".........."}},
        {"room",
         ROOMS,
         {3, 2},
         {BLACK},
         0,
         {"................", ".#######.######.", ".#ooooo#.#....#.", ".#ooooo#.#....#.", ".#######.######.",
          "................"}},
        {"seed on a border paints from its left neighbour",
         ROOMS,
         {9, 2},
         {BLACK},
         0,
         {"................", ".#######o######.", ".#.....#o#....#.", ".#.....#o#....#.", ".#######o######.",
          "................"}},
        {"soft wall pixel stops the fill at the tolerance",
         SOFT_WALL,
         {4, 2},
         {BLACK},
         30,
         {"............", ".####d####..", ".#ooooooo#..", ".#ooooooo#..", ".#########..", "............"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joined(fastFill(c.rows, c.seed, c.borders, c.tolerance)), joined(c.expected)) << c.what;
}

TEST(ZKGraphicsFill, MatchesTheAlgorithmOnRandomPictures) {
    // Widths past a few blocks of sixteen reach the wide paths and their tails on both sides, and past
    // two words of 64 pixels the runs and spans that cross words.
    std::mt19937 random(7);
    // The generator starts from a fixed value and all rounds draw from one sequence, so an extra
    // draw anywhere changes every later picture.
    for (int round = 0; round < 3000; ++round) {
        const int w = 1 + int(random() % 150), h = 1 + int(random() % 12);
        const int density = int(random() % 5);
        std::vector<std::string> rows(size_t(h), std::string(size_t(w), '.'));
        for (std::string& row : rows)
            for (char& ch : row) {
                // With density 3, draws 0 to 2 give a wall, 3 to 8 white, and 9 one of red, dark
                // or the fill colour. Density is at most 4, so walls can't crowd out the 9.
                const int r = int(random() % 10);
                ch = r < density ? '#' : r == 9 ? "rdo"[random() % 3] : '.';
            }
        // Ranges from -1 to w and from -1 to h, one pixel beyond each edge. The cast to int comes
        // before the subtraction because an unsigned 0 - 1 would wrap to a huge number.
        const Vec2 seed(float(int(random() % unsigned(w + 2)) - 1),
                        float(int(random() % unsigned(h + 2)) - 1));
        // A fill colour among the borders keeps every pending seed.
        const std::vector<std::vector<Color4B>> lists = {{BLACK}, {BLACK, RED}, {BLACK, BLUE}, {}};
        const std::vector<Color4B>& borders = lists[random() % lists.size()];
        // 29 and 30 lie on either side of the dark pixel's distance. At 300 red and the fill
        // colour, both 255 from black, also count as black borders, while white at 765 doesn't.
        const int tolerance = std::vector<int>{0, 29, 30, 300}[random() % 4];
        ASSERT_EQ(joined(fastFill(rows, seed, borders, tolerance)),
                  joined(referenceFill(rows, seed, borders, tolerance)))
            << "round " << round << " seed " << seed.x << "," << seed.y << " tolerance " << tolerance << "\n"
            << joined(rows);
    }
}

TEST(ZKGraphicsFill, TinyAndMissingImagesAreSafe) {
    RefPtr<Image> one = imageOf({"."});
    // A single pixel is first and last column at once, so there is nothing to paint, wherever the
    // seed lies. The border is given here as one colour instead of a list.
    ZKGraphics::fillColor(one.get(), {0, 0}, BLUE, BLACK, 0);
    EXPECT_EQ(one->getPixel(0, 0), WHITE);
    ZKGraphics::fillColor(one.get(), {5, -5}, BLUE, BLACK, 0);
    EXPECT_EQ(one->getPixel(0, 0), WHITE);
    ZKGraphics::fillColor(nullptr, {0, 0}, BLUE, BLACK, 0);
    std::vector<Vec2> stack;
    ZKGraphics::searchNewSeed(nullptr, stack, 0, 3, 1, BLUE, {BLACK}, 0);
    EXPECT_TRUE(stack.empty());
    EXPECT_EQ(ZKGraphics::fillLine(one.get(), {3, 0}, BLUE, {BLACK}, false, 0), 0);
}

TEST(ZKGraphicsFill, StepsPaintRowsAndSeedRuns) {
    RefPtr<Image> image = imageOf({"..........", "..#...#...", ".........."});
    // The calls build on each other: each paints into the row the next one reads. The walls are at
    // columns 2 and 6.
    EXPECT_EQ(ZKGraphics::fillLine(image.get(), {4, 1}, BLUE, {BLACK}, false, 0), 2);  // 4, 5
    EXPECT_EQ(ZKGraphics::fillLine(image.get(), {4, 1}, BLUE, {BLACK}, true, 0), 1);   // 3
    EXPECT_EQ(ZKGraphics::fillLine(image.get(), {7, 1}, BLUE, {BLACK}, false, 0), 2);  // 7, 8, not the last
    EXPECT_EQ(ZKGraphics::fillLine(image.get(), {2, 1}, BLUE, {BLACK}, false, 0), 0);  // on the border
    EXPECT_EQ(joined(rowsOf(*image)), joined({"..........", "..#ooo#oo.", ".........."}));

    // Runs [0, 1] and [7, 9] of the row: the pixel after the first, the last pixel of the one reaching
    // xRight.
    std::vector<Vec2> stack;
    // Columns 3 to 5, 7 and 8 are painted by now, so the open pixels left are 0, 1 and 9. The
    // first run ends at the wall and gives 2; column 9 is still open at the right end and gives
    // itself.
    ZKGraphics::searchNewSeed(image.get(), stack, 0, 9, 1, BLUE, {BLACK}, 0);
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0].x, 2);
    EXPECT_EQ(stack[1].x, 9);
    stack.clear();
    // Rows 0 and 2 are all white, yet as first and last row they give no seeds.
    ZKGraphics::searchNewSeed(image.get(), stack, 0, 9, 0, BLUE, {BLACK}, 0);
    ZKGraphics::searchNewSeed(image.get(), stack, 0, 9, 2, BLUE, {BLACK}, 0);
    EXPECT_TRUE(stack.empty());
}

TEST(ZKGraphicsColor, PointsAndBorderTolerance) {
    RefPtr<Image> image = imageOf({"...", "..."});
    ZKGraphics::setPointColor(image.get(), 2, 1, Color4B(1, 2, 3, 4));
    // The packed value holds red in the lowest byte and alpha in the highest.
    EXPECT_EQ(ZKGraphics::getPointColor(image.get(), 2, 1), 0x04030201u);
    Color4B out;
    ZKGraphics::getImagePointColor(image.get(), 2, 1, out);
    EXPECT_EQ(out, Color4B(1, 2, 3, 4));
    EXPECT_EQ(image->getPixel(1, 1), WHITE);

    struct Case {
        Color4B color;
        std::vector<Color4B> borders;
        int tolerance;
        bool border;
    };
    // Alpha counts like the other channels: (5, 6, 7, 243) is 5 + 6 + 7 + 12 = 30 from black and
    // matches at 30, while alpha 242 makes it 31. White is 3 * 255 = 765 from black.
    for (const Case& c : std::vector<Case>{{BLACK, {}, 100, false},
                                           {BLACK, {BLACK}, 0, true},
                                           {BLACK, {BLACK}, -1, false},
                                           {Color4B(1, 0, 0, 255), {BLACK}, 0, false},
                                           {Color4B(5, 6, 7, 243), {BLACK}, 30, true},
                                           {Color4B(5, 6, 7, 242), {BLACK}, 30, false},
                                           {RED, {BLACK, RED}, 0, true},
                                           {WHITE, {BLACK}, 764, false},
                                           {WHITE, {BLACK}, 765, true}})
        EXPECT_EQ(ZKGraphics::ccc4BEqual(c.color, c.borders, c.tolerance), c.border)
            << int(c.color.r) << " " << int(c.color.a) << " tolerance " << c.tolerance;
}

TEST(ZKGraphicsAlpha, ConversionsAndRoundTrips) {
    for (int a : {0, 1, 128, 254, 255}) {
        std::vector<uint8_t> bytes;
        for (int c = 0; c < 256; ++c)
            bytes.insert(bytes.end(), {uint8_t(c), uint8_t(255 - c), uint8_t(c / 2), uint8_t(a)});
        RefPtr<Image> image = Image::make(256, 1, bytes.data(), false);
        ZKGraphics::blendAlpha(image.get());
        // Read again after each later conversion, so the test relies on these changing the image's
        // bytes in place.
        const uint8_t* p = image->getData();
        for (int c = 0; c < 256; ++c) {
            // The division comes first, as a float. Another order of operations could round
            // differently and truncate to another byte.
            const float f = float(a) / 255.0f;
            ASSERT_EQ(p[4 * c], uint8_t(float(c) * f)) << "alpha " << a << " red " << c;
            ASSERT_LE(p[4 * c], a);
            ASSERT_EQ(p[4 * c + 3], a);
            if (a == 255) {
                ASSERT_EQ(p[4 * c], c);
            }
            if (a == 0) {
                ASSERT_EQ(p[4 * c + 1], 0);
            }
        }
        // Full red at this alpha must give the alpha itself; a product even slightly below 128
        // would be cut to 127.
        if (a == 128) {
            EXPECT_EQ(p[4 * 255], 128);
        }

        // Back to straight alpha, then premultiplied again: truncation both ways loses at most one step,
        // and nothing at alpha 0 or 255.
        const std::vector<uint8_t> premultiplied(p, p + image->getDataSize());
        ZKGraphics::unblendAlpha(image.get());
        // Alpha bytes stay as they are, and at alpha 0 so do the colours, where the division would
        // be by zero.
        for (size_t i = 0; i < premultiplied.size(); ++i) {
            const uint8_t before = premultiplied[i];
            if (i % 4 == 3 || a == 0)
                ASSERT_EQ(p[i], before) << "alpha " << a << " byte " << i;
            else
                ASSERT_EQ(p[i], uint8_t(std::min(255.0f, float(before) / (float(a) / 255.0f))))
                    << "alpha " << a << " byte " << i;
        }
        // At alpha 128 a red of 100 was stored as 50; straight again it is 99, and premultiplied
        // once more 49, one step lost.
        ZKGraphics::blendAlpha(image.get());
        for (size_t i = 0; i < premultiplied.size(); ++i) {
            const int lost = premultiplied[i] - p[i];
            ASSERT_GE(lost, 0) << "alpha " << a << " byte " << i;
            ASSERT_LE(lost, a == 0 || a == 255 ? 0 : 1) << "alpha " << a << " byte " << i;
        }
    }

    // A channel above its alpha is not premultiplied; it comes out at most 255.
    RefPtr<Image> odd = imageOf({"."});
    // White with alpha 1 would come to 255 * 255 = 65025 per channel, which the cap brings down to
    // 255.
    odd->getData()[3] = 1;
    ZKGraphics::unblendAlpha(odd.get());
    EXPECT_EQ(odd->getPixel(0, 0), Color4B(255, 255, 255, 1));
}
