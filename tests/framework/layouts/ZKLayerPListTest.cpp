/*
 * Checks how a ZKLayerPList is built from a property list and how it answers afterwards. A test
 * composes a small plist from nested text helpers, hands the file name returned by layout() to the
 * factory, and compares the resulting nodes, keys and rectangles with fixed values. The second
 * factory argument picks lazy loading (true) or reading the pictures at once (false), which
 * decides the node sizes seen later. Much rests on one link: a slot number is also the tag of the
 * child that fills it, so key lookups go from key to slot to tagged child.
 */
#include "framework/layouts/ZKLayerPList.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/render/TextureCache.h"
#include "tests/framework/layouts/LayoutFixture.h"

using namespace engine;
using layouts_test::entry;
using layouts_test::LayoutTest;
using layouts_test::rects;
using layouts_test::subSprites;
using layouts_test::text;

// Adds nothing to LayoutTest; it gives the suite its own name, and the helpers used below, such as
// layout() and host, are inherited.
class ZKLayerPListTest : public LayoutTest {};

// Slots follow the file's order; an "index" takes a slot, a later entry with the same index takes its
// key, and every entry stays a child.
TEST_F(ZKLayerPListTest, FileOrderAndIndexCollisions) {
    // "a" has no index and takes slot 0 by its place in the file. "b" then claims index 0 and "c"
    // claims index 1, so three entries fill two slots.
    std::string file = layout(
        "abc.plist",
        subSprites(entry("a", text("position", "{1,1}")) +
                   entry("b", text("index", "0") + text("position", "{2,2}")) +
                   entry("c", text("index", "1") + text("position", "{3,3}"))) +
            rects(entry("zeta", text("position", "{5,6}") + text("size", "{7,8}")) + entry("alpha", "")));
    ZKLayerPList* layout = ZKLayerPList::create(file.c_str(), true);
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->getSubNodeCount(), 3);
    // "b" came later with the same index, so its key overwrote "a" in slot 0.
    EXPECT_STREQ(layout->getSubKeyByIndex(0), "b");
    EXPECT_STREQ(layout->getSubKeyByIndex(1), "c");
    // The slot count follows the number of entries, so slot 2 exists although no entry landed
    // there. Its key is an empty string, whereas an index outside the list gives a null pointer.
    EXPECT_STREQ(layout->getSubKeyByIndex(2), "");
    ASSERT_EQ(layout->getChildrenCount(), 3u);
    std::vector<int> tags;
    for (Node* child : layout->getChildren()) tags.push_back(child->getTag());
    // "a" and "b" both carry tag 0 and "c" carries tag 1. A collision costs the earlier entry its
    // key but not its node, so tags are not unique here.
    EXPECT_EQ(tags, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(layout->getSubNodeIndexByKey("a"), -1);
    EXPECT_EQ(layout->getSubNodeByKey("a"), nullptr);
    // Tag 0 finds the first child holding it: the picture of "a".
    EXPECT_EQ(layout->getSubNodeByKey("b")->getPosition(), Vec2(1, 1));
    EXPECT_EQ(layout->getSubNodeByKey("c")->getPosition(), Vec2(3, 3));
    // The index is in range, but no child carries tag 2, so callers must expect null even for a
    // valid slot.
    EXPECT_EQ(layout->getSubNodeByIndex(2), nullptr);

    ASSERT_EQ(layout->getRectsCount(), 2);
    EXPECT_STREQ(layout->getRectKeyByIndex(0), "zeta");
    EXPECT_STREQ(layout->getRectKeyByIndex(1), "alpha");
    EXPECT_EQ(*layout->getRectByKey("zeta"), Rect(5, 6, 7, 8));
    // An entry without position and size is still listed and reads as a zero rectangle.
    EXPECT_EQ(*layout->getRectByKey("alpha"), Rect());
}

