// ZKLayer: forwarding to its ZKBase children, content rectangle, fades with depth, clones, clipping.
#include <gtest/gtest.h>

#include "engine/core/LayerColor.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "framework/utils/ZKUtils.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/PictureTest.h"
#include "tests/support/Printers.h"

using namespace engine;
using testing_host::Recorder;

namespace {

// Compares field by field with a small tolerance, because scaling about a centre leaves rounding
// errors that exact equality would reject. A failure prints the whole rectangle.
void expectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3) << actual;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3) << actual;
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3) << actual;
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3) << actual;
}

class ZKLayerTest : public testing_host::PictureTest {
protected:
    /// A picture-less sprite child with its lower-left corner at `at` in the layer.
    ZKSprite* part(ZKLayer* layer, const Rect& rect) {
        ZKSprite* sprite = ZKSprite::create();
        sprite->setContentSize(rect.size);
        // With the anchor at the corner, the position is the lower-left corner and the rectangle
        // passed in is exactly the area covered.
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setPosition(rect.origin);
        layer->addChild2(sprite);
        return sprite;
    }
};

// The union of (0, 0, 10, 10) and (100, 50, 20, 20) reaches to x 120 and y 70. The plain sprite
// near (600, 600) would stretch it far beyond that if it were counted.
TEST_F(ZKLayerTest, ContentRectangleIsTheUnionOfItsZKBaseChildren) {
    ZKLayer* layer = ZKLayer::create();
    part(layer, Rect(0, 0, 10, 10));
    part(layer, Rect(100, 50, 20, 20));
    Sprite* plain = Sprite::create();  // not a ZKBase: left out
    plain->setContentSize(Size(50, 50));
    plain->setPosition(600, 600);
    layer->addChild(plain);
    layer->setOnClick(recorder.get(), zkFn(&Recorder::onClick));
    scene->addChild(layer);

    EXPECT_EQ(layer->getContentRectInWorld(), Rect(0, 0, 120, 70));
    EXPECT_EQ(layer->getContentRectNotTransform(), Rect(0, 0, 120, 70));
    EXPECT_EQ(layer->getContentScaleSize(), Size(120, 70));
    // Between the two sprites, inside their union.
    host.touchDown(0, Vec2(60, 30));
    host.touchUp(0, Vec2(60, 30));
    EXPECT_EQ(recorder->count("click"), 1u);
    // x 130 is past the right edge at 120, so the click count stays at one although the layer's
    // own size is much larger.
    host.touchDown(0, Vec2(130, 30));
    host.touchUp(0, Vec2(130, 30));
    EXPECT_EQ(recorder->count("click"), 1u);

    // Moved and scaled (about the layer's centre, 384, 512), the rectangle in its own space stays
    // the children's.
    layer->setPosition(10, 20);
    layer->setScale(2);
    // The 768 × 1024 layer scales about its centre, so its corner moves to 10 + 384 - 2 × 384 =
    // -374 and 20 + 512 - 2 × 512 = -492, while 120 × 70 doubles to 240 × 140.
    expectNear(layer->getContentRectInWorld(), Rect(-374, -492, 240, 140));
    expectNear(layer->getContentRectNotTransform(), Rect(0, 0, 120, 70));
}

// The plain sprite does not count, so the rectangle is the layer's own 768 × 1024 halved to 384 ×
// 512. Its corner is at 10 + 384 - 192 = 202 and 20 + 512 - 256 = 276. With no ZKBase child to
// ask, the colour reads as white.
TEST_F(ZKLayerTest, WithoutZKBaseChildrenItsOwnSizeCounts) {
    ZKLayer* layer = ZKLayer::create();
    layer->addChild(Sprite::create());
    layer->setPosition(10, 20);
    layer->setScale(0.5f);
    expectNear(layer->getContentRectInWorld(), Rect(202, 276, 384, 512));
    EXPECT_EQ(layer->getColor2(), Color3B::white());
}

