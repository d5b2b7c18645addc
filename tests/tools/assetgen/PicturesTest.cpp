#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ResourceTree.h"

namespace {

// Every picture the shared interface and the building scene open, by the names the code uses.
std::vector<std::string> sharedAndBuildingPictures() {
    std::vector<std::string> paths = {
        "base/none.png",
        "base/frameleft.png",
        "appIcon.png",
        "snapshotBg.png",
        "snapshotEffect.png",
        "button/menu.png",
        "button/menu_opened.png",
        "button/home.png",
        "button/music_on.png",
        "button/music_off.png",
        "button/music_def_on.png",
        "button/music_def_off.png",
        "button/camera.png",
        "button/rate.png",
        "button/reset.png",
        "button/next.png",
        "button/back.png",
        "button/moregame.png",
        "button/snapshot/close.png",
        "snow/P001/bg.png",
        "snow/P001/can1.png",
        "snow/P001/can2.png",
        "snow/P001/stick1.png",
        "snow/P001/stick2.png",
        "snow/P001/leaf1.png",
        "snow/P001/leaf2.png",
        "snow/P001/shovel.png",
        "snow/P001/shovel_snow.png",
        "snow/P001/shadow.png",
        "snow/P001/head.png",
        "snow/P001/gloves.png",
        "snow/P001/handleft.png",
        "snow/P001/handright.png",
        "snow/P001/handtrash.png",
        "particles/snowflake.png",
        "particles/puff.png",
        "particles/spark.png",
    };
    for (const char* share : {"facebook", "email", "photos", "contest"}) {
        paths.push_back(std::string("button/snapshot/") + share + ".png");
        paths.push_back(std::string("button/snapshot/") + share + "_selected.png");
    }
    for (int model = 1; model <= 4; ++model)
        for (const char* name : {"001", "002", "003", "004", "005", "snow"})
            paths.push_back("snow/model" + std::to_string(model) + "/" + name + ".png");
    return paths;
}

std::string modelPicture(int model, const char* name) {
    return "snow/model" + std::to_string(model) + "/" + name + ".png";
}

// First and last rows of column x whose alpha exceeds half; -1 when the column is empty.
std::pair<int, int> opaqueRows(const Picture& p, int x) {
    int first = -1, last = -1;
    for (int y = 0; y < p.height; ++y)
        if (p.alpha(x, y) > 128) {
            if (first < 0) first = y;
            last = y;
        }
    return {first, last};
}

}  // namespace

TEST(GeneratedPictures, EveryPathExistsAndDecodesAsRgbaPng) {
    for (const auto& path : sharedAndBuildingPictures()) {
        Picture p = loadPicture(path);
        ASSERT_TRUE(p.surface) << path << " is missing or does not decode";
        EXPECT_GT(p.width, 0) << path;
        EXPECT_GT(p.height, 0) << path;
        EXPECT_EQ(p.bitDepth, 8) << path;
        EXPECT_EQ(p.colorType, 6) << path << " has no alpha channel";
    }
}

TEST(GeneratedPictures, VisiblePicturesHaveContent) {
    // A picture that came out blank would silently hide a node; only the placeholder may be empty.
    for (const auto& path : sharedAndBuildingPictures()) {
        if (path == "base/none.png") continue;
        Picture p = loadPicture(path);
        ASSERT_TRUE(p.surface) << path;
        long opaque = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) opaque += p.alpha(x, y) > 128;
        EXPECT_GT(opaque, static_cast<long>(p.width) * p.height / 50) << path << " is almost empty";
    }
}

