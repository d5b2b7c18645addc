/*
 * Builds layers from JSON layouts and compares the resulting nodes with what the files ask for. A
 * layout is loaded, its widgets are looked up by name, index or node, and their placement, options
 * and pictures are checked. Other tests feed the loader broken files, unbuildable widgets, sprite
 * sheets and odd values, and count the problem lines it logs. The log, the skeleton cache and the
 * sprite frame cache are shared state, so tests that depend on them fill or clear them before
 * loading.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/nodes/LabelBMFont.h"
#include "engine/nodes/LabelTTF.h"
#include "framework/nodes/ZKButton.h"
#include "framework/nodes/ZKSkeletonAnimation.h"
#include "framework/nodes/ZKSkeletonDataCache.h"
#include "framework/widgets/ZKHScrollLayer.h"
#include "framework/widgets/ZKVScrollLayer.h"
#include "tests/framework/layouts/JsonLayoutFixture.h"
#include "tests/support/Printers.h"

using namespace engine;
using layouts_test::JsonLayoutTest;
using layouts_test::titleOf;

namespace {

// Several tests rely on the names, numbers and order of this layout. A widget added to it also
// needs a place in the list of names in creation order.
constexpr const char* WIDGETS = "test/json/widgets.json";

/// Where the loader put a widget and how it turned it, as the common options give them.
struct Placement {
    // The widget's name in the layout, which is also its key for the look-ups.
    const char* name;
    Vec2 position;
    Vec2 anchor;
    // Compared without tolerance, so the table uses values that a float holds exactly, such as
    // 0.5.
    float scaleX, scaleY, rotation;
    int zOrder, tag;
    bool visible;
};

}  // namespace

// The offset is the parent's size times its anchor. The root is anchored at (0, 0), so its direct
// children are not shifted, while a child of the centred panel, 200 by 100, moves by (100, 50).
TEST_F(JsonLayoutTest, CommonOptionsPlaceWidgetsFromTheirParentsAnchor) {
    ZKLayerJson* layer = load(WIDGETS);
    ASSERT_NE(layer, nullptr);
    // The root's options are the layer's own.
    EXPECT_EQ(layer->getPosition(), Vec2(5, 6));
    EXPECT_EQ(layer->getContentSize(), Size(400, 300));
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(layer->getJsonFileName(), WIDGETS);

    const Vec2 half(0.5f, 0.5f);
    // The rows cover plain defaults as well as set values: `plainImage` shows the centre anchor,
    // scale 1, z-order 0 and visible, while `image` changes all of these.
    for (const Placement& p : std::vector<Placement>{
             {"panel", {-100, -50}, half, 1, 1, 0, 3, 7, true},
             // x 10 in a 200-wide panel anchored at its centre: 110.
             {"inPanel", {110, 30}, half, 1, 1, 0, 0, 0, true},
             {"image", {20, 30}, {0, 1}, 2, 0.5f, 45, -2, 12, false},
             {"plainImage", {0, 0}, half, 1, 1, 0, 0, 0, true},
             {"bird", {100, 0}, half, 1, 1, 0, 0, 0, true},
             {"rowItem2", {80, 0}, half, 1, 1, 0, 0, 1, true},  // a scroll item's tag is its index
         }) {
        SCOPED_TRACE(p.name);
        Node* node = layer->getSubNodeByKey(p.name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getPosition(), p.position);
        EXPECT_EQ(node->getAnchorPoint(), p.anchor);
        EXPECT_EQ(node->getScaleX(), p.scaleX);
        EXPECT_EQ(node->getScaleY(), p.scaleY);
        EXPECT_EQ(node->getRotation(), p.rotation);
        EXPECT_EQ(node->getZOrder(), p.zOrder);
        EXPECT_EQ(node->getTag(), p.tag);
        EXPECT_EQ(node->isVisible(), p.visible);
        // Pictures, panels and skeletons alike must be ZKBase objects here, since the saved values
        // belong to that class and not to Node.
        auto* zk = dynamic_cast<ZKBase*>(node);
        ASSERT_NE(zk, nullptr);
        // Loading has to leave the saved transform equal to the live one, so both are compared
        // with the same expected values.
        EXPECT_EQ(zk->getSavedPosition(), p.position);
        EXPECT_EQ(zk->getSavedScaleX(), p.scaleX);
        EXPECT_EQ(zk->getSavedRotate(), p.rotation);
        EXPECT_EQ(zk->getSavedZOrder(), p.zOrder);
    }
}

TEST_F(JsonLayoutTest, EachWidgetKindTakesItsOptionsAndDefaults) {
    ZKLayerJson* layer = load(WIDGETS);
    ASSERT_NE(layer, nullptr);
    struct Case {
        const char* name;
        // An ASSERT inside such a function ends only that function, so the remaining widgets are
        // still checked after one has the wrong kind.
        std::function<void(Node*)> check;
    };
    const std::vector<Case> cases = {
        {"panel",
         [](Node* node) {
             auto* panel = dynamic_cast<ZKLayer*>(node);
             ASSERT_NE(panel, nullptr);
             EXPECT_EQ(panel->getContentSize(), Size(200, 100));
             EXPECT_TRUE(panel->isClipAreaEnabled());
             // The clip area is in the panel's own space, so it starts at (0, 0) and spans the
             // content size, wherever the panel is placed.
             EXPECT_EQ(panel->getClipArea(), Rect(0, 0, 200, 100));
             EXPECT_FALSE(panel->isClipAreaInParentSpace());
             EXPECT_FALSE(panel->isClickEffect());
             EXPECT_TRUE(panel->isSwallowTouches());
         }},
        {"image",
         [](Node* node) {
             auto* sprite = dynamic_cast<ZKSprite*>(node);
             ASSERT_NE(sprite, nullptr);
             // The name is kept as the layout gives it, with its folder.
             EXPECT_EQ(sprite->getSpriteFileName(), "test/json/red.png");
             EXPECT_EQ(sprite->getContentSize(), Size(40, 50));  // "ignoreSize" false
             EXPECT_EQ(sprite->getColor(), Color3B(10, 20, 30));
             EXPECT_EQ(sprite->getOpacity2(), 128);
             EXPECT_TRUE(sprite->isFlipX());
             EXPECT_TRUE(sprite->isFlipY());
             EXPECT_FALSE(sprite->isClickEffect());
             EXPECT_TRUE(sprite->isSwallowTouches());
         }},
        {"plainImage",
         [](Node* node) {
             auto* sprite = dynamic_cast<ZKSprite*>(node);
             ASSERT_NE(sprite, nullptr);
             EXPECT_EQ(sprite->getContentSize(), Size(8, 8));  // the picture's size
             EXPECT_EQ(sprite->getColor(), Color3B::white());
             EXPECT_EQ(sprite->getOpacity(), 255);
             EXPECT_FALSE(sprite->isFlipX());
             // A picture does not take clicks by default. `setSubNodeOnClick`, for one, turns them
             // on.
             EXPECT_FALSE(sprite->isClickAble());
         }},
        {"button",
         [](Node* node) {
             auto* sprite = dynamic_cast<ZKSprite*>(node);
             ASSERT_NE(sprite, nullptr);
             // At rest the button shows its normal picture, so the sprite's own file is the same
             // as the normal one.
             EXPECT_EQ(sprite->getSpriteFileName(), "test/json/red.png");
             EXPECT_EQ(sprite->getNormalFileName(), "test/json/red.png");
             EXPECT_EQ(sprite->getSelectedFileName(), "test/json/blue.png");
             EXPECT_EQ(sprite->getDisabledFileName(), "test/json/grey.png");
             EXPECT_TRUE(sprite->isClickAble());
             EXPECT_FALSE(sprite->isClickEffect());  // it has a pressed picture instead
             EXPECT_EQ(sprite->getOpacity2(), 90);
             auto* button = dynamic_cast<ZKButton*>(sprite);
             ASSERT_NE(button, nullptr);
             LabelTTF* title = button->getTitleControl();
             ASSERT_NE(title, nullptr);
             // The fixture's helper and the button's own getter must lead to the same label.
             EXPECT_EQ(title, titleOf(sprite));
             EXPECT_EQ(title->getString(), "Go");
             EXPECT_TRUE(title->isVisible());
             EXPECT_EQ(title->getColor(), Color3B(1, 2, 3));
             EXPECT_EQ(title->getFontSize(), 30);
         }},
        {"plainButton",
         [](Node* node) {
             auto* sprite = dynamic_cast<ZKSprite*>(node);
             ASSERT_NE(sprite, nullptr);
             EXPECT_TRUE(sprite->isClickAble());
             EXPECT_TRUE(sprite->isClickEffect());  // the default pressed look
             EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
             ASSERT_NE(dynamic_cast<ZKButton*>(sprite), nullptr);
             EXPECT_EQ(dynamic_cast<ZKButton*>(sprite)->getTitleControl(),
                       nullptr);  // no title options, no title
         }},
        {"label",
         [](Node* node) {
             auto* label = dynamic_cast<LabelTTF*>(node);
             ASSERT_NE(label, nullptr);
             EXPECT_EQ(label->getString(), "Hello");
             EXPECT_EQ(label->getFontSize(), 24);
             EXPECT_EQ(label->getDimensions(), Size(120, 40));
             // Right and Top both differ from the centred defaults that `plainLabel` shows, so
             // options that were ignored would be noticed.
             EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::Right);
             EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::Top);
             EXPECT_EQ(label->getColor(), Color3B(200, 100, 50));
             EXPECT_EQ(label->getOpacity(), 99);
             EXPECT_TRUE(label->isFlipY());
             EXPECT_FALSE(label->isFlipX());
         }},
        {"plainLabel",
         [](Node* node) {
             auto* label = dynamic_cast<LabelTTF*>(node);
             ASSERT_NE(label, nullptr);
             EXPECT_EQ(label->getFontSize(), 20);
             EXPECT_EQ(label->getDimensions(), Size());  // only one side of the area given
             EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::Center);
             EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::Center);
             EXPECT_NE(label->getFontFile(), "");  // "Arial" resolves to a font of the system
             EXPECT_GT(label->getContentSize().width, 0);
         }},
        {"digits",
         [](Node* node) {
             auto* label = dynamic_cast<LabelBMFont*>(node);
             ASSERT_NE(label, nullptr);
             EXPECT_EQ(label->getString(), "12");
             EXPECT_EQ(label->getFntFile(), "test/json/digits.fnt");
             EXPECT_EQ(label->getColor(), Color3B(0, 255, 0));
             EXPECT_EQ(label->getOpacity(), 77);
             EXPECT_EQ(label->getContentSize(), Size(14, 10));  // two advances of 7, one line of 10
         }},
        {"sizedDigits",
         [](Node* node) {
             auto* label = dynamic_cast<LabelBMFont*>(node);
             ASSERT_NE(label, nullptr);
             EXPECT_EQ(label->getContentSize(), Size(70, 20));
             EXPECT_EQ(label->getColor(), Color3B::white());
             EXPECT_EQ(label->getOpacity(), 255);
         }},
        {"bird",
         [](Node* node) {
             auto* bird = dynamic_cast<ZKSkeletonAnimation*>(node);
             ASSERT_NE(bird, nullptr);
             // Checked first because the next line reads the skin's name through this pointer.
             ASSERT_NE(bird->getSkeleton().getSkin(), nullptr);
             EXPECT_EQ(bird->getSkeleton().getSkin()->name, "blue");
             EXPECT_EQ(bird->getAnimationName(0), "flap");
             EXPECT_TRUE(bird->isAnimationLoop(0));
             EXPECT_FALSE(bird->isClickEffect());
             EXPECT_TRUE(bird->isCustomizeTouchRectOn());
             // The rectangle is centred on the skeleton's origin: it runs from -30 to 30 across
             // and from -15 to 15 up.
             EXPECT_EQ(bird->getCustomizeTouchRect(), Rect(-30, -15, 60, 30));
         }},
        {"secondBird",
         [](Node* node) {
             auto* bird = dynamic_cast<ZKSkeletonAnimation*>(node);
             ASSERT_NE(bird, nullptr);
             // Without a skin or an animation in its options the skeleton has a null skin, and
             // track 0 answers with an empty name.
             EXPECT_EQ(bird->getSkeleton().getSkin(), nullptr);
             EXPECT_EQ(bird->getAnimationName(0), "");
             EXPECT_FALSE(bird->isCustomizeTouchRectOn());
         }},
        {"row",
         [](Node* node) {
             auto* row = dynamic_cast<ZKHScrollLayer*>(node);
             ASSERT_NE(row, nullptr);
             EXPECT_EQ(row->getContentSize(), Size(200, 50));
             EXPECT_TRUE(row->isClipAreaEnabled());
             EXPECT_FALSE(row->pageMode);
             // The label stays a plain child; the two pictures are the items.
             EXPECT_EQ(row->getChildrenCount(), 3u);
             EXPECT_EQ(row->getItemCount(), 2);
         }},
        {"column",
         [](Node* node) {
             auto* column = dynamic_cast<ZKVScrollLayer*>(node);
             ASSERT_NE(column, nullptr);
             // Clipping follows the widget's options: the row above has it on and this list has it
             // off.
             EXPECT_FALSE(column->isClipAreaEnabled());
             EXPECT_FALSE(column->pageMode);
             EXPECT_EQ(column->getItemCount(), 2);
         }},
        {"pages",
         [](Node* node) {
             auto* pages = dynamic_cast<ZKHScrollLayer*>(node);
             ASSERT_NE(pages, nullptr);
             // Row and page view are the same class, and only this flag tells them apart.
             EXPECT_TRUE(pages->pageMode);
             EXPECT_EQ(pages->getItemCount(), 1);
         }},
    };
    // The trace adds the widget's name to a failure, which would otherwise point only at a line
    // shared by the whole table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = layer->getSubNodeByKey(c.name);
        ASSERT_NE(node, nullptr);
        c.check(node);
    }
}

// The first child's centre was at 126, 4 below its top. Moving down by 130 - 100 = 30 puts it at
// 96, with its top exactly at 100, and the second child goes from 50 to 20.
TEST_F(JsonLayoutTest, AVerticalListStartsItsFirstChildAtTheTop) {
    ZKLayerJson* layer = load(WIDGETS);
    ASSERT_NE(layer, nullptr);
    // The first child's top was at 50 + 76 + 4 = 130 in a list 100 high: everything moves down 30.
    for (const auto& [name, y] :
         std::vector<std::pair<const char*, float>>{{"columnItem1", 96}, {"columnItem2", 20}}) {
        auto* item = layer->getSubSpriteByKey(name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->getPosition(), Vec2(50, y)) << name;
        // The shift has to reach the saved position too, or it would still hold the place from
        // before the move.
        EXPECT_EQ(item->getSavedPosition(), Vec2(50, y)) << name;
    }
    // Rows and page views keep their children where the file put them.
    EXPECT_EQ(layer->getSubSpriteByKey("rowItem1")->getPosition(), Vec2(-80, 0));
    // The page view shares its class with the row, and neither gets the shift of the vertical
    // list.
    EXPECT_EQ(layer->getSubSpriteByKey("page1")->getPosition(), Vec2(50, 20));
}

TEST_F(JsonLayoutTest, NamesAreFoundInCreationOrder) {
    ZKLayerJson* layer = load(WIDGETS);
    ASSERT_NE(layer, nullptr);
    // A parent comes before its children, and a whole subtree comes before the next sibling:
    // `panel`, `inPanel`, then `image`. Indices follow this order.
    const std::vector<std::string> names = {
        "panel",      "inPanel",  "image",       "plainImage",  "button",      "plainButton", "label",
        "plainLabel", "digits",   "sizedDigits", "bird",        "secondBird",  "row",         "rowItem1",
        "rowText",    "rowItem2", "column",      "columnItem1", "columnItem2", "pages",       "page1"};
    // The loop below uses every index of the list, so a different count ends the test here.
    ASSERT_EQ(layer->getSubNodeCount(), static_cast<int>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        const int index = static_cast<int>(i);
        EXPECT_EQ(layer->getSubKeyByIndex(index), names[i]);
        EXPECT_EQ(layer->getSubNodeIndexByKey(names[i].c_str()), index);
        Node* node = layer->getSubNodeByIndex(index);
        EXPECT_EQ(layer->getSubNodeByKey(names[i].c_str()), node);
        // The key comes back as a C string, so the text is compared and not the pointer.
        EXPECT_STREQ(layer->getSubKeyByNode(node), names[i].c_str());
    }
    EXPECT_EQ(layer->getSubNodeIndexByKey("root"), -1);  // the root is the layer, not a widget
    EXPECT_EQ(layer->getSubNodeIndexByKey(nullptr), -1);
    // Valid indices run from 0 to the count minus 1. With 21 widgets, both -1 and 21 give null.
    EXPECT_EQ(layer->getSubNodeByIndex(-1), nullptr);
    EXPECT_EQ(layer->getSubNodeByIndex(layer->getSubNodeCount()), nullptr);
    EXPECT_EQ(layer->getSubKeyByIndex(layer->getSubNodeCount()), nullptr);
    EXPECT_EQ(layer->getSubKeyByNode(layer), nullptr);

    // Typed look-ups answer only for their own kind.
    EXPECT_NE(layer->getSubLayerByKey("panel"), nullptr);
    // The name exists but belongs to another kind, so the typed look-up gives null, just as for an
    // unknown name.
    EXPECT_EQ(layer->getSubSpriteByKey("panel"), nullptr);
    EXPECT_NE(layer->getSubSpriteByKey("image"), nullptr);
    EXPECT_EQ(layer->getSubLayerByKey("image"), nullptr);
    EXPECT_NE(layer->getSubLabelByKey("label"), nullptr);
    EXPECT_EQ(layer->getSubLabelBMFontByKey("label"), nullptr);
    EXPECT_NE(layer->getSubLabelBMFontByKey("digits"), nullptr);
    EXPECT_NE(layer->getSubSkeletonByKey("bird"), nullptr);
    EXPECT_EQ(layer->getSubSkeletonByKey("image"), nullptr);
    EXPECT_NE(layer->getSubScrollLayerByKey("row"), nullptr);
    EXPECT_EQ(layer->getSubScrollLayerByKey("panel"), nullptr);
    // A button also answers as a sprite, but a plain picture does not answer as a button.
    EXPECT_EQ(layer->getSubButtonByKey("image"), nullptr);
    EXPECT_NE(layer->getSubButtonByKey("button"), nullptr);
    EXPECT_EQ(layer->getSubSpriteByKey("nothing"), nullptr);
    // Neither loading the layout nor any of the failed look-ups above may log a problem.
    EXPECT_EQ(problemLines(), 0u);
}

TEST_F(JsonLayoutTest, SkeletonsOfOneFileShareTheirData) {
    ZKLayerJson* layer = load(WIDGETS);
    ASSERT_NE(layer, nullptr);
    ZKSkeletonAnimation* first = layer->getSubSkeletonByKey("bird");
    ZKSkeletonAnimation* second = layer->getSubSkeletonByKey("secondBird");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both widgets name the same skeleton file, so they must point to one data object. The first
    // owns it and the second only borrows it.
    EXPECT_EQ(second->getSkeletonData(), first->getSkeletonData());
    EXPECT_TRUE(first->isOwnsSkeletonData());
    EXPECT_FALSE(second->isOwnsSkeletonData());
    // Both atlas pages were read.
    EXPECT_NE(first->getAttachment("body", "body"), nullptr);
    EXPECT_NE(first->getAttachment("wing", "wing"), nullptr);

    // The clone keeps running on the shared data once the first is gone.
    layer->removeSubNode("bird", true);
    // Removal alone may leave the first skeleton waiting in the pool. Draining it makes sure that
    // the frames below run without it.
    AutoreleasePool::getInstance().drain();
    host.advance(0.2);
    EXPECT_NE(second->getSkeletonData(), nullptr);
}

TEST_F(JsonLayoutTest, SkeletonsComeFromTheDataCacheWhenItHasTheirFile) {
    ZKSkeletonData* cached =
        ZKSkeletonDataCache::getInstance().addSkeletonData("test/json/bird.json", "test/json/bird.atlas");
    ASSERT_NE(cached, nullptr);
    ZKLayerJson* layer = load(WIDGETS);
    ASSERT_NE(layer, nullptr);
    for (const char* name : {"bird", "secondBird"}) {
        ZKSkeletonAnimation* bird = layer->getSubSkeletonByKey(name);
        ASSERT_NE(bird, nullptr) << name;
        // The same pointer for both means that the cache's entry was used and the files were not
        // loaded again for either of them.
        EXPECT_EQ(bird->getZKSkeletonData(), cached) << name;
    }
}

TEST_F(JsonLayoutTest, SkipsWidgetsItCannotBuild) {
    ZKLayerJson* layer = load("test/json/skipped.json");
    ASSERT_NE(layer, nullptr);
    // Kept: the unnamed picture (under the empty name), and the panel with its one buildable child.
    // Skipped with their subtrees: an unknown class, skeletons without both files or with files that
    // are not there, a bitmap font that is not there, options of another class, no options at all.
    ASSERT_EQ(layer->getSubNodeCount(), 3);
    // The empty string is a usable key, unlike a null key, which finds nothing.
    EXPECT_STREQ(layer->getSubKeyByIndex(0), "");
    EXPECT_NE(layer->getSubSpriteByKey(""), nullptr);
    EXPECT_STREQ(layer->getSubKeyByIndex(1), "kept");
    EXPECT_STREQ(layer->getSubKeyByIndex(2), "keptChild");
    EXPECT_EQ(layer->getChildrenCount(), 2u);
    EXPECT_EQ(layer->getSubLayerByKey("kept")->getChildrenCount(), 1u);
    // `underCheck` stands for the subtree: it goes missing because its parent was skipped.
    for (const char* gone :
         {"check", "underCheck", "noAtlas", "noProperty", "missingFiles", "noFont", "mismatch", "slider"})
        EXPECT_EQ(layer->getSubNodeByKey(gone), nullptr) << gone;
}

// Every case must give the same harmless state: an existing layer with no children, no names and a
// single problem line.
TEST_F(JsonLayoutTest, AFileThatCannotBeReadLeavesTheLayerEmptyWithOneLine) {
    // The fixture's `write` returns the name to load the file by, which is why the table can mix
    // these with the stored layouts.
    const std::string noTree = write("notree.json", R"({"textures": [], "animation": {"actionlist": []}})");
    const std::string treeNotObject = write("treeArray.json", R"({"widgetTree": [1, 2]})");
    const std::string arrayRoot = write("array.json", "[{\"widgetTree\": {}}]");
    const std::string empty = write("empty.json", "");
    struct Case {
        std::string file;
        // A part of the expected log line. It tells apart a file that cannot be read, text that is
        // not JSON, JSON without a tree, and an empty name.
        const char* line;
    };
    for (const Case& c : std::vector<Case>{{"test/json/missing.json", "cannot read"},
                                           {"test/json/truncated.json", "is not JSON"},
                                           {"test/json/notjson.json", "is not JSON"},
                                           {empty, "is not JSON"},
                                           {noTree, "has no widget tree"},
                                           {treeNotObject, "has no widget tree"},
                                           {arrayRoot, "has no widget tree"},
                                           {"", "no layout file named"}}) {
        SCOPED_TRACE(c.file);
        // Clears what the previous case logged, so that the counts below belong to this load
        // alone.
        host.clearLog();
        // A file that cannot be loaded does not make `create` return null, so callers get a layer
        // either way.
        ZKLayerJson* layer = ZKLayerJson::create(c.file.c_str());
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getChildrenCount(), 0u);
        EXPECT_EQ(layer->getSubNodeCount(), 0);
        // One line in all, and the next check shows that it is the expected one, written by
        // ZKLayerJson.
        EXPECT_EQ(problemLines(), 1u);
        EXPECT_EQ(host.countLog(c.line, "ZKLayerJson"), 1u);

        // Loading it into a layer that holds a layout empties the layer.
        ZKLayerJson* full = ZKLayerJson::create("test/json/anim.json");
        ASSERT_NE(full, nullptr);
        // The layer must hold something first, or finding it empty afterwards would prove nothing.
        ASSERT_GT(full->getSubNodeCount(), 0);
        host.clearLog();
        // Returns true even though the file gives no layout, so the result cannot be used to tell
        // whether the layout was read.
        EXPECT_TRUE(full->initFromJsonFile(c.file.c_str()));
        EXPECT_EQ(full->getChildrenCount(), 0u);
        EXPECT_EQ(full->getSubNodeCount(), 0);
        EXPECT_EQ(full->getAnimationCount(), 0u);
        // The layer takes the name of the file that failed and does not keep that of the layout it
        // held before.
        EXPECT_EQ(full->getJsonFileName(), c.file);
        EXPECT_EQ(problemLines(), 1u);
    }
}

TEST_F(JsonLayoutTest, SpriteSheetsNameThePicturesByFrame) {
    ZKLayerJson* layer = load("test/json/sheet.json");
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isUseSpriteSheets());
    ZKSprite* star = layer->getSubSpriteByKey("star");
    ZKSprite* moon = layer->getSubSpriteByKey("moonButton");
    ASSERT_NE(star, nullptr);
    ASSERT_NE(moon, nullptr);
    EXPECT_TRUE(star->isFromSpriteFrame());
    // The size is that of the frame within the sheet, so the two sprites differ although they come
    // from the same layout's sheets.
    EXPECT_EQ(star->getContentSize(), Size(12, 6));
    EXPECT_EQ(moon->getContentSize(), Size(4, 6));
    // With sheets in use, the button's picture name is a frame name and not a path.
    EXPECT_EQ(moon->getNormalFileName(), "moon");
    EXPECT_EQ(problemLines(), 0u);

    // Lists of different lengths load no sheet: the names are then files, which are not there.
    SpriteFrameCache::getInstance().removeSpriteFrames();
    // One sheet against two pictures: the lists cannot be paired, so neither is used.
    const std::string uneven =
        write("uneven.json", R"({"textures": ["sheet.plist"], "texturesPng": ["sheet.png", "x.png"],
        "widgetTree": {"classname": "Panel", "options": {"classname": "Panel"}, "children": [
          {"classname": "ImageView", "options": {"classname": "ImageView", "name": "star",
                                                 "fileNameData": {"path": "star"}}}]}})");
    ZKLayerJson* plain = load(uneven);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->isUseSpriteSheets());
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameByName("star"), nullptr);
    // The widget is still created and can be found by name, though its picture cannot be loaded.
    ASSERT_NE(plain->getSubSpriteByKey("star"), nullptr);
    EXPECT_FALSE(plain->getSubSpriteByKey("star")->isFromSpriteFrame());
}

// One widget carries all the odd values, and the root's mixed-case keys must work too, or no
// widget would be built.
TEST_F(JsonLayoutTest, KeysAndNumbersAreReadLeniently) {
    // Keys in any case; a fractional int is cut towards zero; a number beyond the file range is left
    // out with a line; a bool is true only for true; values of the wrong kind take the default.
    const std::string file = write("lenient.json", R"({"WIDGETTREE": {"ClassName": "Panel",
        "OPTIONS": {"classname": "Panel", "Width": 50, "height": 40},
        "Children": [{"classname": "ImageView", "options": {"classname": "ImageView", "NAME": "a",
            "TAG": -7.9, "zorder": 2.9, "X": 1e300, "y": "12", "Visible": 1, "flipx": true, "rotation": -1e10,
            "scaleX": 1e9, "opacity": 1000, "colorR": -5, "fileNameData": {"PATH": "test/json/red.png"}}}]}})");
    ZKLayerJson* layer = load(file);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getContentSize(), Size(50, 40));
    ZKSprite* a = layer->getSubSpriteByKey("a");
    ASSERT_NE(a, nullptr);
    // Cutting -7.9 towards zero gives -7, where rounding down would give -8. In the same way 2.9
    // becomes 2.
    EXPECT_EQ(a->getTag(), -7);
    EXPECT_EQ(a->getZOrder(), 2);
    // `X` is out of range and `y` is a string, so both count as 0. What remains is the parent's
    // offset: half of 50 by 40, which is (25, 20).
    EXPECT_EQ(a->getPosition(), Vec2(25, 20));
    EXPECT_EQ(a->getRotation(), 0);
    // 1e9 is still within the range, while the rotation of -1e10 is not and falls back to 0.
    EXPECT_EQ(a->getScaleX(), 1e9f);
    // The number 1 is not the value true, so the widget is hidden.
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(a->isFlipX());
    // Opacity 1000 is held to 255 and red -5 to 0, without a log line. Green and blue are not
    // given and take 255.
    EXPECT_EQ(a->getOpacity2(), 255);
    EXPECT_EQ(a->getColor(), Color3B(0, 255, 255));
    EXPECT_EQ(a->getSpriteFileName(), "test/json/red.png");
    // The two lines are for `X` and `rotation`. The string given for `y` takes its default
    // silently, so the total below is also 2.
    EXPECT_EQ(host.countLog("is out of range", "ZKLayerJson"), 2u);
    // The line names the key in small letters, although the layout spells it `X`.
    EXPECT_EQ(host.countLog("\"x\"", "ZKLayerJson"), 1u);
    EXPECT_EQ(problemLines(), 2u);
}

TEST_F(JsonLayoutTest, SubNodesAreWiredReplacedAndRemovedByName) {
    // Wired before the layer enters the scene, as the priority counts from the registration.
    ZKLayerJson* layer = ZKLayerJson::create(WIDGETS);
    ASSERT_NE(layer, nullptr);
    // Effect 1 turns the click look on, -40 is the touch priority, and the last argument tells
    // whether the sprite swallows touches.
    layer->setSubNodeOnClick("plainImage", recorder.get(), zkFn(&testing_host::Recorder::onClick), 1, -40,
                             false);
    ZKSprite* plain = layer->getSubSpriteByKey("plainImage");
    EXPECT_EQ(plain->getCallbackTarget(), recorder.get());
    EXPECT_TRUE(plain->isClickAble());
    EXPECT_TRUE(plain->isClickEffect());
    EXPECT_EQ(plain->getTouchPriority(), -40);
    EXPECT_FALSE(plain->isSwallowTouches());
    scene->addChild(layer);
    host.frame();
    // Served before the button under it, which has the default priority.
    host.tap(plain->convertToWorldSpace(Vec2(4, 4)));
    // Exactly one click, although the button lies beneath the same point.
    EXPECT_EQ(recorder->count("click"), 1u);
    // Effect 0 turns the click look off, and this call works on a layer that is already in the
    // scene.
    layer->setSubNodeOnClick("button", recorder.get(), zkFn(&testing_host::Recorder::onClick), 0, -3, true);
    EXPECT_FALSE(layer->getSubSpriteByKey("button")->isClickEffect());
    EXPECT_TRUE(layer->getSubSpriteByKey("button")->isSwallowTouches());
    // Another effect leaves the look as it is; a label has no ZKBase and is left alone.
    layer->setSubNodeOnClick("plainButton", recorder.get(), zkFn(&testing_host::Recorder::onClick), 7, 0,
                             true);
    EXPECT_TRUE(layer->getSubSpriteByKey("plainButton")->isClickEffect());
    // No expectation follows these two calls: the check is that a node of the wrong kind and an
    // unknown key are passed over without a crash.
    layer->setSubNodeOnClick("label", recorder.get(), zkFn(&testing_host::Recorder::onClick), 1, 0, true);
    layer->setSubNodeOnClick("nothing", recorder.get(), zkFn(&testing_host::Recorder::onClick), 1, 0, true);

    // Replaced in place: parent, z-order, tag, and with copyTransform the transform too.
    Node* old = layer->getSubNodeByKey("image");
    // The layer lets go of the old node when it is replaced. This reference keeps it alive so that
    // its parent can still be asked for below.
    RefPtr<Node> oldHeld = old;
    ZKSprite* fresh = ZKSprite::create("test/json/blue.png");
    layer->replaceSubNode("image", fresh, true);
    EXPECT_EQ(layer->getSubNodeByKey("image"), fresh);
    EXPECT_EQ(fresh->getParent(), layer);
    EXPECT_EQ(old->getParent(), nullptr);
    // Z-order and tag are those of the old widget, as the first test lists them for `image`.
    EXPECT_EQ(fresh->getZOrder(), -2);
    EXPECT_EQ(fresh->getTag(), 12);
    EXPECT_EQ(fresh->getPosition(), Vec2(20, 30));
    EXPECT_EQ(fresh->getScaleX(), 2);
    EXPECT_EQ(fresh->getRotation(), 45);
    ZKSprite* other = ZKSprite::create("test/json/grey.png");
    layer->replaceSubNode("inPanel", other, false);
    // The new node goes under the old one's parent, here the panel and not the layer.
    EXPECT_EQ(other->getParent(), layer->getSubNodeByKey("panel"));
    // Without copyTransform the new node keeps its own position, which is the origin for a fresh
    // sprite, and not the old widget's (110, 30).
    EXPECT_EQ(other->getPosition(), Vec2());
    // Unknown keys, the same node and a node that has a parent change nothing.
    layer->replaceSubNode("nothing", ZKSprite::create(), true);
    layer->replaceSubNode("image", fresh, true);
    // `plainImage` already has a parent, so it may not be moved into another widget's place.
    layer->replaceSubNode("image", layer->getSubNodeByKey("plainImage"), true);
    EXPECT_EQ(layer->getSubNodeByKey("image"), fresh);

    const int count = layer->getSubNodeCount();
    layer->removeSubNode("image", true);
    EXPECT_EQ(layer->getSubNodeCount(), count - 1);
    EXPECT_EQ(layer->getSubNodeByKey("image"), nullptr);
    // Removing the name also takes the node out of the tree, so the list of names and the children
    // stay in step.
    EXPECT_EQ(fresh->getParent(), nullptr);
    // The name is gone by now, so a second removal finds nothing and must leave the count as it
    // is.
    layer->removeSubNode("image", true);
    EXPECT_EQ(layer->getSubNodeCount(), count - 1);
}
