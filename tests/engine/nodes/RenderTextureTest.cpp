/*
 * Draws nodes into off-screen textures and checks the result pixel by pixel, both in images read
 * back and on the captured screen. The usual path is create, begin or beginWithClear, drawNode,
 * end and then readImage. In the default bottom-up layout, a point at height y is row y in texture
 * order and row height - 1 - y in an upright image. Screen checks add the texture or a plain
 * sprite to a scene, show it and capture it, with 768 x 1024 design points shrunk to 96 x 128
 * pixels.
 */
#include "engine/nodes/RenderTexture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "NodesFixture.h"
#include "engine/core/LayerColor.h"
#include "engine/nodes/Sprite.h"

using namespace engine;

namespace {
const Color4B RED{255, 0, 0, 255};
const Color4B NONE{0, 0, 0, 0};
}  // namespace

class RenderTextureTest : public NodesTest {};

// The box should cover x 10 to 13 and y 5 to 6. If the parent's transform were applied, its corner
// would land at 300 + 3 * 10 = 330, far outside the 64 x 32 texture, and the RED checks would
// fail.
TEST_F(RenderTextureTest, OnePointIsOnePixelAndOnlyTheNodesOwnTransformApplies) {
    RenderTexture* rt = RenderTexture::create(64, 32);
    ASSERT_TRUE(rt);
    EXPECT_EQ(rt->getContentSize(), Size(64, 32));
    // The layer sits in a moved and scaled parent; drawn into the texture it keeps only its own place.
    Node* parent = Node::create();
    parent->setPosition(Vec2(300, 300));
    parent->setScale(3);
    LayerColor* box = LayerColor::create(RED, 4, 2);
    box->setPosition(Vec2(10, 5));
    parent->addChild(box);
    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(box);
    rt->end();

    RefPtr<Image> upright = rt->readImage(true);
    RefPtr<Image> textureOrder = rt->readImage(false);
    ASSERT_TRUE(upright && textureOrder);
    EXPECT_TRUE(upright->isPremultiplied());
    EXPECT_EQ(upright->getWidth(), 64);
    // Upright: top row first, so point y = 5 is row 32 - 1 - 5.
    EXPECT_EQ(upright->getPixel(10, 26), RED);
    // The far corner of the box: x = 10 + 4 - 1 = 13, and y = 6 is row 32 - 1 - 6 = 25. The three
    // NONE checks that follow step one pixel past the right, top and bottom edges.
    EXPECT_EQ(upright->getPixel(13, 25), RED);
    EXPECT_EQ(upright->getPixel(14, 26), NONE);
    EXPECT_EQ(upright->getPixel(10, 24), NONE);
    EXPECT_EQ(upright->getPixel(10, 27), NONE);
    // Texture order: row 0 is the bottom.
    EXPECT_EQ(textureOrder->getPixel(10, 5), RED);
    EXPECT_EQ(textureOrder->getPixel(13, 6), RED);
    EXPECT_EQ(textureOrder->getPixel(10, 7), NONE);
}

// begin swaps out three pieces of renderer state: the bound framebuffer, the view and the scissor.
// end has to put them back, or whatever is drawn next goes to the wrong target or is cut in the
// wrong place.
TEST_F(RenderTextureTest, EndRestoresTheFrameViewAndScissor) {
    Renderer& r = Renderer::getInstance();
    r.setView(Rect(-10, 0, 200, 100), Rect(0, 0, 768, 1024));
    r.enableScissor(1, 2, 3, 4);
    GLint before = 0;
    // Read rather than assumed to be 0, so the comparison holds whatever framebuffer was bound
    // before begin.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    RenderTexture* rt = RenderTexture::create(16, 16);
    rt->begin();
    EXPECT_TRUE(rt->isOpen());
    // Left on, the outer scissor would cut everything drawn into the texture down to a 3 x 4 box.
    EXPECT_FALSE(r.isScissorEnabled());
    EXPECT_EQ(r.getView().design, Rect(0, 0, 16, 16));
    rt->end();
    GLint after = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(r.getView().viewport, Rect(-10, 0, 200, 100));
    EXPECT_TRUE(r.isScissorEnabled());
    // The box is kept as x, y, width, height, so index 2 is the width of 3 set above.
    EXPECT_EQ(r.getScissorRect()[2], 3);
    r.disableScissor();
    rt->end();  // not open: nothing happens
    EXPECT_FALSE(rt->isOpen());
}

