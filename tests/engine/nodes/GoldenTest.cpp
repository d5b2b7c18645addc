// A few small pictures of whole frames, drawn headless at 96 x 128 (one eighth of the design).
#include <gtest/gtest.h>

#include <cmath>

#include "NodesFixture.h"
#include "engine/core/GLView.h"
#include "engine/core/LayerColor.h"
#include "engine/core/TransitionScene.h"
#include "engine/nodes/Scissor.h"
#include "engine/nodes/Sprite.h"

using namespace engine;

namespace {

/// A soft-edged disc of one colour, straight alpha, as pictures come from files.
RefPtr<Image> disc(int size, Color4B color) {
    RefPtr<Image> image = Image::make(size, size, nullptr, false);
    float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance is measured from the pixel's centre, and alpha falls from 1 to 0 over the
            // last pixel before the rim. At size 64, pixel (63, 32) is about 31.5 from the centre,
            // so it gets about half of the colour's alpha.
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            float a = std::clamp(r - d, 0.0f, 1.0f);
            image->setPixel(x, y, Color4B(color.r, color.g, color.b, uint8_t(a * color.a)));
        }
    return image;
}

/// Clips its subtree to a rectangle of its own space, as scroll lists do.
class ClippedNode : public Node {
public:
    Rect clip;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override {
        // Leaving before the scissor is enabled keeps enable and disable in pairs.
        if (!m_visible) return;
        // The clip has to go through the node's own transform as well as its parent's, or it would
        // not follow the node's position and scale.
        Rect world = (parentToWorld * nodeToParentTransform()).apply(clip);
        Scissor::enable(renderer, Scissor::pixelRect(world, *Director::getInstance().getOpenGLView()));
        // Node::visit gets the parent's transform, not the combined one, because it applies the
        // node's own transform itself.
        Node::visit(renderer, parentToWorld);
        Scissor::disable(renderer);
    }
};

// The scene starts with a layer of one colour, so the picture has a known background behind
// whatever a test adds.
Scene* filled(Color4B color) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(color));
    return scene;
}

}  // namespace

class Golden : public NodesTest {};

TEST_F(Golden, Sprites) {
    Texture2D* snow = TextureCache::getInstance().addImage(disc(64, {255, 255, 255, 255}).get(), "disc");
    Texture2D* berry = TextureCache::getInstance().addImage(disc(32, {200, 30, 60, 200}).get(), "berry");
    Scene* scene = filled({40, 80, 160, 255});
    Sprite* body = Sprite::createWithTexture(snow);
    body->setPosition(Vec2(384, 300));
    // 64 x 6 makes the body 384 points wide, or 48 pixels in the capture; the head below comes to
    // 256 points, or 32 pixels.
    body->setScale(6);
    scene->addChild(body);
    Sprite* head = Sprite::createWithTexture(snow);
    head->setPosition(Vec2(384, 640));
    head->setScale(4);
    head->setColor(Color3B(230, 240, 255));
    scene->addChild(head);
    for (int i = 0; i < 3; ++i) {
        Sprite* button = Sprite::createWithTexture(berry);
        // The centres are at y 220, 310 and 400, inside the body's span of 108 to 492, so the
        // buttons blend over the snow.
        button->setPosition(Vec2(384, 220 + 90.0f * i));
        // The top button's opacity multiplies with the picture's own alpha of 200, so it shows two
        // kinds of transparency at once.
        button->setOpacity(i == 2 ? 128 : 255);
        scene->addChild(button);
    }
    Sprite* hat = Sprite::createWithTexture(berry, Rect(0, 0, 32, 16));  // the upper half
    hat->setPosition(Vec2(384, 820));
    hat->setScaleX(8);
    hat->setScaleY(-4);  // mirrored: the flat side up
    hat->setRotation(10);
    scene->addChild(hat);
    show(scene);
    EXPECT_TRUE(testing_gl::matchesGolden(*screen.capture(), "engine/nodes/golden/sprites.png"));
}