TEST(GeneratedPictures, SizesTheCodeDependsOn) {
    struct Case {
        const char* path;
        int width, height;
    };
    for (const auto& c :
         std::vector<Case>{{"snow/P001/can1.png", 202, 411}, {"snow/P001/can2.png", 202, 411}}) {
        Picture p = loadPicture(c.path);
        ASSERT_TRUE(p.surface) << c.path;
        EXPECT_EQ(p.width, c.width) << c.path;
        EXPECT_EQ(p.height, c.height) << c.path;
    }
    // The flash is scaled 5 times at the window centre and must cover a 1024-point window.
    Picture flash = loadPicture("snapshotEffect.png");
    ASSERT_TRUE(flash.surface);
    EXPECT_GE(flash.width * 5, 1024);
    EXPECT_GE(flash.height * 5, 1024);
    // The background is not scaled and is panned right by up to 230 points.
    Picture bg = loadPicture("snow/P001/bg.png");
    ASSERT_TRUE(bg.surface);
    EXPECT_GE(bg.height, 1024);
    EXPECT_GE(bg.width, 768 + 230);
    // Show's back button is placed 70 points left of the next button's right edge.
    for (const char* path : {"button/back.png", "button/next.png"}) {
        Picture p = loadPicture(path);
        ASSERT_TRUE(p.surface) << path;
        EXPECT_LE(p.width, 70) << path;
    }
}

TEST(GeneratedPictures, PlaceholderIsTransparentAndFlashIsOpaqueWhite) {
    Picture none = loadPicture("base/none.png");
    ASSERT_TRUE(none.surface);
    EXPECT_LE(none.width, 2);
    for (int y = 0; y < none.height; ++y)
        for (int x = 0; x < none.width; ++x) EXPECT_EQ(none.alpha(x, y), 0);
    Picture flash = loadPicture("snapshotEffect.png");
    ASSERT_TRUE(flash.surface);
    for (int y = 0; y < flash.height; y += 17)
        for (int x = 0; x < flash.width; x += 17) {
            int r, g, b;
            flash.rgb(x, y, r, g, b);
            ASSERT_EQ(flash.alpha(x, y), 255);
            ASSERT_EQ(r + g + b, 3 * 255);
        }
}

TEST(GeneratedPictures, PilesOfAModelShareOneCanvasAndStandOnTheGround) {
    for (int model = 1; model <= 4; ++model) {
        Picture first = loadPicture(modelPicture(model, "001"));
        ASSERT_TRUE(first.surface);
        int previousHeight = 0;
        for (const char* name : {"001", "002", "003", "004", "005"}) {
            Picture p = loadPicture(modelPicture(model, name));
            ASSERT_TRUE(p.surface) << model << "/" << name;
            EXPECT_EQ(p.width, first.width) << model << "/" << name;
            EXPECT_EQ(p.height, first.height) << model << "/" << name;
            // Anchored at the bottom centre, each stroke's pile must rise from the same ground and grow.
            auto rows = opaqueRows(p, p.width / 2);
            EXPECT_GE(rows.second, p.height - 12) << model << "/" << name << " floats above its bottom edge";
            int height = rows.second - rows.first;
            EXPECT_GT(height, previousHeight)
                << model << "/" << name << " is not taller than the pile before";
            previousHeight = height;
        }
    }
}

TEST(GeneratedPictures, SmoothSnowmenCarryTheSharedHeadAtOnePlace) {
    // The head picture is rubbed up to scale 0.7 and set on every model at the same layout point, so
    // each smooth snowman must show a head of that size at the same height above its bottom edge.
    Picture head = loadPicture("snow/P001/head.png");
    ASSERT_TRUE(head.surface);
    auto headRows = opaqueRows(head, head.width / 2);
    double finishedHead = 0.7 * (headRows.second - headRows.first);
    int topAboveGround = -1;
    for (int model = 1; model <= 4; ++model) {
        Picture snow = loadPicture(modelPicture(model, "snow"));
        Picture pile = loadPicture(modelPicture(model, "005"));
        ASSERT_TRUE(snow.surface && pile.surface) << model;
        EXPECT_EQ(snow.width, pile.width) << model;
        auto rows = opaqueRows(snow, snow.width / 2);
        ASSERT_GE(rows.first, 0) << model;
        int top = snow.height - rows.first;
        if (topAboveGround < 0) topAboveGround = top;
        EXPECT_NEAR(top, topAboveGround, 3) << "model " << model << " has its head at another height";
        // Body and snowman stand on the same ground line.
        EXPECT_NEAR(snow.height - 1 - rows.second, pile.height - 1 - opaqueRows(pile, pile.width / 2).second,
                    2)
            << model;
        // The head's height: from its top down to the waist where the silhouette first narrows.
        int narrowest = rows.first, narrowestWidth = snow.width;
        for (int y = rows.first + static_cast<int>(finishedHead * 0.6); y < rows.first + finishedHead * 1.3;
             ++y) {
            int w = 0;
            for (int x = 0; x < snow.width; ++x) w += snow.alpha(x, y) > 128;
            if (w < narrowestWidth) narrowestWidth = w, narrowest = y;
        }
        EXPECT_NEAR(narrowest - rows.first, finishedHead, finishedHead * 0.12) << "model " << model;
    }
}