// Misses must come back as null or -1 without a crash, for indexes as well as keys. The sub node
// list and the rectangle list are searched separately, so a key of one is unknown to the other.
TEST_F(ZKLayerPListTest, LookUpsOutsideTheListsGiveNothing) {
    std::string file =
        layout("look.plist", subSprites(entry("ball", text("filename", "x.png")) + entry("spot", "")) +
                                 rects(entry("rect_head", text("position", "{1,2}"))));
    ZKLayerPList* layout = ZKLayerPList::create(file.c_str(), false);
    ASSERT_NE(layout, nullptr);
    ZKSprite* ball = layout->getSubSpriteByKey("ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(layout->getSubSpriteByIndex(0), ball);
    EXPECT_STREQ(layout->getSubKeyByNode(ball), "ball");
    EXPECT_STREQ(layout->getSubKeyByTag(1), "spot");
    // Two sub nodes exist, so the values stand for just below the range, exactly the count, and
    // far beyond it.
    for (int i : {-1, 2, 1000}) {
        EXPECT_EQ(layout->getSubNodeByIndex(i), nullptr) << i;
        EXPECT_EQ(layout->getSubSpriteByIndex(i), nullptr) << i;
        EXPECT_EQ(layout->getSubKeyByIndex(i), nullptr) << i;
        // The rectangle list has one entry, so its first index past the end is 1. The loop value 2
        // is mapped to 1 to test that boundary; -1 and 1000 pass unchanged.
        EXPECT_EQ(layout->getRectByIndex(i == 2 ? 1 : i), nullptr) << i;
        EXPECT_EQ(layout->getRectKeyByIndex(i == 2 ? 1 : i), nullptr) << i;
    }
    // Keys must match exactly: a different case, a prefix and a trailing space all miss. The last
    // key does exist, but among the rectangles.
    for (const char* key : {"Ball", "bal", "ball ", "rect_head"}) {
        EXPECT_EQ(layout->getSubNodeIndexByKey(key), -1) << key;
        EXPECT_EQ(layout->getSubNodeByKey(key), nullptr) << key;
    }
    EXPECT_EQ(layout->getSubNodeIndexByKey(nullptr), -1);
    EXPECT_EQ(layout->getRectIndexByKey("rect_head"), 0);
    EXPECT_EQ(layout->getRectIndexByKey("ball"), -1);
    EXPECT_EQ(layout->getRectByKey("ball"), nullptr);
    EXPECT_EQ(layout->getRectByKey(nullptr), nullptr);
    EXPECT_EQ(layout->getSubKeyByNode(nullptr), nullptr);

    // A child that is not a ZKSprite is found as a node only.
    Node* plain = Node::create();
    layout->addSubNode("plain", plain);
    EXPECT_EQ(layout->getSubNodeByKey("plain"), plain);
    EXPECT_EQ(layout->getSubSpriteByKey("plain"), nullptr);
}

// "newAnchorPoint" keeps a picture placed for the centre anchor where it was, measured with the
// size the node has when it is read: the picture's, or the placeholder's while not loaded.
TEST_F(ZKLayerPListTest, NewAnchorPointKeepsThePictureInPlace) {
    std::string file = layout(
        "anchor.plist",
        subSprites(entry("wide", text("filename", "wide.png") + text("position", "{200,100}") +
                                     text("newAnchorPoint", "{0,0}")) +
                   entry("top", text("filename", "wide.png") + text("position", "{200,100}") +
                                    text("newAnchorPoint", "{1, 1}") + text("anchorPoint", "{0.5,0}"))));
    // Loaded at once, so the anchor shift is computed with the real 100 by 50 picture.
    ZKLayerPList* loaded = ZKLayerPList::create(file.c_str(), false);
    ASSERT_NE(loaded, nullptr);
    ZKSprite* wide = loaded->getSubSpriteByKey("wide");
    EXPECT_EQ(wide->getAnchorPoint(), Vec2(0, 0));
    // The shift is (new anchor - 0.5) times the size: 200 - 0.5 * 100 = 150 and 100 - 0.5 * 50 =
    // 75.
    EXPECT_EQ(wide->getPosition(), Vec2(150, 75));
    // The saved position is the shifted one, so a later restore does not bring back the raw file
    // value.
    EXPECT_EQ(wide->getSavedPosition(), Vec2(150, 75));
    // The box runs from 150 to 250 and from 75 to 125, so its centre is still the (200,100)
    // written in the file.
    EXPECT_EQ(wide->getBoundingBox(), Rect(150, 75, 100, 50));
    ZKSprite* top = loaded->getSubSpriteByKey("top");
    EXPECT_EQ(top->getAnchorPoint(), Vec2(1, 1));  // it comes after "anchorPoint"
    // The shift is measured from the centre even though "anchorPoint" is also given: 200 + 0.5 *
    // 100 = 250 and 100 + 0.5 * 50 = 125. Measured from {0.5,0}, y would have been 150.
    EXPECT_EQ(top->getPosition(), Vec2(250, 125));

    ZKLayerPList* lazy = ZKLayerPList::create(file.c_str(), true);
    ASSERT_NE(lazy, nullptr);
    // The lazy node still has the 1 by 1 placeholder size, so the shift is half a point each way.
    // Lazy and eager layouts of one file therefore place such a picture differently.
    EXPECT_EQ(lazy->getSubSpriteByKey("wide")->getPosition(), Vec2(199.5f, 99.5f));
}

// Values of every kind are read as text; only "0" and "false" hide; malformed points leave the
// attribute as it was.
TEST_F(ZKLayerPListTest, AttributesAndSavedValues) {
    // The body holds the attributes of one entry; the other fields are the values expected after
    // loading, with the defaults where the body sets nothing.
    struct Case {
        const char* name;
        std::string body;
        Vec2 position;
        float scale;
        float rotation;
        bool visible;
        // The number is cut down to eight bits, not clamped: 300 becomes 300 - 256 = 44, and -1
        // becomes 255.
        uint8_t opacity;
    };
    // Spaces after the comma are accepted. A point needs text on both sides of its comma, so
    // "{384}", ",5}", "{5," and "," leave the position at zero. Words other than "false", such as
    // "no", leave the picture visible.
    const std::vector<Case> cases{
        {"strings",
         text("position", "{384,512}") + text("scale", "0.5") + text("rotation", "30"),
         {384, 512},
         0.5f,
         30,
         true,
         255},
        {"spaced", text("position", "{384, 512}"), {384, 512}, 1, 0, true, 255},
        {"numbers",
         "<key>scale</key><real>2.5</real><key>rotation</key><integer>-45</integer>"
         "<key>opacity</key><integer>300</integer>",
         {0, 0},
         2.5f,
         -45,
         true,
         44},
        {"negative opacity", text("opacity", "-1"), {0, 0}, 1, 0, true, 255},
        {"false", text("visible", "false"), {0, 0}, 1, 0, false, 255},
        {"zero", text("visible", "0"), {0, 0}, 1, 0, false, 255},
        {"<false/>", "<key>visible</key><false/>", {0, 0}, 1, 0, false, 255},
        {"true", text("visible", "true"), {0, 0}, 1, 0, true, 255},
        {"one", text("visible", "1"), {0, 0}, 1, 0, true, 255},
        {"no", text("visible", "no"), {0, 0}, 1, 0, true, 255},
        {"<true/>", "<key>visible</key><true/>", {0, 0}, 1, 0, true, 255},
        {"no comma", text("position", "{384}"), {0, 0}, 1, 0, true, 255},
        {"comma first", text("position", ",5}"), {0, 0}, 1, 0, true, 255},
        {"comma last", text("position", "{5,"), {0, 0}, 1, 0, true, 255},
        {"one character", text("position", ","), {0, 0}, 1, 0, true, 255},
        {"empty values",
         text("position", "") + text("scale", "") + text("opacity", ""),
         {0, 0},
         1,
         0,
         true,
         255},
        {"unknown keys", text("colour", "red") + "<key>extra</key><dict/>", {0, 0}, 1, 0, true, 255},
    };
    std::string entries;
    // The cases share one file under the keys s0, s1 and so on. Without an index attribute the
    // slot equals the case number, which the z order check below relies on.
    for (size_t i = 0; i < cases.size(); ++i)
        entries += entry("s" + std::to_string(i), text("filename", "x.png") + cases[i].body);
    std::string file = layout("attributes.plist", subSprites(entries));
    // Clears what was logged before, so the count below covers this load alone.
    host.clearLog();
    ZKLayerPList* layout = ZKLayerPList::create(file.c_str(), false);
    ASSERT_NE(layout, nullptr);
    // Malformed points, empty values and unknown keys are passed over without a problem line; they
    // do not fail the load.
    EXPECT_EQ(problemLines(), 0u);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        ZKSprite* s = layout->getSubSpriteByKey(("s" + std::to_string(i)).c_str());
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->getPosition(), c.position) << c.name;
        EXPECT_EQ(s->getScaleX(), c.scale) << c.name;
        EXPECT_EQ(s->getScaleY(), c.scale) << c.name;
        EXPECT_EQ(s->getRotation(), c.rotation) << c.name;
        EXPECT_EQ(s->isVisible(), c.visible) << c.name;
        EXPECT_EQ(s->getOpacity(), c.opacity) << c.name;
        EXPECT_EQ(s->getOpacity2(), 255) << c.name;  // "opacity" leaves opacity2 alone
        EXPECT_EQ(s->getSavedPosition(), c.position) << c.name;
        // The values from the file are also stored as the saved state that the restore operations
        // return to.
        EXPECT_EQ(s->getSavedScale(), c.scale) << c.name;
        EXPECT_EQ(s->getSavedRotate(), c.rotation) << c.name;
        // The saved z order is the slot number, so later entries are drawn above earlier ones.
        EXPECT_EQ(s->getSavedZOrder(), static_cast<int>(i)) << c.name;
    }
}

