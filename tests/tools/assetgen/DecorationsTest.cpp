#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ResourceTree.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

struct Category {
    const char* name;  // the folder, as the decoration scene spells it
    int count;
    int minSide, maxSide;  // the range of a full picture's longer side
};

// The face, ornament and item decorations, with the picture sizes the scene lays them out for: eyes
// of about 50 px, noses of about 90, mouths of about 120, ornaments of 60 to 150, items of 150 to 250.
const std::vector<Category> CATEGORIES = {
    {"eye", 13, 40, 72},    {"nose", 12, 50, 140},  {"mouse", 12, 70, 130},
    {"adorn", 33, 60, 150}, {"item", 12, 150, 250},
};

std::string number(int n, const char* suffix = "") {
    char name[32];
    std::snprintf(name, sizeof name, "%03d%s.png", n, suffix);
    return name;
}

std::string fullPicture(const std::string& category, int n) {
    return "snow/P006/" + category + "/" + category + "/" + number(n);
}
std::string thumbnail(const std::string& category, int n) {
    return "snow/P006/" + category + "/" + category + "Thumb/" + number(n);
}
std::string blinkFrame(int eye, int frame) {
    return "snow/P006/eye/eye/" + number(eye).substr(0, 3) + "/" + number(frame);
}

// What is wrong with a catalogue folder that should hold exactly 001.png to count.png: missing
// numbers and anything else found there. `frameFolders` allows a folder NNN beside each picture NNN.png.
std::vector<std::string> catalogueProblems(const fs::path& folder, int count, bool frameFolders) {
    std::vector<std::string> problems;
    std::set<std::string> expected;
    for (int n = 1; n <= count; ++n) expected.insert(number(n));
    std::set<std::string> found;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::end(it); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (it->is_directory()) {
            if (!frameFolders || !expected.count(name + ".png")) problems.push_back("extra folder " + name);
        } else if (!expected.count(name)) {
            problems.push_back("extra " + name);
        } else {
            found.insert(name);
        }
    }
    if (ec) problems.push_back("no folder " + folder.string());
    for (const auto& name : expected)
        if (!found.count(name)) problems.push_back("missing " + name);
    std::sort(problems.begin(), problems.end());
    return problems;
}

struct Coverage {
    long pixels = 0;  // with alpha above half
    int x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
};
Coverage coverage(const Picture& p) {
    Coverage c;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.alpha(x, y) > 128) {
                ++c.pixels;
                c.x1 = std::min(c.x1, x), c.x2 = std::max(c.x2, x);
                c.y1 = std::min(c.y1, y), c.y2 = std::max(c.y2, y);
            }
    return c;
}

}  // namespace

TEST(DecorationCatalogue, ProblemsNameEveryGapAndExtra) {
    struct Case {
        std::vector<std::string> files, folders;
        bool frameFolders;
        std::vector<std::string> problems;
    };
    const std::vector<Case> cases = {
        {{"001.png", "002.png", "003.png"}, {}, false, {}},
        {{"001.png", "003.png"}, {}, false, {"missing 002.png"}},
        {{"001.png", "002.png", "003.png", "004.png", "notes.txt"},
         {},
         false,
         {"extra 004.png", "extra notes.txt"}},
        {{"001.png", "002.png", "003.png"}, {"002"}, true, {}},
        {{"001.png", "002.png", "003.png"}, {"002"}, false, {"extra folder 002"}},
        {{"001.png", "002.png", "003.png"}, {"007"}, true, {"extra folder 007"}},
        {{"1.png", "002.png", "003.png"}, {}, false, {"extra 1.png", "missing 001.png"}},
    };
    for (const auto& c : cases) {
        testing_host::TempFolder folder("decorations");
        for (const auto& f : c.files) std::ofstream(folder / f) << "x";
        for (const auto& d : c.folders) fs::create_directory(folder / d);
        EXPECT_EQ(catalogueProblems(folder.path(), 3, c.frameFolders), c.problems)
            << c.files.size() << " files, " << c.folders.size() << " folders";
    }
    EXPECT_EQ(catalogueProblems("/nonexistent/decorations", 1, false).size(), 2u);
}

TEST(DecorationCatalogue, EachCategoryRunsFromOneToItsCountWithAThumbnailEach) {
    for (const auto& c : CATEGORIES) {
        fs::path base = fs::path(FROSTBUD_RESOURCES) / "snow/P006" / c.name;
        bool eyes = std::string(c.name) == "eye";
        EXPECT_EQ(catalogueProblems(base / c.name, c.count, eyes), std::vector<std::string>{}) << c.name;
        EXPECT_EQ(catalogueProblems(base / (std::string(c.name) + "Thumb"), c.count, false),
                  std::vector<std::string>{})
            << c.name;
    }
}