TEST_F(RenderTextureTest, ClearWorksOpenOrClosedAndContentIsPremultiplied) {
    RenderTexture* rt = RenderTexture::create(8, 8);
    EXPECT_EQ(rt->readImage()->getPixel(3, 3), NONE);  // a new render texture starts transparent
    // No begin comes before this clear, yet the next readImage already sees blue, so a clear on a
    // closed texture takes effect at once.
    rt->clear(0, 0, 1, 1);
    EXPECT_EQ(rt->readImage()->getPixel(3, 3), Color4B(0, 0, 255, 255));
    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(LayerColor::create(Color4B(255, 255, 255, 128), 8, 8));
    rt->end();
    Color4B p = rt->readImage()->getPixel(0, 0);
    // White at alpha 128 over nothing gives 255 * 128 / 255 = 128 in red as well as in alpha;
    // unpremultiplied content would read 255 in red. The tolerance of 1 allows for rounding in the
    // blend.
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_NEAR(p.a, 128, 1);
}

TEST_F(RenderTextureTest, ItsOwnSpriteShowsItUprightAPlainSpriteUpsideDown) {
    RefPtr<RenderTexture> rt = RenderTexture::create(768, 1024);  // outlives its removal from the scene
    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(LayerColor::create(RED, 768, 512));  // the lower half
    rt->end();
    ASSERT_TRUE(rt->getSprite());
    // Row 0 of the texture is the bottom of the drawing, while a sprite puts the first row at its
    // top, so the built-in sprite is mirrored vertically to make up for it.
    EXPECT_EQ(rt->getSprite()->getScaleY(), -1);

    Scene* scene = Scene::create();
    rt->setPosition(Vec2(384, 512));
    scene->addChild(rt.get());
    show(scene);
    RefPtr<Image> shot = screen.capture();  // 96 x 128, one eighth of the design
    // The red half, design y 0 to 511, fills capture rows 64 to 127, since captures count from the
    // top. Row 120 is therefore red and row 8 shows the black background.
    EXPECT_EQ(shot->getPixel(48, 120), RED);
    EXPECT_EQ(shot->getPixel(48, 8), Color4B(0, 0, 0, 255));

    rt->removeFromParent();
    Sprite* plain = Sprite::createWithTexture(rt->getTexture());
    plain->setPosition(Vec2(384, 512));
    scene->addChild(plain);
    // The scene has changed since the last capture, so another frame must be drawn before the
    // screen shows the plain sprite.
    host.frame();
    shot = screen.capture();
    EXPECT_EQ(shot->getPixel(48, 8), RED);
    EXPECT_EQ(shot->getPixel(48, 120), Color4B(0, 0, 0, 255));
}

