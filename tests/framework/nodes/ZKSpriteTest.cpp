// ZKSprite pictures: lazy and asynchronous loading, suffix swaps, opacity2/color2, fades and clones.
#include <gtest/gtest.h>

#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "tests/support/PictureTest.h"

using namespace engine;
using testing_host::Recorder;

namespace {

// The scene, host, recorder and finishAsyncLoads used below come from the base fixture. Pictures
// are told apart by size alone: x.png is 8 × 8, y.png 4 × 4, z.png 10 × 10, and the placeholder 1
// × 1.
class ZKSpriteTest : public testing_host::PictureTest {};

Size sizeOf(const ZKSprite* s) { return s->getContentSize(); }
Size sizeOf(const RefPtr<ZKSprite>& s) { return s->getContentSize(); }

// Opacity2 and color2 are the look kept for the picture, and the load copies them into opacity and
// color. Anchor and visibility belong to the node itself, so they must come through both the load
// and the unload.
TEST_F(ZKSpriteTest, LazySpriteShowsThePlaceholderUntilLoaded) {
    ZKSprite* sprite = ZKSprite::spriteWithoutLoad("x.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->isSpriteLoaded());
    EXPECT_EQ(sprite->getSpriteFileName(), "x.png");
    EXPECT_EQ(sizeOf(sprite), Size(1, 1));
    // No picture has been read.
    EXPECT_EQ(TextureCache::getInstance().textureForKey("x.png"), nullptr);

    // Stored only at this point: opacity stays 255 until the load below turns it into 100 and the
    // colour into (10, 20, 30).
    sprite->setOpacity2(100);
    sprite->setColor2(Color3B(10, 20, 30));
    EXPECT_EQ(sprite->getOpacity(), 255);  // the placeholder keeps its look
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setVisible(false);

    // False loads within the call, so the checks can follow without running a frame.
    sprite->loadSpriteTexture(false);
    EXPECT_TRUE(sprite->isSpriteLoaded());
    EXPECT_EQ(sizeOf(sprite), Size(8, 8));
    EXPECT_EQ(sprite->getOpacity(), 100);
    EXPECT_EQ(sprite->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0, 0));
    EXPECT_FALSE(sprite->isVisible());

    // Loading a loaded sprite does nothing, even with another name remembered.
    sprite->setSpriteFileName("y.png");
    // A reload here would bring in y.png and a size of 4 × 4; the unchanged 8 × 8 shows the early
    // return.
    sprite->loadSpriteTexture(false);
    EXPECT_EQ(sizeOf(sprite), Size(8, 8));

    sprite->unloadSpriteTexture();
    EXPECT_FALSE(sprite->isSpriteLoaded());
    EXPECT_EQ(sizeOf(sprite), Size(1, 1));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0, 0));
    EXPECT_FALSE(sprite->isVisible());
    // 77 is neither the stored 100 nor the placeholder's 255, so an unload that touched the look
    // again would be noticed.
    sprite->setOpacity(77);
    sprite->unloadSpriteTexture();  // not loaded: nothing
    EXPECT_EQ(sprite->getOpacity(), 77);
}