TEST(DecorationCatalogue, FullPicturesAndThumbnailsDecodeAtTheirSizes) {
    for (const auto& c : CATEGORIES)
        for (int n = 1; n <= c.count; ++n) {
            std::string path = fullPicture(c.name, n);
            Picture full = loadPicture(path);
            ASSERT_TRUE(full.surface) << path << " is missing or does not decode";
            EXPECT_EQ(full.colorType, 6) << path << " has no alpha channel";
            int longer = std::max(full.width, full.height);
            EXPECT_GE(longer, c.minSide) << path;
            EXPECT_LE(longer, c.maxSide) << path;
            Coverage fc = coverage(full);
            EXPECT_GT(fc.pixels, static_cast<long>(full.width) * full.height / 12)
                << path << " is almost empty";

            path = thumbnail(c.name, n);
            Picture thumb = loadPicture(path);
            ASSERT_TRUE(thumb.surface) << path << " is missing or does not decode";
            EXPECT_EQ(thumb.colorType, 6) << path;
            EXPECT_EQ(thumb.width, 100) << path;
            EXPECT_EQ(thumb.height, 100) << path;
            // The icon sits in the middle of its slot and fills most of it, clear of the edges.
            Coverage tc = coverage(thumb);
            ASSERT_GE(tc.x2, 0) << path << " is empty";
            EXPECT_NEAR((tc.x1 + tc.x2) * 0.5, 49.5, 3) << path;
            EXPECT_NEAR((tc.y1 + tc.y2) * 0.5, 49.5, 3) << path;
            EXPECT_GE(std::max(tc.x2 - tc.x1, tc.y2 - tc.y1), 60) << path;
            EXPECT_TRUE(tc.x1 > 0 && tc.y1 > 0 && tc.x2 < 99 && tc.y2 < 99) << path << " touches its edge";
        }
}

TEST(DecorationCatalogue, EyeFramesShareTheEyeCanvasOpenOnTheEyeAndClose) {
    for (int eye = 1; eye <= 13; ++eye) {
        std::string eyePath = fullPicture("eye", eye);
        Picture full = loadPicture(eyePath);
        ASSERT_TRUE(full.surface) << eyePath;
        std::string eyeBytes, firstBytes;
        ASSERT_TRUE(readBytes(resourcePath(eyePath), eyeBytes));
        ASSERT_TRUE(readBytes(resourcePath(blinkFrame(eye, 1)), firstBytes)) << blinkFrame(eye, 1);
        EXPECT_TRUE(firstBytes == eyeBytes) << blinkFrame(eye, 1) << " is not the open eye";
        // Each frame shows less of the eye than the one before, and the closed eye clearly less
        // than the open one (a monocle's ring stays on a closed eye, so not nothing).
        long previous = coverage(full).pixels, open = previous;
        for (int frame = 2; frame <= 3; ++frame) {
            std::string path = blinkFrame(eye, frame);
            Picture p = loadPicture(path);
            ASSERT_TRUE(p.surface) << path;
            EXPECT_EQ(p.width, full.width) << path;
            EXPECT_EQ(p.height, full.height) << path;
            long shown = coverage(p).pixels;
            EXPECT_GT(shown, 0) << path << " is empty";
            EXPECT_LT(shown, previous) << path << " does not close further";
            previous = shown;
        }
        EXPECT_LT(previous * 5, open * 4) << "eye " << eye << " never closes";
    }
}

TEST(DecorationBar, CategoryButtonsHavePressedPartnersAndNoOtherUnderscore) {
    const fs::path folder = fs::path(FROSTBUD_RESOURCES) / "snow/P006/button";
    std::set<std::string> expected = {"sideBar.png", "scrollBg.png"};
    for (int n = 1; n <= 9; ++n) {
        expected.insert(number(n));
        expected.insert(number(n, "_press"));
    }
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.insert(entry.path().filename().string());
    EXPECT_EQ(found, expected);
    for (int n = 1; n <= 9; ++n) {
        std::string plain = "snow/P006/button/" + number(n),
                    pressed = "snow/P006/button/" + number(n, "_press");
        // The pressed look is found by swapping the suffix, which first strips any "_" part.
        EXPECT_EQ(number(n).find('_'), std::string::npos);
        Picture a = loadPicture(plain), b = loadPicture(pressed);
        ASSERT_TRUE(a.surface) << plain;
        ASSERT_TRUE(b.surface) << pressed;
        EXPECT_EQ(a.width, b.width) << pressed;
        EXPECT_EQ(a.height, b.height) << pressed;
        // Slots are 130 points wide in a 130-point bar.
        EXPECT_LE(std::max(a.width, a.height), 115) << plain;
        std::string plainBytes, pressedBytes;
        ASSERT_TRUE(readBytes(resourcePath(plain), plainBytes) &&
                    readBytes(resourcePath(pressed), pressedBytes));
        EXPECT_FALSE(plainBytes == pressedBytes) << pressed << " looks the same as " << plain;
    }
}

TEST(DecorationBar, StripsSpanTheBarAndHoldTheGrownThumbnails) {
    Picture scroll = loadPicture("snow/P006/button/scrollBg.png");
    Picture side = loadPicture("snow/P006/button/sideBar.png");
    ASSERT_TRUE(scroll.surface && side.surface);
    for (const Picture* p : {&scroll, &side}) EXPECT_GE(p->width, 768);
    // The buttons sit 60 points up a 130-point bar.
    EXPECT_GE(scroll.height, 130);
    // Thumbnails at 60 points grow to 1.2 times 100 on touch; the closed side bar hides below the
    // scroll background, so it may be at most twice as tall.
    EXPECT_GE(side.height, 120);
    EXPECT_LE(side.height, 2 * scroll.height);
    // Both are solid along the bottom, where nothing else covers the screen's edge.
    for (const Picture* p : {&scroll, &side})
        for (int x = 8; x < p->width - 8; x += 16) EXPECT_EQ(p->alpha(x, p->height - 2), 255) << x;
}