// Attributes beside "subSprite" at the top level apply to the layout itself, while those inside an
// entry apply to its picture.
TEST_F(ZKLayerPListTest, RootAttributesContentSizeAndRestore) {
    std::string file = layout(
        "root.plist", text("position", "{10,20}") + text("scale", "2") + text("contentSize", "{300,200}") +
                          text("opacity", "7") +
                          subSprites(entry("ball", text("filename", "x.png") + text("position", "{50,60}") +
                                                       text("contentSize", "{30,40}"))));
    ZKLayerPList* layout = ZKLayerPList::create(file.c_str(), false);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getPosition(), Vec2(10, 20));
    EXPECT_EQ(layout->getScale(), 2.0f);
    EXPECT_EQ(layout->getContentSize(), Size(300, 200));
    ZKSprite* ball = layout->getSubSpriteByKey("ball");
    // An explicit content size wins over the size of the picture, which is 8 by 8 for x.png.
    EXPECT_EQ(ball->getContentSize(), Size(30, 40));
    // The restore operations bring a picture back to its layout place.
    ball->setPosition(Vec2(0, 0));
    // Moves the scale away from its saved value. The entry gives no scale, so the restore below
    // must return to the default of 1.
    ball->setScale(3);
    ball->restoreSavedPosition(0);
    ball->restoreSavedScale(0);
    EXPECT_EQ(ball->getPosition(), Vec2(50, 60));
    EXPECT_EQ(ball->getScale(), 1.0f);
}