// A press swaps the picture by one of two naming schemes. A suffix goes in before the extension,
// so x.png becomes x_selected.png, and the release takes it out again. The bar stands for whole
// file names given separately, and then the release needs the normal name as well.
TEST_F(ZKSpriteTest, PressedPictureBySuffixOrBarFile) {
    struct Case {
        const char* name;
        const char* file;
        const char* suffix;
        const char* selectedFile;
        // Null in the suffix rows, where the normal name is worked out from the pressed one and
        // the setter is skipped.
        const char* normalFile;
        const char* pressedName;
        // For the missing picture this is still the size of y.png: the name moves on to
        // y_selected.png while the old picture stays up.
        Size pressedSize;
        const char* releasedName;
        Size releasedSize;
    };
    for (const Case& c : std::vector<Case>{
             {"suffix", "x.png", "_selected", nullptr, nullptr, "x_selected.png", {6, 6}, "x.png", {8, 8}},
             {"bar file", "x.png", "|", "z.png", "x.png", "z.png", {10, 10}, "x.png", {8, 8}},
             // A missing picture leaves the previous one on the sprite.
             {"missing pressed picture",
              "y.png",
              "_selected",
              nullptr,
              nullptr,
              "y_selected.png",
              {4, 4},
              "y.png",
              {4, 4}},
         }) {
        ZKSprite* sprite = ZKSprite::create(c.file);
        ASSERT_NE(sprite, nullptr) << c.name;
        sprite->setPosition(200, 200);
        // Scaling by 20 makes the 8 × 8 picture 160 points wide, large enough to touch. The touch
        // lands exactly on the anchor position, so it stays inside the sprite even after the press
        // changes the size.
        sprite->setScale(20);
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        sprite->setOnClick(recorder.get(), zkFn(&Recorder::onClick));
        sprite->setSelectedSpriteSuffix(c.suffix, c.selectedFile);
        if (c.normalFile) sprite->setNormalFileName(c.normalFile);
        // Set again after the picture names, and off-centre, so that a swap which fell back to the
        // earlier (0.5, 0.5) would fail the checks below.
        sprite->setAnchorPoint(Vec2(0.25f, 0.75f));
        scene->addChild(sprite);

        host.touchDown(0, Vec2(200, 200));
        EXPECT_EQ(sprite->getSpriteFileName(), c.pressedName) << c.name;
        EXPECT_EQ(sizeOf(sprite), c.pressedSize) << c.name;
        EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.25f, 0.75f)) << c.name;
        EXPECT_TRUE(sprite->isSpriteLoaded()) << c.name;
        host.touchUp(0, Vec2(200, 200));
        EXPECT_EQ(sprite->getSpriteFileName(), c.releasedName) << c.name;
        EXPECT_EQ(sizeOf(sprite), c.releasedSize) << c.name;
        EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.25f, 0.75f)) << c.name;
        // The next case puts its sprite at the same point, so this one must be gone before that
        // touch.
        sprite->removeFromParent();
        host.frame();
    }
}

// With a whole file name for the pressed picture there is no suffix to strip, so the release ends
// up with an empty name. Nothing can be loaded from it, and the 10 × 10 pressed picture stays on
// the sprite.
TEST_F(ZKSpriteTest, BarSuffixWithoutNormalFileKeepsThePressedPicture) {
    ZKSprite* sprite = ZKSprite::create("x.png");
    sprite->setSelectedFileName("z.png");
    // Switches the pressed look on directly, without a touch.
    sprite->setEffect(true);
    EXPECT_EQ(sizeOf(sprite), Size(10, 10));
    sprite->setEffect(false);
    EXPECT_EQ(sprite->getSpriteFileName(), "");
    EXPECT_EQ(sizeOf(sprite), Size(10, 10));
}

// Adding a suffix the name already has, or removing one it lacks, leaves the name as it was and
// must return before loading. The size could not reveal a needless reload of the same picture, so
// the opacity serves as the witness.
TEST_F(ZKSpriteTest, SuffixAlreadyThereOrAbsentReloadsNothing) {
    struct Case {
        const char* file;
        bool add;
    };
    for (const Case& c : std::vector<Case>{{"x_selected.png", true}, {"x.png", false}}) {
        ZKSprite* sprite = ZKSprite::create(c.file);
        sprite->setOpacity(50);  // a reload would put opacity2 back
        if (c.add) {
            sprite->loadSpriteTextureAddSuffix("_selected", "", false);
        } else {
            sprite->loadSpriteTextureRemoveSuffix("_selected", false);
        }
        EXPECT_EQ(sprite->getSpriteFileName(), c.file);
        EXPECT_EQ(sprite->getOpacity(), 50) << c.file;
    }
}