TEST(GeneratedPictures, SuffixPartnersExistWithTheSameCanvas) {
    struct Case {
        const char* plain;
        const char* suffix;
    };
    const std::vector<Case> cases = {
        {"button/menu.png", "opened"},
        {"button/snapshot/facebook.png", "selected"},
        {"button/snapshot/email.png", "selected"},
        {"button/snapshot/photos.png", "selected"},
        {"button/snapshot/contest.png", "selected"},
        {"snow/P001/shovel.png", "snow"},
    };
    for (const auto& c : cases) {
        std::string plain = c.plain;
        size_t slash = plain.rfind('/');
        size_t dot = plain.rfind('.');
        // Adding a suffix first strips any "_" part of the file name, so the plain name must have none.
        EXPECT_EQ(plain.find('_', slash), std::string::npos) << plain;
        std::string partner = plain.substr(0, dot) + "_" + c.suffix + plain.substr(dot);
        Picture a = loadPicture(plain), b = loadPicture(partner);
        ASSERT_TRUE(a.surface) << plain;
        ASSERT_TRUE(b.surface) << partner;
        EXPECT_EQ(a.width, b.width) << partner;
        EXPECT_EQ(a.height, b.height) << partner;
    }
}

TEST(GeneratedPictures, CanFrontHidesWhatFallsIntoIt) {
    // Pieces drop to the can's centre between the back (z -1) and the front (z 10): the front must be
    // solid there, and the back must show the opening above the front's rim.
    Picture front = loadPicture("snow/P001/can2.png");
    Picture back = loadPicture("snow/P001/can1.png");
    ASSERT_TRUE(front.surface && back.surface);
    for (int dy = -60; dy <= 60; dy += 20)
        for (int dx = -40; dx <= 40; dx += 20)
            EXPECT_EQ(front.alpha(101 + dx, 205 + dy), 255) << dx << "," << dy;
    long backOnly = 0;
    for (int y = 0; y < back.height / 4; ++y)
        for (int x = 0; x < back.width; ++x) backOnly += back.alpha(x, y) > 128 && front.alpha(x, y) < 128;
    EXPECT_GT(backOnly, 1000);
}

TEST(GeneratedPictures, TheShovelGlovesPointDownTheWayTheyPull) {
    // The first stage's prompt slides the gloves downwards: the narrow fingertip leads at the
    // bottom, the wide cuff trails at the top.
    Picture p = loadPicture("snow/P001/gloves.png");
    ASSERT_TRUE(p.surface);
    int top = p.height, bottom = -1;
    for (int x = 0; x < p.width; ++x) {
        const std::pair<int, int> rows = opaqueRows(p, x);
        if (rows.first < 0) continue;
        top = std::min(top, rows.first);
        bottom = std::max(bottom, rows.second);
    }
    ASSERT_GT(bottom, top);
    auto spanAt = [&](int y) {
        int left = -1, right = -1;
        for (int x = 0; x < p.width; ++x)
            if (p.alpha(x, y) > 128) {
                if (left < 0) left = x;
                right = x;
            }
        return left < 0 ? 0 : right - left + 1;
    };
    const int band = (bottom - top) / 6;
    int widestNearTop = 0, widestNearBottom = 0;
    for (int i = 0; i < band; ++i) {
        widestNearTop = std::max(widestNearTop, spanAt(top + i));
        widestNearBottom = std::max(widestNearBottom, spanAt(bottom - i));
    }
    EXPECT_LT(widestNearBottom * 2, widestNearTop)
        << "top " << widestNearTop << ", bottom " << widestNearBottom;
}