// Lazily nothing is read; loadVisibleSpriteTexture then reads only the visible pictures.
TEST_F(ZKLayerPListTest, LazyLoadingReadsOnlyVisiblePicturesLater) {
    std::string file = layout(
        "lazy.plist", subSprites(entry("x", text("filename", "x.png")) +
                                 entry("hidden", text("filename", "y.png") + text("visible", "false")) +
                                 entry("z", text("filename", "z.png"))));
    ZKLayerPList* layout = ZKLayerPList::create(file.c_str(), true);
    ASSERT_NE(layout, nullptr);
    TextureCache& cache = TextureCache::getInstance();
    for (const char* key : {"x", "hidden", "z"}) {
        ZKSprite* s = layout->getSubSpriteByKey(key);
        // Until a load is requested, a sprite keeps its file name but has no picture, and its size
        // is the placeholder's. Code that measures a lazy layout must load it first.
        EXPECT_FALSE(s->isSpriteLoaded()) << key;
        EXPECT_EQ(s->getContentSize(), Size(1, 1)) << key;  // the placeholder
    }
    EXPECT_EQ(layout->getSubSpriteByKey("x")->getSpriteFileName(), "x.png");
    // The cache is shared, so this holds only while no earlier code has left these pictures in it.
    for (const char* picture : {"x.png", "y.png", "z.png"}) EXPECT_EQ(cache.textureForKey(picture), nullptr);

    // With false the pictures are read during the call, so the real sizes can be checked without
    // running a frame.
    layout->loadVisibleSpriteTexture(false);
    EXPECT_TRUE(layout->getSubSpriteByKey("x")->isSpriteLoaded());
    EXPECT_EQ(layout->getSubSpriteByKey("x")->getContentSize(), Size(8, 8));
    EXPECT_EQ(layout->getSubSpriteByKey("z")->getContentSize(), Size(10, 10));
    EXPECT_FALSE(layout->getSubSpriteByKey("hidden")->isSpriteLoaded());
    // Must be checked before the eager layout below is created, since that one reads y.png as
    // well.
    EXPECT_EQ(cache.textureForKey("y.png"), nullptr);

    // Not lazily, every picture is read at once.
    ZKLayerPList* eager = ZKLayerPList::create(file.c_str(), false);
    ASSERT_NE(eager, nullptr);
    // Eager loading ignores visibility: the hidden picture is read and has its real size.
    EXPECT_TRUE(eager->getSubSpriteByKey("hidden")->isSpriteLoaded());
    EXPECT_EQ(eager->getSubSpriteByKey("hidden")->getContentSize(), Size(4, 4));
}