// The disabled look follows the same two schemes as the pressed one: first a suffix, then whole
// file names.
TEST_F(ZKSpriteTest, DisabledPictureBySuffix) {
    ZKSprite* sprite = ZKSprite::create("y.png");
    sprite->setDisabledSpriteSuffix("_disabled");
    sprite->setEnabled(false);
    EXPECT_EQ(sprite->getSpriteFileName(), "y_disabled.png");
    EXPECT_EQ(sizeOf(sprite), Size(2, 2));
    sprite->setEnabled(true);
    EXPECT_EQ(sprite->getSpriteFileName(), "y.png");
    EXPECT_EQ(sizeOf(sprite), Size(4, 4));

    // From here the whole names win over the suffix set earlier: disabling shows z.png at 10 × 10,
    // not y_disabled.png at 2 × 2. The normal name is given too, so that enabling has something to
    // return to.
    sprite->setDisabledFileName("z.png");
    sprite->setNormalFileName("y.png");
    sprite->setEnabled(false);
    EXPECT_EQ(sizeOf(sprite), Size(10, 10));
    sprite->setEnabled(true);
    EXPECT_EQ(sizeOf(sprite), Size(4, 4));
}

TEST_F(ZKSpriteTest, HiddenSpriteStaysHiddenAcrossReloads) {
    RefPtr<ZKSprite> sprite = ZKSprite::create("x.png");  // held across frames
    sprite->setVisible(false);
    sprite->loadSpriteTexture("y.png", false);
    sprite->unloadSpriteTexture();
    // Without a name the load takes the remembered one. That is y.png, since the unload kept it,
    // hence the 4 × 4 below.
    sprite->loadSpriteTexture(true);
    finishAsyncLoads();
    EXPECT_EQ(sizeOf(sprite), Size(4, 4));
    EXPECT_FALSE(sprite->isVisible());
}

// The loaded flag turns true with the request, not with the arrival of the picture. Code that
// needs the real size has to wait for the arrival; until then the content size is the
// placeholder's 1 × 1.
TEST_F(ZKSpriteTest, AsynchronousLoadIsLoadedAtOnceAndShowsThePictureOnArrival) {
    RefPtr<ZKSprite> sprite = ZKSprite::spriteWithoutLoad("x.png");
    sprite->setOpacity2(90);
    sprite->setAnchorPoint(Vec2(1, 0));
    sprite->loadSpriteTexture(true);
    EXPECT_TRUE(sprite->isSpriteLoaded());
    EXPECT_EQ(sizeOf(sprite), Size(1, 1));
    finishAsyncLoads();
    EXPECT_EQ(sizeOf(sprite), Size(8, 8));
    EXPECT_EQ(sprite->getOpacity(), 90);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(1, 0));
}

// A picture that arrives late may be put on the sprite only if its request is still the current
// one. Otherwise an old x.png would overwrite a newer picture or bring back an unloaded sprite.
TEST_F(ZKSpriteTest, StaleAsynchronousPictureIsDropped) {
    struct Case {
        const char* name;
        const char* file;
        // Runs after the first request and before its picture arrives, which is the window under
        // test.
        void (*meanwhile)(ZKSprite*);
        bool loaded;
        const char* shownName;
        Size shown;
    };
    for (const Case& c : std::vector<Case>{
             {"unloaded meanwhile",
              "x.png",
              [](ZKSprite* s) { s->unloadSpriteTexture(); },
              false,
              "x.png",
              {1, 1}},
             {"replaced at once meanwhile",
              "x.png",
              [](ZKSprite* s) { s->loadSpriteTexture("y.png", false); },
              true,
              "y.png",
              {4, 4}},
             {"replaced asynchronously meanwhile",
              "x.png",
              [](ZKSprite* s) { s->loadSpriteTexture("z.png", true); },
              true,
              "z.png",
              {10, 10}},
             {"missing file", "gone.png", [](ZKSprite*) {}, true, "gone.png", {1, 1}},
         }) {
        RefPtr<ZKSprite> sprite = ZKSprite::spriteWithoutLoad(c.file);
        sprite->loadSpriteTexture(true);
        c.meanwhile(sprite.get());
        // In the row with two asynchronous requests both pictures are under way here, and the size
        // must end as the 10 × 10 of z.png. The missing file leaves a sprite that counts as loaded
        // but shows the placeholder.
        finishAsyncLoads();
        EXPECT_EQ(sprite->isSpriteLoaded(), c.loaded) << c.name;
        EXPECT_EQ(sprite->getSpriteFileName(), c.shownName) << c.name;
        EXPECT_EQ(sizeOf(sprite), c.shown) << c.name;
    }
}

