/*
 * Pins the exact results of the bridge's text helpers: splitting and parsing lists, points and
 * colours, padding numbers into names, taking file names apart, copying arrays, and base64 in both
 * directions. The tables print their input on failure, and their EXPECT checks let later rows run
 * after a bad one. Each test passes its own strings and buffers, so the order of the tests does
 * not matter. Memory handed out by a helper goes back by the matching route: std::free for base64
 * buffers, deleteColorArray and releaseCcpArray for clones.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "framework/utils/ZKUtils.h"

using engine::Color3B;

// Each character of `delimiters` separates on its own, so "a b|c" with " |" gives three pieces. A
// trailing run adds nothing, but a leading one yields an empty first piece: ",a" gives "" and "a".
// Empty text still produces one empty piece.
TEST(ZKUtilsSplit, CollapsesRunsOfDelimiters) {
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> pieces;
    };
    for (const auto& c : std::vector<Case>{{"a,,b,", ",", {"a", "b"}},
                                           {",a", ",", {"", "a"}},
                                           {"", ",", {""}},
                                           {",,", ",", {""}},
                                           {"a b|c", " |", {"a", "b", "c"}},
                                           {"abc", ",", {"abc"}}}) {
        // The entry put in beforehand shows that split appends and does not clear: "a,,b," must
        // leave kept, a, b.
        std::vector<std::string> out{"kept"};
        ZKUtils::split(c.text, c.delimiters, out);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, expected) << c.text;
    }
}

// Each part is read as far as it looks like a number: "7x" gives 7, "y" gives 0, and a leading
// space or sign is accepted. Empty text gives no values at all, unlike split, which yields one
// empty piece.
TEST(ZKUtilsParse, IntegerLists) {
    struct Case {
        const char* text;
        std::vector<int> values;
    };
    for (const auto& c :
         std::vector<Case>{{"", {}}, {"1,2,3", {1, 2, 3}}, {" -4,+5", {-4, 5}}, {"7x,y", {7, 0}}}) {
        std::vector<int> out;
        ZKUtils::parseIntString(c.text, out);
        EXPECT_EQ(out, c.values) << c.text;
    }
}

// The comma is what makes a text a point; the brackets may be round or left open. A missing number
// on either side of it reads as 0, so "{,5}" gives (0, 5) and "{4," gives (4, 0).
TEST(ZKUtilsParse, PositionStrings) {
    struct Case {
        const char* text;
        float x, y;
    };
    // Outputs start at (9, 9): a text without a comma must leave them there.
    for (const auto& c : std::vector<Case>{{"{12.5,-3}", 12.5f, -3},
                                           {"{1,2}", 1, 2},
                                           {"{7 8}", 9, 9},
                                           {"", 9, 9},
                                           {",", 0, 0},
                                           {"{,5}", 0, 5},
                                           {"{4,}", 4, 0},
                                           {"{4,", 4, 0},
                                           {"(3,4)", 3, 4}}) {
        float x = 9, y = 9;
        ZKUtils::parsePositionString(c.text, x, y);
        EXPECT_FLOAT_EQ(x, c.x) << c.text;
        EXPECT_FLOAT_EQ(y, c.y) << c.text;
        // The C-string form gets outputs of its own, again starting at 9, so that values left by
        // the first call cannot pass for its result.
        float cx = 9, cy = 9;
        ZKUtils::parsePositionCString(c.text, cx, cy);
        EXPECT_FLOAT_EQ(cx, c.x) << c.text;
        EXPECT_FLOAT_EQ(cy, c.y) << c.text;
    }
    float x = 9, y = 9;
    ZKUtils::parsePositionCString(nullptr, x, y);
    EXPECT_EQ(x, 9);
}

// Fewer than three parts make the whole colour black, not a partial one: "255|128" gives (0, 0,
// 0). A fourth part is ignored. Channels wrap to eight bits instead of clamping, so 256 becomes 0
// and -1 becomes 255.
TEST(ZKUtilsParse, ColourStrings) {
    struct Case {
        const char* text;
        Color3B colour;
    };
    for (const auto& c : std::vector<Case>{{"255|128|0", {255, 128, 0}},
                                           {"255|128", {0, 0, 0}},
                                           {"", {0, 0, 0}},
                                           {"1|2|3|4", {1, 2, 3}},
                                           {"256|-1|x", {0, 255, 0}}}) {
        EXPECT_EQ(ZKUtils::parseColorString(c.text), c.colour) << c.text;
    }
}

// The in-place form changes the first match only and returns whether there was one, so "a-b-c"
// keeps its second dash.
TEST(ZKUtilsText, ReplaceAndAppend) {
    std::string text = "a-b-c";
    EXPECT_TRUE(ZKUtils::replace(text, "-", "+"));
    EXPECT_EQ(text, "a+b-c");
    EXPECT_FALSE(ZKUtils::replace(text, "x", "y"));
    EXPECT_EQ(ZKUtils::replace(std::string("x.png.png"), ".png", ".mp3"), "x.mp3.png");

    std::string all = "aaa";
    ZKUtils::replaceAll(all, "a", "b");
    EXPECT_EQ(all, "bbb");
    ZKUtils::replaceAll(all, "", "x");  // must not loop
    EXPECT_EQ(all, "bbb");

    // The number is appended to the name in place, padded here to three digits.
    std::string name = "num";
    ZKUtils::stringAddInt(name, 7, 3);
    EXPECT_EQ(name, "num007");
}

// One table serves every helper that pads a number, because they must agree on the digits: both
// forms of stringAddInt, createFileName with the default and with a given extension, and
// createFileNameSuffix.
TEST(ZKUtilsText, NumbersAreZeroPaddedToAtLeastWidthDigits) {
    // The width counts digits, the sign comes in front of them; a width below one pads nothing.
    struct Case {
        int n;
        int width;
        const char* digits;
    };
    // INT_MIN has no positive int counterpart, so its digits cannot be had by negating it as an
    // int. At width 12 its ten digits get two zeros in front, after the sign.
    for (const Case& c : std::vector<Case>{{7, 3, "007"},
                                           {12345, 3, "12345"},
                                           {5, 1, "5"},
                                           {0, 0, "0"},
                                           {0, 2, "00"},
                                           {-3, 3, "-003"},
                                           {-3, 2, "-03"},
                                           {-3, 1, "-3"},
                                           {-120, 2, "-120"},
                                           {5, -3, "5"},
                                           {-5, -3, "-5"},
                                           {0, -1, "0"},
                                           {INT_MAX, -1, "2147483647"},
                                           {INT_MIN, 12, "-002147483648"},
                                           {INT_MIN, INT_MIN, "-2147483648"}}) {
        // The checks below print no input of their own; the trace names the row that failed.
        SCOPED_TRACE(testing::Message() << c.n << " width " << c.width);
        std::string appended = "num";
        ZKUtils::stringAddInt(appended, c.n, c.width);
        EXPECT_EQ(appended, std::string("num") + c.digits);
        EXPECT_EQ(ZKUtils::stringAddInt("num", c.n, c.width), std::string("num") + c.digits);
        EXPECT_EQ(ZKUtils::createFileName("f", c.n, c.width), std::string("f") + c.digits + ".png");
        EXPECT_EQ(ZKUtils::createFileName("f", c.n, c.width, ".jpg"), std::string("f") + c.digits + ".jpg");
        // The same number fills both places, so 7 at width 3 must give "eye007-007.png".
        EXPECT_EQ(ZKUtils::createFileNameSuffix("eye", c.n, c.n, c.width),
                  std::string("eye") + c.digits + "-" + c.digits + ".png");
    }
}

TEST(ZKUtilsText, PrefixAndSuffix) {
    EXPECT_TRUE(ZKUtils::startWith("Android 14", "Android"));
    EXPECT_FALSE(ZKUtils::startWith("And", "Android"));
    EXPECT_TRUE(ZKUtils::startWith("x", ""));
    // In "menu.png" the first ".png" starts at 4 and ends at 8, the full length. In "menu.png.png"
    // the first one also ends at 8, but the text has 12 characters, so the answer there is false.
    EXPECT_TRUE(ZKUtils::endWith("menu.png", ".png"));
    EXPECT_FALSE(ZKUtils::endWith("menu.png.png", ".png"));  // judged by the first occurrence
    EXPECT_FALSE(ZKUtils::endWith("png", ".png"));
    EXPECT_TRUE(ZKUtils::equals("a", "a"));
    EXPECT_FALSE(ZKUtils::equals("a", "A"));
}

// The path keeps its trailing slash, so path and name joined give the input again. getFileNameNo
// needs a slash and a dot after it: "12.png" has no slash and "a.b/12" has its dot in the folder,
// so both give -1.
TEST(ZKUtilsFileNames, PathParts) {
    EXPECT_EQ(ZKUtils::getFilePath("snow/P001/P001.plist"), "snow/P001/");
    EXPECT_EQ(ZKUtils::getFilePath("P001.plist"), "");
    EXPECT_EQ(ZKUtils::getFileName("snow/P001/P001.plist"), "P001.plist");
    EXPECT_EQ(ZKUtils::getFileName("P001.plist"), "P001.plist");
    EXPECT_EQ(ZKUtils::getFileNameNo("eyes/12.png"), 12);
    EXPECT_EQ(ZKUtils::getFileNameNo("12.png"), -1);
    EXPECT_EQ(ZKUtils::getFileNameNo("eyes/12"), -1);
    EXPECT_EQ(ZKUtils::getFileNameNo("a.b/12"), -1);
}

// The cut runs from the last separator to the dot, so "menu_a_b.png" loses only "_b". The name
// stays whole when the separator sits in a folder, as in "my_folder/menu.png", or after the dot,
// or when there is no dot.
TEST(ZKUtilsFileNames, Suffixes) {
    struct Case {
        const char* name;
        const char* removed;
    };
    for (const auto& c : std::vector<Case>{{"button/menu_opened.png", "button/menu.png"},
                                           {"button/menu.png", "button/menu.png"},
                                           {"my_folder/menu.png", "my_folder/menu.png"},
                                           {"a.b_c", "a.b_c"},
                                           {"menu_a_b.png", "menu_a.png"},
                                           {"menu_", "menu_"}}) {
        EXPECT_EQ(ZKUtils::removeFileSuffix(c.name, "_"), c.removed) << c.name;
    }
    std::string opened = ZKUtils::addFileSuffix("button/menu.png", "_", "opened");
    EXPECT_EQ(opened, "button/menu_opened.png");
    EXPECT_EQ(ZKUtils::removeFileSuffix(opened, "_"), "button/menu.png");
    // A suffix already there is replaced, not stacked: "menu_opened" becomes "menu_closed", so a
    // button can switch states without its name growing.
    EXPECT_EQ(ZKUtils::addFileSuffix(opened, "_", "closed"), "button/menu_closed.png");
    EXPECT_EQ(ZKUtils::addFileSuffix("snow/model1/hat_2.png", "_", 3), "snow/model1/hat_3.png");
    EXPECT_EQ(ZKUtils::addFileSuffix("noextension", "_", "x"), "noextension");
}

TEST(ZKUtilsArrays, StringListsAndCopies) {
    std::vector<std::string> list{"a", "b"};
    // The caller provides the array, with one slot for each string in the list.
    const char* array[2] = {};
    ZKUtils::vectorToArray(list, array);
    EXPECT_STREQ(array[0], "a");
    EXPECT_STREQ(array[1], "b");

    std::vector<std::string> back{"z"};
    ZKUtils::arrayToVector(array, 2, back);
    EXPECT_EQ(back, (std::vector<std::string>{"z", "a", "b"}));

    // The flag picks the end: true appends, false inserts in front while keeping the source's
    // order, hence a, b ahead of the earlier x, y, a, b.
    std::vector<std::string> to{"x", "y"};
    ZKUtils::vectorCopy(list, to, true);
    EXPECT_EQ(to, (std::vector<std::string>{"x", "y", "a", "b"}));
    ZKUtils::vectorCopy(list, to, false);
    EXPECT_EQ(to, (std::vector<std::string>{"a", "b", "x", "y", "a", "b"}));
    // Source and target are the same vector here. Growing it can invalidate iterators into the
    // source, so this checks that the list doubles exactly once.
    ZKUtils::vectorCopy(list, list, true);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "a", "b"}));
}

TEST(ZKUtilsArrays, PointAndColourCopiesAreIndependent) {
    // `points` lives on the stack, so clearCcpArray may deal only with its elements and must leave
    // the vector itself usable. The clone came from cloneCcpArray and is handed to
    // releaseCcpArray.
    std::vector<engine::Vec2*> points{new engine::Vec2(1, 2), new engine::Vec2(3, 4)};
    std::vector<engine::Vec2*>* copy = ZKUtils::cloneCcpArray(&points);
    ASSERT_EQ(copy->size(), 2u);
    EXPECT_NE((*copy)[0], points[0]);
    EXPECT_EQ(*(*copy)[1], engine::Vec2(3, 4));
    ZKUtils::clearCcpArray(&points);
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(*(*copy)[0], engine::Vec2(1, 2));  // still alive after the originals went
    ZKUtils::releaseCcpArray(copy);

    Color3B red(255, 0, 0), blue(0, 0, 255);
    Color3B* colours[2] = {&red, &blue};
    Color3B** clone = ZKUtils::cloneColorArray(colours, 2);
    ASSERT_NE(clone, nullptr);
    // Changing the source afterwards tells copied colours from copied pointers: with shared
    // pointers clone[0] would now read (1, 1, 1).
    red = Color3B(1, 1, 1);
    EXPECT_EQ(*clone[0], Color3B(255, 0, 0));
    EXPECT_EQ(*clone[1], blue);
    ZKUtils::deleteColorArray(clone, 2);
    EXPECT_EQ(ZKUtils::cloneColorArray(nullptr, 3), nullptr);
}

// The returned figure is not the text length. In these rows it is four for each started group of
// three bytes, plus the bytes left over: 10 bytes give 16 + 1 = 17 for a text of 16 characters.
// Use strlen when the length matters.
TEST(ZKBase64, EncodeReportsItsBufferSize) {
    struct Case {
        const char* data;
        int reported;
        const char* text;
    };
    for (const auto& c : std::vector<Case>{{"", 0, ""},
                                           {"M", 5, "TQ=="},
                                           {"Ma", 6, "TWE="},
                                           {"Man", 4, "TWFu"},
                                           {"Many hands", 17, "TWFueSBoYW5kcw=="}}) {
        char* out = nullptr;
        int n =
            pvbase64Encode(reinterpret_cast<const unsigned char*>(c.data), int(std::strlen(c.data)), &out);
        // Even empty input yields a buffer, so every row has something to free.
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(n, c.reported) << c.data;
        EXPECT_STREQ(out, c.text) << c.data;
        std::free(out);
    }
}

// Decoding stops at the first '=', so "TWFu=TWFu" gives only "Man". In "TWFuT" the fifth character
// carries six bits, too few for a byte, and the whole input is refused, including the good group
// before it.
TEST(ZKBase64, DecodeSkipsForeignCharactersAndRejectsALoneLeftover) {
    struct Case {
        const char* text;
        int bytes;
        const char* data;  // null: an error
    };
    for (const auto& c : std::vector<Case>{{"TWFu", 3, "Man"},
                                           {"TWE=", 2, "Ma"},
                                           {"TQ==", 1, "M"},
                                           {"TW\nFu", 3, "Man"},
                                           {"TWFu=TWFu", 3, "Man"},
                                           {"TWFuT", 0, nullptr},
                                           {"", 0, ""}}) {
        unsigned char* out = nullptr;
        int n = pvbase64Decode(c.text, int(std::strlen(c.text)), &out);
        EXPECT_EQ(n, c.bytes) << c.text;
        // A count of 0 does not mark an error, since empty text returns it too; the null output
        // does.
        if (!c.data) {
            EXPECT_EQ(out, nullptr) << c.text;
            continue;
        }
        ASSERT_NE(out, nullptr) << c.text;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size_t(n)), c.data) << c.text;
        std::free(out);
    }
}

TEST(ZKBase64, RoundTripOfEveryByte) {
    // The 769 bytes leave one over after groups of three, so padding is covered too. As 7 is odd,
    // each run of 256 holds every byte value, and as 256 leaves 1 when divided by 3, the three
    // runs put each value at each position in a group.
    std::vector<unsigned char> data(256 * 3 + 1);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7);
    char* text = nullptr;
    pvbase64Encode(data.data(), int(data.size()), &text);
    unsigned char* back = nullptr;
    int n = pvbase64Decode(text, int(std::strlen(text)), &back);
    ASSERT_EQ(n, int(data.size()));
    EXPECT_EQ(std::vector<unsigned char>(back, back + n), data);
    std::free(text);
    std::free(back);
}