// Calls on the outer layer are checked on a direct child and on a sprite inside an inner layer,
// which shows that the inner layer passes them on in turn.
TEST_F(ZKLayerTest, LookAndPictureOperationsGoToTheZKBaseChildren) {
    ZKLayer* layer = ZKLayer::create();
    ZKSprite* first = ZKSprite::spriteWithoutLoad("x.png");
    ZKSprite* second = ZKSprite::spriteWithoutLoad("y.png");
    ZKLayer* inner = ZKLayer::create();
    ZKSprite* deep = ZKSprite::spriteWithoutLoad("y.png");
    inner->addChild2(deep);
    layer->addChild2(first);
    layer->addChild2(second);
    layer->addChild2(inner);

    // The sprites were made without loading, so the sizes checked next, 8 × 8 and 4 × 4, come from
    // this call.
    layer->loadSpriteTexture(false);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(first->getContentSize(), Size(8, 8));
    EXPECT_EQ(deep->getContentSize(), Size(4, 4));

    layer->setColor2(Color3B(1, 2, 3));
    layer->setOpacity2(40);
    EXPECT_EQ(layer->getColor2(), Color3B(1, 2, 3));
    EXPECT_EQ(deep->getOpacity(), 40);

    // The suffix goes in front of the extension, turning x.png into x_selected.png, and removing
    // it restores the first name.
    layer->loadSpriteTextureAddSuffix("_selected", "", false);
    EXPECT_EQ(first->getSpriteFileName(), "x_selected.png");
    EXPECT_EQ(deep->getSpriteFileName(), "y_selected.png");
    layer->loadSpriteTextureRemoveSuffix("_selected", false);
    EXPECT_EQ(first->getSpriteFileName(), "x.png");

    second->setDisabledSpriteSuffix("_disabled");
    // With one argument just the layer itself is disabled. The second argument passes the state
    // down, and the sprite with a disabled suffix then changes its picture, seen by its size going
    // from 4 × 4 to 2 × 2.
    layer->setEnabled(false);
    EXPECT_FALSE(layer->isEnabled());
    EXPECT_TRUE(second->isEnabled());
    layer->setEnabled(false, true);
    EXPECT_FALSE(deep->isEnabled());
    EXPECT_EQ(second->getContentSize(), Size(2, 2));

    // Unloading also hides the layer and leaves the sprites at 1 × 1, so a later load has to bring
    // back both the visibility and the sizes.
    layer->unloadSpriteTexture();
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(first->isSpriteLoaded());
    EXPECT_FALSE(deep->isSpriteLoaded());
    EXPECT_EQ(first->getContentSize(), Size(1, 1));
    layer->loadSpriteTexture(false);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(first->getContentSize(), Size(8, 8));
}

TEST_F(ZKLayerTest, FadeOutAtDepthZeroKeepsTheChildrenShownAndHidesTheLayerAfterDuration) {
    ZKLayer* layer = ZKLayer::create();
    ZKSprite* sprite = ZKSprite::create("x.png");
    ZKLayer* inner = ZKLayer::create();
    ZKSprite* deep = ZKSprite::create("y.png");
    Sprite* plain = Sprite::create("z.png");
    inner->addChild2(deep);
    layer->addChild2(sprite);
    layer->addChild2(inner);
    layer->addChild(plain);
    scene->addChild(layer);

    // The two times add up to 0.7 s. At 0.65 s the layer is still visible, at 0.75 s it is hidden.
    layer->runActionFadeOut(0.5f, 0.2f, true, 0, false);
    host.advance(0.65);
    EXPECT_TRUE(layer->isVisible());
    host.advance(0.1);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(sprite->getOpacity(), 0);
    EXPECT_EQ(deep->getOpacity(), 0);
    EXPECT_EQ(plain->getOpacity(), 0);
    // Depth 0: the children fade but are not hidden; a plain child follows the hide flag.
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_TRUE(inner->isVisible());
    EXPECT_TRUE(deep->isVisible());
    EXPECT_FALSE(plain->isVisible());
}