// An asynchronous request returns before the picture is there, so the node keeps its placeholder
// size for a while.
TEST_F(ZKLayerPListTest, AsynchronousLoadingArrivesOnALaterFrame) {
    std::string file = layout("async.plist", subSprites(entry("x", text("filename", "x.png"))));
    RefPtr<ZKLayerPList> layout = ZKLayerPList::create(file.c_str(), true);  // it outlives the frame
    ASSERT_NE(layout, nullptr);
    layout->loadVisibleSpriteTexture(true);
    ZKSprite* x = layout->getSubSpriteByKey("x");
    // The loaded flag is already set once the request is made. It does not show that the picture
    // has arrived; at this point the size is still 1 by 1.
    EXPECT_TRUE(x->isSpriteLoaded());
    EXPECT_EQ(x->getContentSize(), Size(1, 1));
    // Lets the pending load complete; the node then takes the 8 by 8 size of x.png.
    finishAsyncLoads();
    EXPECT_EQ(x->getContentSize(), Size(8, 8));
}

// Loading another file into the same layout replaces all of it.
TEST_F(ZKLayerPListTest, ReloadingReplacesChildrenAndRectangles) {
    std::string first =
        layout("first.plist", subSprites(entry("a", "") + entry("b", "")) + rects(entry("r", "")));
    std::string second = layout("second.plist", subSprites(entry("c", text("filename", "x.png"))));
    ZKLayerPList* layout = ZKLayerPList::create(first.c_str(), true);
    ASSERT_NE(layout, nullptr);
    Node* extra = Node::create();
    // A tag far outside the slots, on a child added directly and not through a key. Reloading must
    // remove such children too, not just those the first file made.
    extra->setTag(500);
    layout->addChild(extra);
    ASSERT_TRUE(layout->initFromPListFile(second.c_str(), true));
    EXPECT_EQ(layout->getSubNodeCount(), 1);
    EXPECT_EQ(layout->getChildrenCount(), 1u);
    // The second file has no "rects" section, so a count of 0 proves that the old rectangle was
    // dropped.
    EXPECT_EQ(layout->getRectsCount(), 0);
    EXPECT_STREQ(layout->getSubKeyByIndex(0), "c");
    EXPECT_EQ(layout->getChildByTag(500), nullptr);
    // A failed load leaves it empty.
    EXPECT_FALSE(layout->initFromPListFile("missing.plist", true));
    // The old content is cleared even though the load returned false, so a caller cannot fall back
    // on the previous layout after a failure.
    EXPECT_EQ(layout->getSubNodeCount(), 0);
    EXPECT_EQ(layout->getChildrenCount(), 0u);
}

