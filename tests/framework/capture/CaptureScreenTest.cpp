/*
 * Checks the screenshot functions by drawing a known stage and comparing the photo with the screen
 * or with computed pixels. A capture leaves an image and a cached texture behind as the last
 * screenshot, and the tests follow that shared state as it is replaced, kept after a failure,
 * released or rebuilt. The captured node must come back with its scale, position and anchor
 * unchanged. The parameterized tests run on two frame shapes, one of which crops the design's
 * sides.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "framework/nodes/ZKLayer.h"
#include "tests/framework/capture/CaptureFixture.h"

using namespace engine;
using capture_test::CaptureTest;

namespace {

/// Pixels whose channels differ from the other image's by more than `tolerance`.
int differingPixels(const Image& a, const Image& b, int tolerance) {
    // The loops use the first image's size, so the second must be at least as large; callers
    // compare the sizes first. A pixel counts once however many channels differ, and a difference
    // equal to the tolerance still passes.
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) {
            Color4B p = a.getPixel(x, y), q = b.getPixel(x, y);
            if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance ||
                std::abs(p.b - q.b) > tolerance || std::abs(p.a - q.a) > tolerance)
                ++count;
        }
    return count;
}

/// A scene of a layer that is moved, scaled and given an anchor: an opaque backdrop over the whole
/// design area and a gradient picture near the lower-left corner of the visible area.
struct Stage {
    // These are plain pointers that own nothing; makeStage joins the layer to the scene, and the
    // tests use them while that tree lives.
    Scene* scene = Scene::create();
    Node* layer = Node::create();
    Sprite* picture = nullptr;
};

Stage makeStage(Texture2D* texture) {
    Stage stage;
    // With a transform far from the identity, a capture that failed to restore it would show in
    // the later checks.
    stage.layer->setPosition(Vec2(40, 24));
    stage.layer->setScale(0.75f);
    stage.layer->setAnchorPoint(Vec2(0.25f, 0.5f));  // a plain node has no size: the anchor moves nothing
    // At the layer's scale of 0.75 it still measures 1500 points a side, enough to cover the 768 ×
    // 1024 design.
    LayerColor* backdrop = LayerColor::create(Color4B(30, 60, 200, 255), 2000, 2000);
    backdrop->setPosition(Vec2(-200, -200));
    stage.layer->addChild(backdrop, -1);
    stage.picture = Sprite::createWithTexture(texture);
    stage.picture->setAnchorPoint(Vec2(0, 0));
    // Measured from the visible origin, so the picture is in sight on a cropped frame too. At 1080
    // × 1920 the visible width is 1080 / 1.875 = 576, the origin's x is (768 − 576) / 2 = 96, and
    // the picture starts at 116.
    stage.picture->setPosition(Vec2(Director::getInstance().getVisibleOrigin().x + 20, 30));
    stage.layer->addChild(stage.picture);
    // A clipped layer: during a capture it keeps the scissor rectangle of the last frame on screen.
    ZKLayer* clipped = ZKLayer::create();
    clipped->setClipArea(Rect(Director::getInstance().getVisibleOrigin().x + 200, 300, 120, 90), false);
    Sprite* big = Sprite::createWithTexture(texture);
    // A 64 × 48 texture grows to 384 × 288, well beyond the 120 × 90 clip area, so a lost or
    // misplaced clip changes the pixels.
    big->setScale(6);
    big->setPosition(Vec2(Director::getInstance().getVisibleOrigin().x + 260, 340));
    clipped->addChild(big);
    stage.layer->addChild(clipped);
    stage.scene->addChild(stage.layer);
    return stage;
}

}  // namespace

class CaptureOnFrame : public CaptureTest, public ::testing::WithParamInterface<Size> {
protected:
    // gtest sets the parameter before it builds the fixture, so the frame size can already be
    // passed to the base here.
    CaptureOnFrame() : CaptureTest(GetParam()) {}
};

// In device pixels the photo of the visible area is the screen itself, whatever part of the design
// area the device crops away.
TEST_P(CaptureOnFrame, DevicePixelsGiveTheScreenAndLeaveTheLayerUnchanged) {
    Texture2D* texture = TextureCache::getInstance().addImage(gradient(64, 48).get(), "gradient");
    Stage stage = makeStage(texture);
    world.host.director().runWithScene(stage.scene);
    world.host.frame();
    // Taken before the photo, so the reference holds what the ordinary frame drew and nothing of
    // the capture.
    RefPtr<Image> onScreen = screen.capture();

    // A default Rect asks for the whole visible area, and true asks for device pixels.
    Texture2D* photo = ZKUtils::captureScreen(stage.scene, Rect(), true);
    ASSERT_NE(photo, nullptr);
    Image* image = ZKUtils::getLastScreenShotImage();
    ASSERT_NE(image, nullptr);
    const Size frame = GetParam();
    EXPECT_EQ(image->getWidth(), static_cast<int>(frame.width));
    EXPECT_EQ(image->getHeight(), static_cast<int>(frame.height));
    EXPECT_EQ(photo->getPixelsWide(), image->getWidth());
    EXPECT_EQ(TextureCache::getInstance().textureForKey("_K_ZK_SC"), photo);
    EXPECT_EQ(ZKUtils::getLastScreenShotTexture(), photo);
    // Each channel may be off by 2 for rounding, but not one pixel may differ by more.
    EXPECT_LE(differingPixels(*image, *onScreen, 2), 0);

    EXPECT_EQ(stage.scene->getScaleX(), 1.0f);
    EXPECT_EQ(stage.scene->getScaleY(), 1.0f);
    EXPECT_EQ(stage.scene->getPosition(), Vec2(0, 0));
    // The capturing flag must be down again once the call returns.
    EXPECT_FALSE(ZKUtils::isCaptureScreen());

    // The layer alone, with its own odd scale, position and anchor, keeps them exactly.
    ASSERT_NE(ZKUtils::captureScreen(stage.layer, true), nullptr);
    EXPECT_EQ(stage.layer->getScaleX(), 0.75f);
    EXPECT_EQ(stage.layer->getScaleY(), 0.75f);
    EXPECT_EQ(stage.layer->getPosition(), Vec2(40, 24));
    EXPECT_EQ(stage.layer->getAnchorPoint(), Vec2(0.25f, 0.5f));
    EXPECT_EQ(ZKUtils::getLastScreenShotImage()->getWidth(), static_cast<int>(frame.width));
}

TEST_P(CaptureOnFrame, DesignPixelsGiveOnePixelPerPoint) {
    RefPtr<Image> red = Image::make(10, 10, nullptr, false);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) red->setPixel(x, y, Color4B(255, 0, 0, 255));
    Stage stage = makeStage(TextureCache::getInstance().addImage(red.get(), "red"));
    // Without scale or offset on the layer, one point of the picture is exactly one photo pixel.
    stage.layer->setScale(1);
    stage.layer->setPosition(Vec2(0, 0));

    ASSERT_NE(ZKUtils::captureScreen(stage.layer, false), nullptr);
    Image* image = ZKUtils::getLastScreenShotImage();
    const Size visible = Director::getInstance().getVisibleSize();
    ASSERT_EQ(image->getWidth(), static_cast<int>(visible.width));
    ASSERT_EQ(image->getHeight(), static_cast<int>(visible.height));
    // The picture spans visible x 20..29 and y 30..39, rows counted from the top of the photo.
    const int top = image->getHeight() - 40;
    // Two opposite corners must be red and their neighbours just outside backdrop, which pins the
    // picture's edges to the pixel.
    EXPECT_EQ(image->getPixel(20, top), Color4B(255, 0, 0, 255));
    EXPECT_EQ(image->getPixel(29, top + 9), Color4B(255, 0, 0, 255));
    EXPECT_EQ(image->getPixel(30, top + 9), Color4B(30, 60, 200, 255));
    EXPECT_EQ(image->getPixel(19, top), Color4B(30, 60, 200, 255));
    EXPECT_EQ(image->getPixel(20, top + 10), Color4B(30, 60, 200, 255));
}

INSTANTIATE_TEST_SUITE_P(Frames, CaptureOnFrame,
                         ::testing::Values(Size(1536, 2048),  // 2×, nothing cropped
                                           Size(1080, 1920)   // 1.875×, the design's sides cropped
                                           ));

TEST_F(CaptureTest, ARectangleCapturesOnlyThatArea) {
    Stage stage = makeStage(TextureCache::getInstance().addImage(gradient(64, 48).get(), "gradient"));
    stage.layer->setScale(1);
    stage.layer->setPosition(Vec2(0, 0));
    // The area starts at (10, 20), so the picture at (20, 30) lands 10 pixels in from the photo's
    // left and bottom edges.
    ASSERT_NE(ZKUtils::captureScreen(stage.layer, Rect(10, 20, 100, 50), false), nullptr);
    Image* image = ZKUtils::getLastScreenShotImage();
    ASSERT_EQ(image->getWidth(), 100);
    ASSERT_EQ(image->getHeight(), 50);
    // The picture's lower-left pixel (design 20, 30) is photo pixel (10, 10) from the bottom.
    Color4B corner = image->getPixel(10, 50 - 1 - 10);
    // Image rows count from the top, so the lower-left pixel of a picture 48 high is in row 47. It
    // is compared exactly, as nothing is scaled.
    Color4B expected = gradient(64, 48)->getPixel(0, 47);
    EXPECT_EQ(corner, expected);
}

TEST_F(CaptureTest, AnAreaThatCannotBePicturedKeepsTheLastScreenShot) {
    Stage stage = makeStage(TextureCache::getInstance().addImage(gradient(8, 8).get(), "gradient"));
    ASSERT_NE(ZKUtils::captureScreen(stage.layer, false), nullptr);
    Image* before = ZKUtils::getLastScreenShotImage();
    // Clears what the setup logged, so the count of 3 below is one line for each refused area.
    world.host.clearLog();
    // No height, a negative width, and a width too large to picture. After each one the earlier
    // image must be the same object and the layer's transform untouched.
    for (const Rect& rect : {Rect(0, 0, 100, 0), Rect(0, 0, -5, 10), Rect(0, 0, 100000, 10)}) {
        EXPECT_EQ(ZKUtils::captureScreen(stage.layer, rect, false), nullptr) << rect.size.width;
        EXPECT_EQ(ZKUtils::getLastScreenShotImage(), before);
        EXPECT_EQ(stage.layer->getPosition(), Vec2(40, 24));
        EXPECT_EQ(stage.layer->getScaleX(), 0.75f);
    }
    EXPECT_EQ(world.host.countLog("captureScreen", "ZKUtils"), 3u);
    // Comes after the log count, so this test says nothing about whether a null node is logged.
    EXPECT_EQ(ZKUtils::captureScreen(nullptr, true), nullptr);
    EXPECT_EQ(ZKUtils::getLastScreenShotImage(), before);
}

TEST_F(CaptureTest, AFileReplacesTheCaptureAndReleaseForgetsBoth) {
    std::string file = world.temp / "photo.png";
    ASSERT_TRUE(gradient(12, 9)->save(file));
    Stage stage = makeStage(TextureCache::getInstance().addImage(gradient(8, 8).get(), "gradient"));
    ASSERT_NE(ZKUtils::captureScreen(stage.layer, false), nullptr);
    TextureCache& cache = TextureCache::getInstance();

    Texture2D* fromFile = ZKUtils::captureScreenFromFile(file.c_str());
    ASSERT_NE(fromFile, nullptr);
    // A photo from a file has a texture but no kept image, and the earlier capture leaves the
    // cache, so the two cannot be mixed up.
    EXPECT_EQ(ZKUtils::getLastScreenShotImage(), nullptr);
    EXPECT_EQ(cache.textureForKey("_K_ZK_SC"), nullptr);
    EXPECT_EQ(ZKUtils::getLastScreenShotTexture(), fromFile);
    EXPECT_EQ(cache.textureForKey(file), fromFile);

    // Release also takes the file's texture out of the cache, where it was stored under its path.
    ZKUtils::releaseLastScreenShot();
    EXPECT_EQ(cache.textureForKey(file), nullptr);
    EXPECT_EQ(ZKUtils::getLastScreenShotTexture(), nullptr);
    EXPECT_FALSE(ZKUtils::saveLastScreenShot(world.temp / "nothing.png", false, false));

    // A file that cannot be shown leaves nothing to show or save.
    EXPECT_EQ(ZKUtils::captureScreenFromFile((world.temp / "missing.png").c_str()), nullptr);
    EXPECT_EQ(ZKUtils::getLastScreenShotTexture(), nullptr);
    EXPECT_FALSE(ZKUtils::saveLastScreenShot(world.temp / "nothing.png", false, false));
}

TEST_F(CaptureTest, ARenderTextureBecomesTheLastScreenShotUpright) {
    RenderTexture* rt = RenderTexture::create(4, 2);
    ASSERT_NE(rt, nullptr);
    // Covers the lower of the two rows, so the cleared red remains in the upper one and a flipped
    // copy would swap the colours.
    LayerColor* bottom = LayerColor::create(Color4B(0, 255, 0, 255), 4, 1);
    rt->beginWithClear(1, 0, 0, 1);
    rt->drawNode(bottom);
    rt->end();
    Texture2D* texture = ZKUtils::captureScreenFromRender(rt);
    ASSERT_NE(texture, nullptr);
    Image* image = ZKUtils::getLastScreenShotImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getPixel(0, 0), Color4B(255, 0, 0, 255));  // top row first
    EXPECT_EQ(image->getPixel(0, 1), Color4B(0, 255, 0, 255));
    // A null render texture is refused without losing the screenshot already held.
    EXPECT_EQ(ZKUtils::captureScreenFromRender(nullptr), nullptr);
    EXPECT_EQ(ZKUtils::getLastScreenShotImage(), image);
}

// A memory warning drops textures nobody holds; the kept image gives the photo's texture again.
TEST_F(CaptureTest, TheTextureComesBackAfterTheCacheDroppedIt) {
    Stage stage = makeStage(TextureCache::getInstance().addImage(gradient(8, 8).get(), "gradient"));
    ASSERT_NE(ZKUtils::captureScreen(stage.layer, false), nullptr);
    // References still waiting in the pool would make the texture count as used and keep it in the
    // cache.
    AutoreleasePool::getInstance().drain();  // warnings are handled between frames
    TextureCache::getInstance().removeUnusedTextures();
    EXPECT_EQ(TextureCache::getInstance().textureForKey("_K_ZK_SC"), nullptr);
    // The cache no longer has the texture, so it has to be made anew from the kept image; 768 is
    // the visible width in design pixels.
    Texture2D* again = ZKUtils::getLastScreenShotTexture();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getPixelsWide(), 768);
}