// The depth says how many levels of hidden children a fade-in may show: 0 just the layer, 1 its
// direct children as well, 2 also the sprite inside the inner layer.
TEST_F(ZKLayerTest, FadeInShowsHiddenChildrenOnlyWithinTheDepth) {
    for (int depth : {0, 1, 2}) {
        ZKLayer* layer = ZKLayer::create();
        ZKLayer* inner = ZKLayer::create();
        ZKSprite* deep = ZKSprite::create("y.png");
        ZKSprite* direct = ZKSprite::create("x.png");
        // An opacity other than 255 shows that the fade-in returns to the value the sprite had,
        // not to fully opaque.
        deep->setOpacity2(150);
        inner->addChild2(deep);
        layer->addChild2(inner);
        layer->addChild2(direct);
        scene->addChild(layer);
        // Hiding each node separately matters, because visibility is a node's own flag and a child
        // of a hidden layer would still report itself visible.
        for (Node* n : std::vector<Node*>{layer, inner, deep, direct}) n->setVisible(false);

        layer->runActionFadeIn(0.3f, 0, true, depth, false);
        host.advance(0.5);
        EXPECT_TRUE(layer->isVisible()) << depth;
        EXPECT_EQ(direct->isVisible(), depth >= 1) << depth;
        EXPECT_EQ(inner->isVisible(), depth >= 1) << depth;
        EXPECT_EQ(deep->isVisible(), depth >= 2) << depth;
        if (depth >= 2) {
            EXPECT_EQ(deep->getOpacity(), 150);
        }
        layer->removeFromParent();
    }
}

// The fade reaches the sprite two levels down but leaves the plain sprite at 255, unlike the
// fade-out above, which takes plain children along.
TEST_F(ZKLayerTest, FadeToReachesEveryZKBaseChild) {
    ZKLayer* layer = ZKLayer::create();
    ZKLayer* inner = ZKLayer::create();
    ZKSprite* deep = ZKSprite::create("y.png");
    Sprite* plain = Sprite::create("z.png");
    inner->addChild2(deep);
    layer->addChild2(inner);
    layer->addChild(plain);
    scene->addChild(layer);
    layer->runActionFadeTo(0.2f, 80, 0.1f, false);
    host.advance(0.5);
    EXPECT_EQ(deep->getOpacity(), 80);
    EXPECT_EQ(plain->getOpacity(), 255);
}

TEST_F(ZKLayerTest, CloneCopiesZKBaseChildrenAlwaysAndPlainSpritesOnRequest) {
    ZKLayer* layer = ZKLayer::create();
    // The size and the anchor setting differ from those of a new layer, so the copy can match them
    // only by copying.
    layer->setContentSize(Size(300, 200));
    layer->ignoreAnchorPointForPosition(false);
    layer->setOnClick(recorder.get(), zkFn(&Recorder::onClick));
    ZKSprite* sprite = ZKSprite::create("x.png");
    // The tags 41 to 43 identify the children in the copy, whose pointers are new.
    layer->addChild2(sprite, 4, 41);
    ZKSprite* lazy = ZKSprite::spriteWithoutLoad("y.png");
    layer->addChild2(lazy, 5, 42);
    Sprite* plain = Sprite::create("z.png");
    plain->setPosition(7, 8);
    plain->setScale(3);
    layer->addChild(plain, 6, 43);

    for (bool withChildren : {false, true}) {
        auto* copy = dynamic_cast<ZKLayer*>(layer->clone(true, withChildren));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getContentSize(), Size(300, 200));
        EXPECT_FALSE(copy->isIgnoreAnchorPointForPosition());
        EXPECT_TRUE(copy->isClickAble());
        // The two ZKBase sprites are copied either way; the plain one is the third child and comes
        // along only when asked for.
        ASSERT_EQ(copy->getChildrenCount(), withChildren ? 3u : 2u);
        auto* spriteCopy = dynamic_cast<ZKSprite*>(copy->getChildByTag(41));
        ASSERT_NE(spriteCopy, nullptr);
        EXPECT_EQ(spriteCopy->getZOrder(), 4);
        EXPECT_EQ(spriteCopy->getSpriteFileName(), "x.png");
        auto* lazyCopy = dynamic_cast<ZKSprite*>(copy->getChildByTag(42));
        ASSERT_NE(lazyCopy, nullptr);
        // A sprite whose picture was not loaded stays that way in the copy, so cloning does not
        // force the load.
        EXPECT_FALSE(lazyCopy->isSpriteLoaded());
        if (withChildren) {
            auto* plainCopy = dynamic_cast<Sprite*>(copy->getChildByTag(43));
            ASSERT_NE(plainCopy, nullptr);
            // Same pointer: the copied sprite shares the texture and makes no second one.
            EXPECT_EQ(plainCopy->getTexture(), plain->getTexture());
            EXPECT_EQ(plainCopy->getPosition(), Vec2(7, 8));
            EXPECT_FLOAT_EQ(plainCopy->getScale(), 3);
        }
    }
}