// The fade's target is the stored opacity2, here 120, and not full opacity. Passing true as the
// third argument lets the fade start on a hidden sprite; with false the same call does nothing, as
// the next test shows.
TEST_F(ZKSpriteTest, FadeInEndsAtOpacity2) {
    for (float delay : {0.0f, 0.2f}) {
        ZKSprite* sprite = ZKSprite::create("x.png");
        scene->addChild(sprite);
        sprite->setOpacity2(120);
        sprite->setVisible(false);
        sprite->runActionFadeIn(0.5f, delay, true, 0, false);
        // With a delay the opacity drops to 0 at once, so the sprite cannot flash up at its old
        // opacity when it is shown later.
        if (delay > 0) {
            EXPECT_EQ(sprite->getOpacity(), 0);
        }
        host.advance(0.1);
        // After 0.1 s the undelayed fade has made the sprite visible, while the one delayed by 0.2
        // s is still waiting.
        EXPECT_EQ(sprite->isVisible(), delay == 0) << delay;
        // The clock now stands at 1.1 s, past the longest run of 0.2 + 0.5 s.
        host.advance(1);
        EXPECT_TRUE(sprite->isVisible()) << delay;
        EXPECT_EQ(sprite->getOpacity(), 120) << delay;
        sprite->removeFromParent();
    }
}