// Upside down, the texture holds the picture top row first: a plain sprite shows it upright, it reads
// back upright as it is, and a scissor given in upright pixels still cuts the same region.
TEST_F(RenderTextureTest, UpsideDownHoldsThePictureInImageRowOrder) {
    for (bool upsideDown : {false, true}) {
        SCOPED_TRACE(upsideDown ? "upside down" : "bottom-up");
        RefPtr<RenderTexture> rt = RenderTexture::create(64, 32);
        rt->setUpsideDown(upsideDown);
        EXPECT_EQ(rt->getSprite()->getScaleY(), upsideDown ? 1 : -1);
        rt->begin();
        rt->drawNode(LayerColor::create(RED, 64, 8));         // the bottom quarter
        // The box counts y from the bottom, so 24 to 31 is upright rows 0 to 7. The blue layer
        // covers the whole texture but survives only there and only for x below 16, which is why
        // (5, 2) is blue and (20, 2) stays empty.
        Renderer::getInstance().enableScissor(0, 24, 16, 8);  // the top-left corner, upright pixels
        rt->drawNode(LayerColor::create(Color4B(0, 0, 255, 255), 64, 32));
        Renderer::getInstance().disableScissor();
        rt->end();

        RefPtr<Image> upright = rt->readImage(true);
        EXPECT_EQ(upright->getPixel(5, 30), RED);
        EXPECT_EQ(upright->getPixel(5, 20), NONE);
        EXPECT_EQ(upright->getPixel(5, 2), Color4B(0, 0, 255, 255));
        EXPECT_EQ(upright->getPixel(20, 2), NONE);
        RefPtr<Image> textureOrder = rt->readImage(false);
        // The red quarter is texture rows 0 to 7 when stored bottom-up and rows 24 to 31 when
        // stored upside down.
        EXPECT_EQ(textureOrder->getPixel(5, upsideDown ? 30 : 1), RED);

        Scene* scene = Scene::create();
        Sprite* plain = Sprite::createWithTexture(rt->getTexture());
        plain->setScale(12);  // 768 x 384 points, the lower part of the screen
        plain->setPosition(Vec2(384, 192));
        scene->addChild(plain);
        show(scene);
        RefPtr<Image> shot = screen.capture();  // 96 x 128, one eighth of the design
        // The sprite fills capture rows 80 to 127. Its red quarter is 12 rows high: 116 to 127
        // when shown upright, 80 to 91 when shown upside down, so rows 126 and 83 each fall inside
        // one of the two bands. Column 48 is texture x = 48 * 8 / 12 = 32, clear of the blue
        // corner.
        Color4B bottom = shot->getPixel(48, 126), top = shot->getPixel(48, 83);
        EXPECT_EQ(upsideDown ? bottom : top, RED);
        EXPECT_EQ(upsideDown ? top : bottom, Color4B(0, 0, 0, 255));
    }
}

TEST_F(RenderTextureTest, RenderTextureDrawsIntoAnotherOne) {
    RenderTexture* inner = RenderTexture::create(4, 4);
    inner->clear(1, 0, 0, 1);
    RenderTexture* outer = RenderTexture::create(16, 16);
    // Centred on (8, 8), the 4 x 4 texture covers 6 to 9 on both axes, so 5 and 10 are the first
    // empty pixels on either side.
    inner->setPosition(Vec2(8, 8));
    outer->beginWithClear(0, 0, 0, 0);
    outer->drawNode(inner);
    outer->end();
    RefPtr<Image> image = outer->readImage(false);
    EXPECT_EQ(image->getPixel(6, 6), RED);
    EXPECT_EQ(image->getPixel(9, 9), RED);
    EXPECT_EQ(image->getPixel(5, 5), NONE);
    EXPECT_EQ(image->getPixel(10, 10), NONE);
}

TEST_F(RenderTextureTest, SavesToExactlyThePathGiven) {
    RenderTexture* rt = RenderTexture::create(6, 4);
    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(LayerColor::create(RED, 6, 1));  // bottom row
    rt->end();
    std::string folder = std::string(FROSTBUD_BINARY_DIR) + "/render-texture-save";
    // The file count at the end would include leftovers of an earlier run, so the folder has to
    // start out empty.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(rt->saveToFile(folder + "/shot_2.png"));
    ASSERT_TRUE(rt->saveToFile(folder + "/shot.JPG"));
    // Saving does not create the missing subfolder; it reports false.
    EXPECT_FALSE(rt->saveToFile(folder + "/missing/shot.png"));
    RefPtr<Image> back = Image::load(folder + "/shot_2.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getPixel(0, 3), RED);  // upright: the bottom row is the last
    EXPECT_EQ(back->getPixel(0, 0), NONE);
    EXPECT_TRUE(Image::load(folder + "/shot.JPG"));
    size_t files = 0;
    for (auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++files;
    }
    // Exactly two entries show that the digits in one name and the upper-case extension of the
    // other led to no extra or renamed file, and that the failed save left nothing here.
    EXPECT_EQ(files, 2u);
}

TEST_F(RenderTextureTest, ImpossibleSizesGiveNull) {
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(10, -1), nullptr);
    // 1 << 20 is 1048576 pixels, far wider than GPUs accept for a texture. The failure has to come
    // back as null, like the zero and negative sizes.
    EXPECT_EQ(RenderTexture::create(1 << 20, 4), nullptr);
}