TEST_F(ZKLayerTest, TwoFingersPinchALayer) {
    ZKLayer* layer = ZKLayer::create();
    part(layer, Rect(100, 100, 200, 200));
    layer->setOnClick(recorder.get(), zkFn(&Recorder::onClick));
    layer->setPinchScale(true);
    scene->addChild(layer);
    host.touchDown(0, Vec2(150, 150));
    host.touchDown(1, Vec2(250, 150));
    // This move leaves the finger where it is, so the distance stays at 100 and adds nothing to
    // the scale.
    host.touchMove(1, Vec2(250, 150));
    host.touchMove(1, Vec2(350, 150));
    host.touchUp(1, Vec2(350, 150));
    host.touchUp(0, Vec2(150, 150));
    // The distance grows from 100 to 200. The gain of 100 is doubled and divided by the design
    // width of 768, giving about 1.26.
    EXPECT_NEAR(layer->getScale(), 1 + 2 * 100 / 768.0f, 1e-5);
    // The first finger went down and up on the same point, which alone would be a click, but a
    // pinch suppresses it.
    EXPECT_EQ(recorder->count("click"), 0u);
}

// ---- clipping

/// A clipped layer holding one colour over a large area, so that only its clip shows.
ZKLayer* clippedLayer(Color4B color, const Rect& clip, bool inParentSpace) {
    ZKLayer* layer = ZKLayer::create();
    LayerColor* fill = LayerColor::create(color, 3000, 3000);
    // The position now means the lower-left corner, so the fill spans -1500 to 1500 around the
    // layer's origin and covers the clip areas used below.
    fill->ignoreAnchorPointForPosition(true);
    fill->setPosition(-1500, -1500);
    layer->addChild(fill);
    layer->setClipArea(clip, inParentSpace);
    return layer;
}

/// 192 × 256 frames: the design at one quarter.
class ZKLayerClip : public testing_host::PictureTest {
protected:
    ZKLayerClip() : PictureTest(Size(192, 256)) {}
    testing_gl::HeadlessFrame screen;
};

TEST_F(ZKLayerClip, OwnSpaceClipFollowsTheLayerAndParentSpaceClipStaysPut) {
    // White lies behind both layers, so a white pixel means that the clip cut the colour away
    // there.
    scene->addChild(LayerColor::create({255, 255, 255, 255}));
    // Own space: (0, 0, 200, 120) scaled 1.5 at (100, 560) covers x 100..400, y 560..740.
    ZKLayer* follows = clippedLayer({0, 150, 70, 255}, Rect(0, 0, 200, 120), false);
    follows->setAnchorPoint(Vec2(0, 0));  // scaled about its lower-left corner
    follows->setPosition(100, 560);
    follows->setScale(1.5f);
    scene->addChild(follows);
    // Parent space: x 450..700, y 100..400 wherever the layer is.
    ZKLayer* fixed = clippedLayer({40, 70, 200, 255}, Rect(450, 100, 250, 300), true);
    fixed->setPosition(300, 0);
    scene->addChild(fixed);
    host.frame();

    RefPtr<Image> shot = screen.capture();
    EXPECT_TRUE(testing_gl::matchesGolden(*shot, "framework/nodes/golden/clipped_layers.png"));
    struct Probe {
        Vec2 design;
        Color4B color;
    };
    // Four design units make one pixel, and image rows count from the top, so y is flipped: (110,
    // 570) reads column 27, row 255 - 142 = 113.
    auto pixel = [&](const Vec2& p) { return shot->getPixel(int(p.x / 4), 255 - int(p.y / 4)); };
    const Color4B white(255, 255, 255, 255), green(0, 150, 70, 255), blue(40, 70, 200, 255);
    // The points lie 10 units inside or outside an edge of a clip, so an edge that is off by a few
    // pixels changes a colour.
    for (const Probe& p : std::vector<Probe>{{{110, 570}, green},
                                             {{390, 730}, green},
                                             {{90, 650}, white},
                                             {{410, 650}, white},
                                             {{250, 750}, white},
                                             {{460, 110}, blue},
                                             {{690, 390}, blue},
                                             {{440, 200}, white},
                                             {{600, 410}, white}})
        EXPECT_EQ(pixel(p.design), p.color) << p.design.x << ", " << p.design.y;
    // The scissor is in frame pixels, a quarter of the design values: 100, 560, 300 and 180 become
    // 25, 140, 75 and 45.
    EXPECT_EQ(follows->getScissorRect(), Rect(25, 140, 75, 45));

    // Both layers move, but only the first clip goes along: it now covers x 300 to 600, while the
    // blue area stays at 450 to 700.
    follows->setPosition(300, 560);
    fixed->setPosition(0, 0);
    host.frame();
    shot = screen.capture();
    EXPECT_EQ(pixel(Vec2(110, 570)), white);
    EXPECT_EQ(pixel(Vec2(310, 570)), green);
    EXPECT_EQ(pixel(Vec2(590, 730)), green);
    EXPECT_EQ(pixel(Vec2(460, 110)), blue);
    EXPECT_EQ(pixel(Vec2(690, 390)), blue);
    EXPECT_EQ(pixel(Vec2(440, 200)), white);
    // Scissoring is renderer state, so if it were left on after the frame, it would cut whatever
    // is drawn next.
    EXPECT_FALSE(Renderer::getInstance().isScissorEnabled());

    follows->setClipEnabled(false);
    host.frame();
    // Pixel (2, 2) is near the top-left corner, far outside the old clip, and the unclipped fill
    // now reaches it.
    EXPECT_EQ(screen.capture()->getPixel(2, 2), green);
}