TEST_F(Golden, ColourLayers) {
    Scene* scene = filled({250, 250, 250, 255});
    LayerGradient* sky = LayerGradient::create({20, 40, 120, 255}, {180, 220, 255, 255});
    sky->setContentSize(Size(768, 512));
    // The position now means the lower left corner, so the sky fills the upper half from y 512.
    sky->ignoreAnchorPointForPosition(true);
    sky->setPosition(Vec2(0, 512));
    scene->addChild(sky);
    // Covers the left half of the frame, over sky and ground alike, so the picture has the same
    // colours with and without the dimming.
    LayerColor* dim = LayerColor::create({0, 0, 0, 150}, 384, 1024);
    scene->addChild(dim);
    // Colour and alpha both change along the diagonal, from opaque red to fully transparent blue.
    LayerGradient* diagonal = LayerGradient::create({255, 0, 0, 255}, {0, 0, 255, 0}, Vec2(1, 1));
    diagonal->setContentSize(Size(256, 256));
    diagonal->setPosition(Vec2(256, 128));
    scene->addChild(diagonal);
    show(scene);
    EXPECT_TRUE(testing_gl::matchesGolden(*screen.capture(), "engine/nodes/golden/colour_layers.png"));
}

TEST_F(Golden, FadeMidway) {
    // The transition needs a running scene to fade out from.
    show(filled({200, 30, 30, 255}));
    Scene* to = filled({30, 30, 200, 255});
    host.director().replaceScene(TransitionFade::create(1.0f, to, Color3B(255, 255, 255)));
    host.advance(0.25);  // half-way into the first half: the old scene under a half-white veil
    EXPECT_TRUE(testing_gl::matchesGolden(*screen.capture(), "engine/nodes/golden/fade_quarter.png"));
    // The clock now stands at 0.75 of the one-second fade, 0.25 s past the point where the scenes
    // change over.
    host.advance(0.5);  // a quarter into the second half: the new scene showing through
    EXPECT_TRUE(testing_gl::matchesGolden(*screen.capture(), "engine/nodes/golden/fade_three_quarters.png"));
}

TEST_F(Golden, ClippedLayer) {
    Scene* scene = filled({255, 255, 255, 255});
    auto* clipped = new ClippedNode();
    clipped->autorelease();
    // Scaled by 1.5 from (200, 300), the clip reaches 200 + 600 = 800 and 300 + 450 = 750. The
    // right edge lies beyond the 768-point frame, so the scissor also meets the border of the
    // view.
    clipped->clip = Rect(0, 0, 400, 300);
    clipped->setPosition(Vec2(200, 300));
    clipped->setScale(1.5f);
    scene->addChild(clipped);
    LayerColor* big = LayerColor::create({0, 160, 80, 255}, 2000, 2000);
    big->ignoreAnchorPointForPosition(true);
    // In the clipped node's space the layer runs from -500 to 1500, well past the clip on each
    // side, so the edges in the picture are the clip's.
    big->setPosition(Vec2(-500, -500));
    clipped->addChild(big);
    show(scene);
    RefPtr<Image> shot = screen.capture();
    EXPECT_TRUE(testing_gl::matchesGolden(*shot, "engine/nodes/golden/clipped.png"));
    // Clip area (200, 300)-(800, 750) in design points is x 25..100, rows 128-94..128-37 at one eighth.
    EXPECT_EQ(shot->getPixel(30, 60), Color4B(0, 160, 80, 255));
    // Left of column 25 but still under the big layer, so this pixel would be green without the
    // clip; the next one does the same above row 34.
    EXPECT_EQ(shot->getPixel(20, 60), Color4B(255, 255, 255, 255));
    EXPECT_EQ(shot->getPixel(30, 30), Color4B(255, 255, 255, 255));
    // The scissor must be off after the frame, or later drawing would be cut too.
    EXPECT_FALSE(Renderer::getInstance().isScissorEnabled());
}