// Refused fades must not leave an action behind, because one that ran later would change a sprite
// the caller keeps hidden or unloaded.
TEST_F(ZKSpriteTest, FadesDoNothingOnHiddenOrUnloadedSprites) {
    ZKSprite* hidden = ZKSprite::create("x.png");
    ZKSprite* lazy = ZKSprite::spriteWithoutLoad("x.png");
    scene->addChild(hidden);
    scene->addChild(lazy);
    hidden->setVisible(false);
    hidden->runActionFadeIn(0.5f, 0, false, 0, false);
    hidden->runActionFadeOut(0.5f, 0, true, 0, false);
    lazy->runActionFadeIn(0.5f, 0, true, 0, false);
    lazy->runActionFadeOut(0.5f, 0, true, 0, false);
    EXPECT_EQ(hidden->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(lazy->getNumberOfRunningActions(), 0u);
}

TEST_F(ZKSpriteTest, FadeOutHidesAndFadeToKeepsOpacity2) {
    ZKSprite* sprite = ZKSprite::create("x.png");
    scene->addChild(sprite);
    sprite->setOpacity2(200);
    // Fading to a value changes the shown opacity alone. Opacity2 stays at 200, so a later fade in
    // still has its target.
    sprite->runActionFadeTo(0.2f, 60, 0, false);
    host.advance(0.5);
    EXPECT_EQ(sprite->getOpacity(), 60);
    EXPECT_EQ(sprite->getOpacity2(), 200);
    sprite->runActionFadeOut(0.2f, 0.1f, true, 0, true);
    // Delay and fade take 0.3 s together, so 0.5 s covers both and the hiding at the end.
    host.advance(0.5);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(sprite->getOpacity(), 0);
}

// A clone takes over the name, the load state and the look. It must exist even where creating a
// sprite from the same name would give null, as with gone.png.
TEST_F(ZKSpriteTest, CloneKeepsTheLoadStateAndNeverComesBackNull) {
    struct Case {
        const char* name;
        ZKSprite* (*make)();
        const char* fileName;
        bool loaded;
        Size size;
    };
    for (const Case& c : std::vector<Case>{
             {"loaded", [] { return ZKSprite::create("x.png"); }, "x.png", true, {8, 8}},
             {"lazy", [] { return ZKSprite::spriteWithoutLoad("x.png"); }, "x.png", false, {1, 1}},
             {"empty", [] { return ZKSprite::create(); }, "", true, {0, 0}},
             // The picture went missing after the sprite was made: a loaded placeholder.
             {"missing picture",
              [] {
                  // Creating a sprite straight from a missing file returns null, so this state is
                  // reached by reloading an existing sprite.
                  ZKSprite* s = ZKSprite::create("x.png");
                  s->loadSpriteTexture("gone.png", false);
                  return s;
              },
              "gone.png",
              true,
              {1, 1}},
         }) {
        ZKSprite* original = c.make();
        original->setPosition(30, 40);
        original->setColor2(Color3B(1, 2, 3));
        original->setBlendFunc(BlendFunc::disabled());
        // The cast also proves that the clone is a ZKSprite and not a plain node.
        auto* copy = dynamic_cast<ZKSprite*>(original->clone(false, true));
        ASSERT_NE(copy, nullptr) << c.name;
        EXPECT_EQ(copy->getSpriteFileName(), c.fileName) << c.name;
        EXPECT_EQ(copy->isSpriteLoaded(), c.loaded) << c.name;
        EXPECT_EQ(sizeOf(copy), c.size) << c.name;
        EXPECT_EQ(copy->getPosition(), Vec2(30, 40)) << c.name;
        EXPECT_EQ(copy->getColor2(), Color3B(1, 2, 3)) << c.name;
        EXPECT_EQ(copy->getBlendFunc().dst, BlendFunc::disabled().dst) << c.name;
    }
}

TEST_F(ZKSpriteTest, SpriteFramePicturesReloadFromTheFrameCache) {
    Texture2D* texture = TextureCache::getInstance().addImage("z.png");
    ASSERT_NE(texture, nullptr);
    // The frame is a 5 × 3 part of the 10 × 10 texture, so its size tells the frame from the whole
    // picture.
    SpriteFrameCache::getInstance().addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 5, 3)),
                                                   "f");
    // The factories answer a missing source with null and not with a placeholder sprite, so
    // callers have to check.
    EXPECT_EQ(ZKSprite::createWithSpriteFrameName("nothing"), nullptr);
    EXPECT_EQ(ZKSprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(ZKSprite::create("gone.png"), nullptr);

    ZKSprite* sprite = ZKSprite::createWithSpriteFrameName("f");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getSpriteFileName(), "f");
    EXPECT_TRUE(sprite->isFromSpriteFrame());
    EXPECT_EQ(sizeOf(sprite), Size(5, 3));
    sprite->setOpacity2(70);
    sprite->unloadSpriteTexture();
    EXPECT_EQ(sizeOf(sprite), Size(1, 1));
    // Although asked for asynchronously, the picture is there at once, because the frame comes
    // from the cache and no file has to be read.
    sprite->loadSpriteTexture(true);
    EXPECT_EQ(sizeOf(sprite), Size(5, 3));
    EXPECT_EQ(sprite->getOpacity(), 70);

    auto* copy = dynamic_cast<ZKSprite*>(sprite->clone(false, false));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isFromSpriteFrame());
    EXPECT_EQ(sizeOf(copy), Size(5, 3));
}

TEST_F(ZKSpriteTest, SelectedFrameMarksTheCornersOfTheContent) {
    ZKSprite* sprite = ZKSprite::create("x.png");
    sprite->setSelectedFrame(true);
    sprite->setIsSelected(true);
    ASSERT_EQ(sprite->getChildrenCount(), 4u);
    std::vector<Vec2> corners;
    for (Node* child : sprite->getChildren()) {
        EXPECT_TRUE(child->isVisible());
        corners.push_back(child->getPosition());
    }
    // Clockwise from the top left, with y pointing up, on the corners of the 8 × 8 content.
    EXPECT_EQ(corners, (std::vector<Vec2>{{0, 8}, {8, 8}, {8, 0}, {0, 0}}));
    // The third mark sits at the bottom right (8, 0), diagonally opposite the first, so it is
    // mirrored on both axes.
    auto* flipped = dynamic_cast<Sprite*>(sprite->getChildren()[2]);
    EXPECT_TRUE(flipped->isFlipX() && flipped->isFlipY());
    // Deselecting hides the marks; the children stay on the sprite.
    sprite->setIsSelected(false);
    for (Node* child : sprite->getChildren()) EXPECT_FALSE(child->isVisible());
}

}  // namespace