/// A 2× device: 1536 × 2048 pixels.
class ZKLayerCapture : public testing_host::PictureTest {
protected:
    ZKLayerCapture() : PictureTest(Size(1536, 2048)) {}
    // The last screenshot is held statically, so it is released here. This body runs before the
    // frame member and the base class are destroyed.
    ~ZKLayerCapture() override { ZKUtils::releaseLastScreenShot(); }
    testing_gl::HeadlessFrame screen;
};

TEST_F(ZKLayerCapture, CaptureClipsWithTheRectangleOfTheLastFrameOnScreen) {
    scene->addChild(LayerColor::create({255, 255, 255, 255}));
    ZKLayer* layer = clippedLayer({220, 40, 40, 255}, Rect(0, 0, 300, 200), false);
    layer->setPosition(100, 100);
    scene->addChild(layer);
    host.frame();
    // The layer's clip (100, 100, 300, 200) doubled for the 2× frame.
    const Rect onScreen(200, 200, 600, 400);
    ASSERT_EQ(layer->getScissorRect(), onScreen);

    // Moved since the last frame: the capture still clips where the screen did.
    layer->setPosition(400, 600);
    // No frame has run since the move, so the stored scissor rectangle still belongs to the old
    // position, and the capture uses that one.
    ASSERT_NE(ZKUtils::captureScreen(scene, true), nullptr);
    Image* photo = ZKUtils::getLastScreenShotImage();
    ASSERT_NE(photo, nullptr);
    ASSERT_EQ(photo->getWidth(), 1536);
    ASSERT_EQ(photo->getHeight(), 2048);
    const Color4B red(220, 40, 40, 255), white(255, 255, 255, 255);
    auto at = [&](int x, int yFromBottom) { return photo->getPixel(x, 2047 - yFromBottom); };
    EXPECT_EQ(at(210, 210), red);
    EXPECT_EQ(at(790, 590), red);
    EXPECT_EQ(at(190, 300), white);
    EXPECT_EQ(at(500, 610), white);
    // This point is inside the clip at the new position, x 800 to 1400 and y 1200 to 1600. White
    // here proves that the capture did not work out a new rectangle.
    EXPECT_EQ(at(900, 1300), white);
    // Capturing leaves the stored rectangle untouched, so repeated captures between two frames
    // would clip alike.
    EXPECT_EQ(layer->getScissorRect(), onScreen);

    // The next frame on screen follows the layer again.
    host.frame();
    // Position (400, 600) doubled; the size is unchanged.
    EXPECT_EQ(layer->getScissorRect(), Rect(800, 1200, 600, 400));
}

}  // namespace
