// The drawing kit's gallery as the hosts show it: a stroke on the drawing page and its undo, a fill on
// the colouring page that stays inside its outline, the outlines drawn again by clear whatever the
// texture cache let go of, and the screen against its golden.
#include "scenes/CanvasGallery.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "framework/drawing/ZKCanvas.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/UiTest.h"

using namespace engine;

namespace {
class CanvasGalleryTest : public testing_host::UiTest {
protected:
    CanvasGalleryTest() : UiTest(Size(192, 256)) {
        Scene* shown = CanvasGallery::scene();
        EXPECT_NE(shown, nullptr);
        if (!shown) return;
        gallery = static_cast<CanvasGallery*>(shown->getChildren().front());
        host.director().replaceScene(shown);
        host.advance(0.1f);
    }

    /// A point of a canvas (from its bottom-left) in design points.
    static Vec2 onCanvas(float x, float y) {
        return Vec2(CanvasGallery::CANVAS_X + x, CanvasGallery::CANVAS_Y + y);
    }
    static Vec2 centre(const Rect& r) { return r.origin + Vec2(r.size.width / 2, r.size.height / 2); }

    /// The canvas pixel at (x, y) from its bottom-left.
    static Color4B pixel(ZKCanvas* canvas, int x, int y) {
        RefPtr<Image> image = canvas->getCanvasImageNew();
        return image->getPixel(x, image->getHeight() - 1 - y);
    }

    CanvasGallery* gallery = nullptr;
};

const Color4B WHITE(255, 255, 255, 255);
}  // namespace

TEST_F(CanvasGalleryTest, AStrokeDrawsInThePickedColourAndUndoTakesItBack) {
    ASSERT_NE(gallery, nullptr);
    ZKCanvas* canvas = gallery->getDrawingCanvas();
    host.tap(centre(CanvasGallery::swatchRect(4)));  // blue
    EXPECT_EQ(pixel(canvas, 200, 300), WHITE);
    host.drag(onCanvas(100, 300), onCanvas(300, 300));
    const Color4B drawn = pixel(canvas, 200, 300);
    EXPECT_GT(drawn.b, 150);
    EXPECT_LT(drawn.r, 100);
    host.tap(centre(CanvasGallery::buttonRect(2)));  // undo
    EXPECT_EQ(pixel(canvas, 200, 300), WHITE);
}

TEST_F(CanvasGalleryTest, ATapOnTheColouringPageFillsOneOutlinedArea) {
    ASSERT_NE(gallery, nullptr);
    host.tap(centre(CanvasGallery::buttonRect(4)));  // page
    ASSERT_TRUE(gallery->isColouring());
    ZKCanvas* canvas = gallery->getColouringCanvas();
    host.tap(centre(CanvasGallery::swatchRect(0)));  // red
    // The head's circle is centred 170 below the picture's top, x in the middle.
    const int midX = CanvasGallery::CANVAS_W / 2, headY = CanvasGallery::CANVAS_H - 170;
    host.tap(onCanvas(float(midX), float(headY)));
    const Color4B filled = pixel(canvas, midX, headY);
    EXPECT_GT(filled.r, 200);
    EXPECT_LT(filled.g, 80);
    EXPECT_EQ(pixel(canvas, midX + 60, headY + 40), filled);               // the same area
    EXPECT_EQ(pixel(canvas, midX, CanvasGallery::CANVAS_H - 420), WHITE);  // the body is another
    EXPECT_EQ(pixel(canvas, 30, 30), WHITE);                               // and so is the ground

    testing_gl::HeadlessFrame screen;
    host.frame();
    EXPECT_TRUE(testing_gl::matchesGolden(*screen.capture(), "scenes/golden/canvas-192x256.png"));
}

TEST_F(CanvasGalleryTest, ClearRedrawsTheColouringOutlinesAfterAMemoryWarning) {
    ASSERT_NE(gallery, nullptr);
    // What the device's memory warning does: every texture nothing else holds leaves the cache.
    TextureCache::getInstance().removeUnusedTextures();
    host.tap(centre(CanvasGallery::buttonRect(4)));  // page
    host.tap(centre(CanvasGallery::buttonRect(3)));  // clear
    ZKCanvas* canvas = gallery->getColouringCanvas();
    // The ground line, 575 below the picture's top, and the frame's edge.
    const Color4B line = pixel(canvas, 200, CanvasGallery::CANVAS_H - 1 - 575);
    EXPECT_LT(line.r + line.g + line.b, 60);
    EXPECT_LT(pixel(canvas, 1, 300).r, 30);
    EXPECT_EQ(pixel(canvas, 200, 300), WHITE);
}