// Covers filling, refilling and emptying a slot, and adding new ones, by index and by key.
TEST_F(ZKLayerPListTest, SetAndAddSubNodes) {
    std::string file = layout("nodes.plist", subSprites(entry("a", "") + entry("b", "")));
    ZKLayerPList* layout = ZKLayerPList::create(file.c_str(), true);
    ASSERT_NE(layout, nullptr);

    Node* replacement = Node::create();
    // The former child leaves the layout and the new node receives the slot number as both tag and
    // z order. The tag is what lets the key "b" find it.
    layout->setSubNode(1, replacement);
    EXPECT_EQ(layout->getSubNodeByKey("b"), replacement);
    EXPECT_EQ(replacement->getTag(), 1);
    EXPECT_EQ(replacement->getZOrder(), 1);
    EXPECT_EQ(layout->getChildrenCount(), 2u);

    // The node already in the slot survives being put there again.
    RefPtr<Node> watch(replacement);
    // This node already has a parent, yet the call is accepted because the parent is this layout
    // and the slot is its own. The extra reference held by watch keeps the node valid for the
    // checks that follow.
    layout->setSubNode("b", replacement);
    EXPECT_EQ(layout->getSubNodeByKey("b"), replacement);
    EXPECT_EQ(replacement->getParent(), layout);

    // Null empties the slot: the child goes, but the slot and its key remain, so the later slots
    // keep their numbers.
    layout->setSubNode("a", nullptr);
    EXPECT_EQ(layout->getSubNodeByKey("a"), nullptr);
    EXPECT_STREQ(layout->getSubKeyByIndex(0), "a");  // the key stays

    Node* added = Node::create();
    // An unknown key appends a slot at the end. Two existed, so the new index and tag are both 2,
    // and the next addition gets 3.
    layout->setSubNode("new", added);
    EXPECT_EQ(layout->getSubNodeCount(), 3);
    EXPECT_EQ(layout->getSubNodeIndexByKey("new"), 2);
    EXPECT_EQ(added->getTag(), 2);
    layout->addSubNode("other", Node::create());
    EXPECT_EQ(layout->getSubNodeByKey("other")->getTag(), 3);
}

// A node that already has a parent cannot be put into a slot; the slot keeps its child.
TEST_F(ZKLayerPListTest, NodeWithAParentIsRefusedBeforeTheSlotChanges) {
    std::string file = layout("held.plist", subSprites(entry("a", "") + entry("b", "")));
    ZKLayerPList* layout = ZKLayerPList::create(file.c_str(), true);
    ASSERT_NE(layout, nullptr);
    // References of its own keep both nodes valid whatever the layout does with them; "a" is still
    // inspected at the end, after it has been replaced.
    RefPtr<Node> a(layout->getSubNodeByKey("a")), b(layout->getSubNodeByKey("b"));
    RefPtr<Node> elsewhere(Node::create()), held(Node::create());
    elsewhere->addChild(held.get());

    struct Case {
        const char* name;
        std::function<void()> call;
    };
    // The calls run one after another on the same layout, and the full state is checked after
    // each. A refused call that had already removed the old child or appended its key would show
    // up at once.
    for (const Case& c : std::vector<Case>{
             {"by index, parent elsewhere", [&] { layout->setSubNode(0, held.get()); }},
             {"by key, parent elsewhere", [&] { layout->setSubNode("a", held.get()); }},
             {"by index, child of another slot", [&] { layout->setSubNode(0, b.get()); }},
             {"new key, parent elsewhere", [&] { layout->setSubNode("new", held.get()); }},
             {"added key, parent elsewhere", [&] { layout->addSubNode("other", held.get()); }},
         }) {
        c.call();
        EXPECT_EQ(layout->getSubNodeByKey("a"), a.get()) << c.name;
        EXPECT_EQ(a->getParent(), layout) << c.name;
        EXPECT_EQ(layout->getSubNodeByKey("b"), b.get()) << c.name;
        EXPECT_EQ(held->getParent(), elsewhere.get()) << c.name;
        // Still 2 after the calls with new keys: the parent is checked before a slot is added, so
        // no key without a node is left behind.
        EXPECT_EQ(layout->getSubNodeCount(), 2) << c.name;
        EXPECT_EQ(layout->getChildrenCount(), 2u) << c.name;
    }
    // Once free, the same node takes the slot.
    held->removeFromParent();
    // The held reference kept the node alive while it had no parent. The call now succeeds and "a"
    // is detached in exchange.
    layout->setSubNode("a", held.get());
    EXPECT_EQ(layout->getSubNodeByKey("a"), held.get());
    EXPECT_EQ(a->getParent(), nullptr);
}

