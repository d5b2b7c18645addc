/*
 * Checks text labels in two forms: LabelTTF, which draws text from font files, and LabelBMFont,
 * which lays out pieces of a page picture by a text descriptor. Fonts, pages and descriptors are
 * put in a folder of the process's own, and the shared list of font folders is swapped for the
 * length of each test. Sizes are checked directly on the labels; placement and colour are read
 * back from captured frames. Failures are judged by the result and by the number of log lines.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "NodesFixture.h"
#include "engine/core/LayerColor.h"
#include "engine/nodes/LabelBMFont.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/platform/NotificationCenter.h"

using namespace engine;

namespace {

// The real font files have to be installed here: SetUp links to them, and one test passes such a
// path directly.
const std::string DEJAVU = "/usr/share/fonts/truetype/dejavu/";

/// Columns and rows of a capture where the picture differs from the background.
struct Ink {
    // The bounds start inside out, so the first differing pixel sets all four and maxX stays at -1
    // when there is none.
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    bool any() const { return maxX >= 0; }
};

// Adds up the differences of red, green and blue and ignores alpha. Below 60 a pixel counts as
// background, so the faintest edge pixels of a glyph are left out: on black, red 51 is skipped and
// red 64 is ink.
Ink findInk(const Image& shot, Color4B background) {
    Ink ink;
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x) {
            Color4B c = shot.getPixel(x, y);
            if (std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) <
                60)
                continue;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    return ink;
}

}  // namespace

/// Fonts come from a folder of the test's own, so that what a name resolves to does not depend on
/// what else the machine has installed.
class Labels : public NodesTest {
protected:
    // The screen has the size of the design, so one capture pixel is one design point and the
    // tests need no scaling; only rows have to be turned over, as 1024 - y.
    Labels() : NodesTest(Size(768, 1024)) {}
    void SetUp() override {
        // A folder left by an earlier process with the same id has to go first, since
        // create_symlink throws when the link already exists.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder + "/fonts/dejavu");
        std::filesystem::create_directories(folder + "/empty");
        for (const char* face :
             {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf"})
            std::filesystem::create_symlink(DEJAVU + face, folder + "/fonts/dejavu/" + face);
        // The folder list is static and outlives the fixture, so it is saved before being replaced
        // and put back in TearDown.
        saved = LabelTTF::getFontFolders();
        LabelTTF::setFontFolders({folder + "/fonts"});
    }
    void TearDown() override {
        LabelTTF::setFontFolders(saved);
        // Tests write different descriptors under paths that can repeat, so font data kept from
        // one test must not serve the next.
        LabelBMFont::purgeCachedData();
    }

    std::string folder = std::string(FROSTBUD_BINARY_DIR) + "/label-test-" +
                         std::to_string(getpid());  // tests run in parallel processes
    std::vector<std::string> saved;
};

// Names with no matching file, even an empty one, fall back to DejaVu Sans, and "Arial Bold" keeps
// its weight. Spaces and letter case do not matter, as "dejavusansmono" shows.
TEST_F(Labels, FontNamesResolveToFontsTheSystemHas) {
    struct Case {
        const char* name;
        const char* file;
    };
    for (const Case& c : std::vector<Case>{{"Arial", "DejaVuSans.ttf"},
                                           {"Marker Felt", "DejaVuSans.ttf"},
                                           {"", "DejaVuSans.ttf"},
                                           {"Arial Bold", "DejaVuSans-Bold.ttf"},
                                           {"DejaVu Serif", "DejaVuSerif.ttf"},
                                           {"dejavusansmono", "DejaVuSansMono.ttf"}}) {
        std::string file = LabelTTF::resolveFontFile(c.name);
        // Only the file name is compared, because the folder in front of it depends on the process
        // id.
        EXPECT_EQ(std::filesystem::path(file).filename().string(), c.file) << c.name;
    }
    // A file path is taken as given.
    EXPECT_EQ(LabelTTF::resolveFontFile(DEJAVU + "DejaVuSerif-Bold.ttf"), DEJAVU + "DejaVuSerif-Bold.ttf");
    // A path that leads nowhere gives an empty string; the fallback is for names only.
    EXPECT_EQ(LabelTTF::resolveFontFile(folder + "/nothing.ttf"), "");
}

TEST_F(Labels, ContentSizeFollowsTheText) {
    LabelTTF* hello = LabelTTF::create("Hello", "Arial", 20);
    ASSERT_NE(hello, nullptr);
    // This is a copy, so it stays the one-line size while the label's text and font size change
    // below.
    Size one = hello->getContentSize();
    EXPECT_GT(one.width, 30);
    EXPECT_GE(one.height, 20);
    EXPECT_LT(one.height, 40);
    ASSERT_NE(hello->getTexture(), nullptr);
    EXPECT_EQ(hello->getTexture()->getContentSize(), one);

    hello->setString("Hello, world");
    EXPECT_GT(hello->getContentSize().width, one.width * 1.8f);
    // Height comes from the line, not from the letters in it, so a longer line is exactly as high.
    EXPECT_EQ(hello->getContentSize().height, one.height);
    hello->setString("Hello\nworld");
    EXPECT_NEAR(hello->getContentSize().height, 2 * one.height, 1);
    hello->setString("Hello");
    hello->setFontSize(40);
    // Text at double size is not exactly twice as wide or high, hence the slack of a few points.
    EXPECT_NEAR(hello->getContentSize().width, 2 * one.width, 4);
    EXPECT_NEAR(hello->getContentSize().height, 2 * one.height, 3);

    // Dimensions fix the size; a width wraps long text at spaces.
    LabelTTF* boxed = LabelTTF::create("Hi", "Arial", 20, Size(300, 100), TextHAlignment::Left);
    EXPECT_EQ(boxed->getContentSize(), Size(300, 100));
    LabelTTF* wrapped =
        LabelTTF::create("a snowman with a hat and a scarf", "Arial", 20, Size(120, 0), TextHAlignment::Left);
    EXPECT_EQ(wrapped->getContentSize().width, 120);
    // A height of 0 leaves the box open downwards, so it grows with the wrapped lines, here at
    // least three.
    EXPECT_GE(wrapped->getContentSize().height, 3 * one.height - 1);

    // Empty text: nothing to draw, until there is text.
    LabelTTF* title = LabelTTF::create("", "Arial", 20);
    EXPECT_EQ(title->getContentSize(), Size(0, 0));
    EXPECT_EQ(title->getTexture(), nullptr);
    title->setString("Play");
    EXPECT_GT(title->getContentSize().width, 0);
    // Empty text is a normal state and must not be logged as a failure, nor may any of the steps
    // above.
    EXPECT_EQ(host.logLines().size(), 0u);
}

TEST_F(Labels, NoFontGivesAnEmptyLabelAndOneLine) {
    struct Case {
        const char* what;
        std::vector<std::string> folders;
        std::string font;
    };
    for (const Case& c : std::vector<Case>{{"no fonts installed", {folder + "/empty"}, "Arial"},
                                           {"no such folder", {folder + "/gone"}, "Arial"},
                                           {"missing font file", {folder + "/fonts"}, folder + "/NoSuch.ttf"},
                                           {"not a font", {folder + "/fonts"}, folder + "/bogus.ttf"}}) {
        // Lies beside the fonts folder, not in it, so a search by name does not come across it;
        // only the last case names it by path.
        std::ofstream(folder + "/bogus.ttf") << "not a font at all";
        LabelTTF::setFontFolders(c.folders);
        // Each case counts its own lines, so those of the case before have to go.
        host.clearLog();
        LabelTTF* label = LabelTTF::create("Hello", c.font, 20);
        ASSERT_NE(label, nullptr) << c.what;
        EXPECT_EQ(label->getContentSize(), Size(0, 0)) << c.what;
        EXPECT_EQ(label->getTexture(), nullptr) << c.what;
        EXPECT_EQ(label->getFontFile(), "") << c.what;
        // Changing the text or the size makes the label try again, yet the count below stays at
        // one: the failure is reported once per label, not once per attempt.
        label->setString("Still nothing");
        label->setFontSize(30);
        EXPECT_EQ(label->getContentSize(), Size(0, 0)) << c.what;
        EXPECT_EQ(host.logLines().size(), 1u) << c.what;
        // The single line has to name the font that was asked for, whichever way the lookup
        // failed.
        EXPECT_EQ(host.countLog(c.font, "LabelTTF"), 1u) << c.what;
    }
}

TEST_F(Labels, TextSitsWhereTheAlignmentPutsIt) {
    // A 400 x 200 box centred on (384, 512): x 184…584, rows 412…612 of the capture.
    const Color4B BLACK(0, 0, 0, 255);
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
    };
    // Three cases are enough to use each horizontal and each vertical alignment once.
    for (const Case& c : std::vector<Case>{{TextHAlignment::Left, TextVAlignment::Top},
                                           {TextHAlignment::Center, TextVAlignment::Center},
                                           {TextHAlignment::Right, TextVAlignment::Bottom}}) {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(BLACK));
        LabelTTF* label = LabelTTF::create("Snow", "Arial", 40, Size(400, 200), c.h, c.v);
        label->setPosition(Vec2(384, 512));
        label->setColor(Color3B(255, 0, 0));
        scene->addChild(label);
        show(scene);
        RefPtr<Image> shot = screen.capture();
        Ink ink = findInk(*shot, BLACK);
        ASSERT_TRUE(ink.any());
        // The enum values serve as numbers: Left, Center, Right and Top, Center, Bottom must be 0,
        // 1, 2. The expected places are then x 184, 384, 584 and rows 412, 512, 612, compared with
        // the near edge, the middle or the far edge of the ink.
        int h = int(c.h), v = int(c.v);
        EXPECT_NEAR(h == 0 ? ink.minX : h == 1 ? (ink.minX + ink.maxX) / 2 : ink.maxX, 184 + 200 * h, 8) << h;
        EXPECT_NEAR(v == 0   ? ink.minY
                    : v == 1 ? (ink.minY + ink.maxY) / 2
                             : ink.maxY,
                    412 + 100 * v, 12)
            << v;
        // Glyph edges are blended with the black behind them, so the colour is judged by the
        // reddest pixel in the ink, which lies inside a stroke. It must be nearly pure red, with
        // hardly any green or blue.
        Color4B strongest = shot->getPixel(ink.minX, ink.minY);
        for (int y = ink.minY; y <= ink.maxY; ++y)
            for (int x = ink.minX; x <= ink.maxX; ++x)
                if (shot->getPixel(x, y).r > strongest.r) strongest = shot->getPixel(x, y);
        EXPECT_GT(strongest.r, 240);
        EXPECT_LT(strongest.g + strongest.b, 10);
    }
}

TEST_F(Labels, TextSurvivesALostContext) {
    const Color4B BLACK(0, 0, 0, 255);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(BLACK));
    LabelTTF* label = LabelTTF::create("Snow", "Arial", 60);
    label->setPosition(Vec2(384, 512));
    scene->addChild(label);
    show(scene);
    ASSERT_TRUE(findInk(*screen.capture(), BLACK).any());

    // The device drops the context and makes a new one, as when the game comes back from the background.
    screen.context().destroy();
    ASSERT_TRUE(screen.context().create(768, 1024));
    // Makes sure the old texture name means nothing in the new context; otherwise the same check
    // after the recovery would prove nothing.
    ASSERT_FALSE(glIsTexture(label->getTexture()->getName()));
    // Recovery runs in this order: the renderer's own objects, the cached textures, then the
    // foreground notification. The label itself is not touched, so its texture has to come back
    // through these calls alone.
    Renderer::getInstance().recreateGLObjects();
    TextureCache::getInstance().reloadAllTextures();
    NotificationCenter::getInstance().postNotification(NotificationCenter::FOREGROUND);
    EXPECT_TRUE(glIsTexture(label->getTexture()->getName()));
    // The new context has none of the old picture, so a frame must be drawn before the capture
    // says anything.
    host.frame();
    EXPECT_TRUE(findInk(*screen.capture(), BLACK).any());
}

TEST_F(Labels, LabelGolden) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({40, 80, 160, 255}));
    LabelTTF* label = LabelTTF::create("Frosty", "DejaVu Sans", 96);
    label->setPosition(Vec2(384, 560));
    scene->addChild(label);
    LabelTTF* small = LabelTTF::create("build a snowman", "Arial", 40);
    small->setPosition(Vec2(384, 440));
    small->setColor(Color3B(255, 220, 120));
    small->setOpacity(200);
    scene->addChild(small);
    show(scene);
    RefPtr<Image> shot = screen.capture();
    // A 384 x 256 piece around the text keeps the picture small.
    RefPtr<Image> piece = Image::make(384, 256, nullptr, true);
    // The offsets centre the piece on the frame: 192 + 384 / 2 = 384 and 384 + 256 / 2 = 512. The
    // labels at y 560 and 440 are centred on rows 464 and 584 of the capture, which are rows 80
    // and 200 of the piece.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 384; ++x) piece->setPixel(x, y, shot->getPixel(x + 192, y + 384));
    EXPECT_TRUE(testing_gl::matchesGolden(*piece, "engine/nodes/golden/label.png", 8));
}

class BitmapFonts : public Labels {
protected:
    void SetUp() override {
        // This has to run first, because it wipes and recreates the folder that the page is saved
        // in.
        Labels::SetUp();
        // Page: 'A' at (0, 0) red over blue, 'B' at (8, 0) green.
        RefPtr<Image> page = Image::make(32, 16, nullptr, false);
        // Glyphs are 10 pixels high, so the rows below are not painted. The two colours of 'A'
        // show at once whether the page is drawn upside down.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 16; ++x)
                page->setPixel(x, y,
                               x < 8 ? (y < 5 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255))
                                     : Color4B(0, 255, 0, 255));
        ASSERT_TRUE(page->save(folder + "/page.png"));
    }
    // Writes the descriptor next to page.png, which it names without a folder, and returns its
    // full path.
    std::string font(const std::string& name, const std::string& body) {
        std::ofstream(folder + "/" + name) << body;
        return folder + "/" + name;
    }
    // The space has no picture, only an advance of 5, and the one kerning pair pulls 'B' 2 closer
    // after 'A'. The tests of bad descriptors cut and replace exact pieces of this text, so a
    // change here must be matched there.
    const std::string GOOD =
        "info face=\"Test Font\" size=12\n"
        "common lineHeight=12 base=10 scaleW=32 scaleH=16 pages=1\n"
        "page id=0 file=\"page.png\"\n"
        "chars count=3\n"
        "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=1 xadvance=9 page=0\n"
        "char id=66 x=8 y=0 width=8 height=10 xoffset=0 yoffset=1 xadvance=9 page=0\n"
        "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0\n"
        "kernings count=1\n"
        "kerning first=65 second=66 amount=-2\n";
};

TEST_F(BitmapFonts, SizeFollowsAdvancesKerningAndLines) {
    std::string fnt = font("good.fnt", GOOD);
    struct Case {
        const char* text;
        Size size;
    };
    // In "A?B" the unknown character leaves no gap and 'A' and 'B' still kern as neighbours: 9 - 2
    // + 9 = 16. With several lines the widest one counts, and each adds the line height of 12, so
    // "A\nAB" is 16 x 24. Empty text has no height either.
    for (const Case& c : std::vector<Case>{{"AB", {16, 12}},   // 9 − 2 + 9
                                           {"BA", {18, 12}},   // no kerning that way round
                                           {"A B", {23, 12}},  // 9 + 5 + 9
                                           {"A?B", {16, 12}},  // unknown characters are left out
                                           {"A\nAB", {16, 24}},
                                           {"", {0, 0}}}) {
        LabelBMFont* label = LabelBMFont::create(c.text, fnt);
        ASSERT_NE(label, nullptr) << c.text;
        EXPECT_EQ(label->getContentSize(), c.size) << c.text;
    }
}

TEST_F(BitmapFonts, DrawsThePageUpright) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({0, 0, 0, 255}));
    LabelBMFont* label = LabelBMFont::create("AB", font("good.fnt", GOOD));
    // The 16 x 12 label becomes 160 x 120, and each page pixel covers 10 points.
    label->setScale(10);
    label->setPosition(Vec2(384, 512));
    scene->addChild(label);
    show(scene);
    RefPtr<Image> shot = screen.capture();
    // The label spans x 304…464 and y 452…572; 'A' starts 10 points below the top, red above blue.
    auto near = [](Color4B a, Color4B b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 30;
    };
    // With the offset of 1, 'A' runs from y 562 down to 462 and changes colour at 512, so 550 is
    // red and 480 is blue. 'B' starts at 304 + (9 - 2) x 10 = 374 and is 80 wide, which puts x 420
    // well inside it.
    EXPECT_TRUE(near(shot->getPixel(340, 1024 - 550), Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(near(shot->getPixel(340, 1024 - 480), Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(near(shot->getPixel(420, 1024 - 520), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(near(shot->getPixel(340, 1024 - 566), Color4B(0, 0, 0, 255)));  // the yoffset gap
}

// One bad entry spoils the whole font: the space's advance is rejected although the label "AB" has
// no space in it.
TEST_F(BitmapFonts, BadDescriptorsGiveNullAndOneLine) {
    struct Case {
        const char* name;
        std::string body;  // empty: no file
    };
    // The piece must occur in GOOD exactly as written; if it is not found, erase throws instead of
    // giving a broken descriptor. The same goes for the replace below.
    auto without = [&](const std::string& line) {
        std::string body = GOOD;
        body.erase(body.find(line), line.size());
        return body;
    };
    // Changes the first match only. Pieces that 'A' and 'B' share are therefore given with the
    // following "char id=66", which ties them to the line of 'A'.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string body = GOOD;
        body.replace(body.find(from), from.size(), to);
        return body;
    };
    // The numbers are picked to break one limit each: x=30 with a width of 8 ends at 38 on a page
    // 32 wide, and the twenty nines do not fit a 64-bit long.
    const std::vector<Case> cases = {
        {"missing", ""},
        {"no common line", without("common lineHeight=12 base=10 scaleW=32 scaleH=16 pages=1\n")},
        {"zero line height", replaced("lineHeight=12", "lineHeight=0")},
        {"no page", without("page id=0 file=\"page.png\"\n")},
        {"page picture missing", replaced("page.png", "gone.png")},
        {"char without width", replaced("width=8 height=10 xoffset=0 yoffset=1 xadvance=9 page=0\nchar id=66",
                                        "height=10 xoffset=0 yoffset=1 xadvance=9 page=0\nchar id=66")},
        {"char number not a number", replaced("x=8", "x=eight")},
        {"char outside the page", replaced("x=8 y=0", "x=30 y=0")},
        {"char number beyond long", replaced("x=8", "x=99999999999999999999")},
        {"char offset far off", replaced("xoffset=0 yoffset=1 xadvance=9 page=0\nchar id=66",
                                         "xoffset=0 yoffset=-99999999 xadvance=9 page=0\nchar id=66")},
        {"char advance far off", replaced("xadvance=5", "xadvance=5000000")},
        {"kerning amount far off", replaced("amount=-2", "amount=1000000000000")},
        {"kerning of no character", replaced("first=65", "first=-65")},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a file name of its own, so a result kept for one descriptor cannot answer
        // for another.
        std::string name = "bad" + std::to_string(n++) + ".fnt";
        // An empty body writes no file, so the path leads to nothing.
        std::string path = c.body.empty() ? folder + "/" + name : font(name, c.body);
        host.clearLog();
        EXPECT_EQ(LabelBMFont::create("AB", path), nullptr) << c.name;
        EXPECT_EQ(host.logLines().size(), 1u) << c.name;
        // The one line must name the descriptor, even when the page picture is what is missing.
        EXPECT_EQ(host.countLog(name), 1u) << c.name;
    }
}