// Each malformed file fails the factory with exactly one log line, for both kinds of layout.
TEST_F(ZKLayerPListTest, MalformedFilesFailWithOneLogLine) {
    struct Case {
        const char* name;
        std::string contents;  // empty: the file is not written
    };
    // Wraps a body in a valid root dictionary, so that the fault lies in the body alone. Cases
    // that break the outer structure give their whole text instead.
    auto plist = [](const std::string& body) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
    };
    // An index must be a number from 0 to the entry count minus 1: with one entry, 1 is already
    // too big. Sections and their entries must be dictionaries, so an array or non-empty text in
    // their place fails the load.
    const std::vector<Case> cases{
        {"missing.plist", ""},
        {"not-xml.plist", "this is not a property list"},
        {"cut-short.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>subSprite</key><dict>"},
        {"array-root.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"},
        {"index-too-big.plist", plist(subSprites(entry("a", text("index", "1"))))},
        {"index-negative.plist", plist(subSprites(entry("a", "") + entry("b", text("index", "-1"))))},
        {"index-not-a-number.plist", plist(subSprites(entry("a", text("index", "first"))))},
        {"subsprite-array.plist", plist("<key>subSprite</key><array><string>a</string></array>")},
        {"subsprite-entry-text.plist", plist(subSprites("<key>a</key><string>x.png</string>"))},
        {"rect-index-too-big.plist", plist(rects(entry("r", text("index", "3"))))},
        {"rect-entry-array.plist", plist(rects("<key>r</key><array/>"))},
        {"rects-text.plist", plist(text("rects", "none"))},
    };
    for (const Case& c : cases) {
        if (!c.contents.empty()) write(c.name, c.contents);
        // Cleared before each factory call, so that one line is counted for each and a silent
        // failure cannot hide behind a double report.
        host.clearLog();
        EXPECT_EQ(ZKLayerPList::create(c.name, true), nullptr) << c.name;
        EXPECT_EQ(host.logLines().size(), 1u) << c.name;
        host.clearLog();
        EXPECT_EQ(ZKSpritePList::create(c.name, true), nullptr) << c.name;
        EXPECT_EQ(host.logLines().size(), 1u) << c.name;
    }
    host.clearLog();
    EXPECT_EQ(ZKLayerPList::create(nullptr, true), nullptr);
    EXPECT_EQ(ZKLayerPList::create("", true), nullptr);
    EXPECT_EQ(ZKSpritePList::create(nullptr, true), nullptr);
    // Null and empty names fail like a bad file, with one line for each of the three calls.
    EXPECT_EQ(host.logLines().size(), 3u);

    // Not malformed: empty sections, an empty index and an empty "subSprite" text.
    for (const std::string& body : {std::string(), subSprites("") + rects(""), text("subSprite", ""),
                                    subSprites(entry("a", text("index", "")))}) {
        // The same name is rewritten for each body, so each create must read the current contents.
        // Empty text counts as an absent section here, while the text "none" above is an error.
        write("fine.plist", plist(body));
        host.clearLog();
        EXPECT_NE(ZKLayerPList::create("fine.plist", true), nullptr) << body;
        EXPECT_EQ(host.logLines().size(), 0u) << body;
    }
}
