/*
 * Checks a photo preview: its layout, the flash before it, the touches it blocks and the ways it
 * closes. A layer is given its callback and buttons first, enters the scene, and then receives a
 * texture through show or a file name through snapShow. The layout tests work out positions from
 * the bounding boxes of the frame and the photo, while the touch tests place a recording box
 * behind the layer. A second suite runs on several window sizes and reads colours from the frame
 * picture itself, so that it tests the layout against the artwork and not against a formula.
 */
#include "uikit/PVSnapshotLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "framework/nodes/ZKSprite.h"
#include "tests/support/UiTest.h"

using namespace engine;

namespace {

/// On the 768 × 1024 window the frame picture (768 × 1024) is scaled 1 across, and a 300 × 400 photo
/// shows 0.8 × 768 = 614.4 points wide.
class PVSnapshotLayerTest : public testing_host::UiTest {
protected:
    PVSnapshotLayerTest() {
        picture("photo.png", 300, 400, {30, 140, 60, 255});
        picture("b100.png", 100, 100, {200, 60, 60, 255});
        // This name matches the "_" and "selected" that are passed to addButton along with
        // b100.png.
        picture("b100_selected.png", 100, 100, {60, 60, 200, 255});
    }

    // Adds the close button under its own tag and then share buttons tagged 200, 201 and so on.
    // The layer is returned outside the scene, so a test can still change scales or visibility
    // before it enters. The close button is not part of getButtons(), whose first entry is tag
    // 200.
    PVSnapshotLayer* layer(int buttons = 3) {
        PVSnapshotLayer* snapshot = PVSnapshotLayer::create();
        snapshot->setOnButtonClick(clicks.get(), objectFn(&testing_host::ClickLog::onClick));
        snapshot->addButton("button/snapshot/close.png", PVSnapshotLayer::CLOSE_TAG, 1, 0, 0, nullptr,
                            nullptr, -128);
        for (int i = 0; i < buttons; ++i)
            snapshot->addButton("b100.png", 200 + i, 1, 0, 0, "_", "selected", -128);
        return snapshot;
    }
    static Texture2D* photo() { return TextureCache::getInstance().addImage("photo.png"); }
    // Works on the box in world coordinates, so the point can be tapped even when the layer itself
    // is scaled.
    static Vec2 centre(Node* node) {
        Rect box = ZKUtils::calculateAABBInWorld(node);
        return Vec2(box.getMidX(), box.getMidY());
    }
};

}  // namespace

TEST_F(PVSnapshotLayerTest, PortraitLayoutSharesThePhotosWidthAmongTheButtons) {
    PVSnapshotLayer* snapshot = layer();
    scene->addChild(snapshot);
    host.frame();
    ASSERT_TRUE(snapshot->show(photo(), false));
    host.frame();
    const Rect f = snapshot->getFrame()->getBoundingBox();
    const Rect p = snapshot->getPhoto()->getBoundingBox();
    EXPECT_FLOAT_EQ(f.size.width, 768);
    // That makes 1024 − 15 = 1009 points.
    EXPECT_NEAR(f.size.height, 768.0f * 400 / 300 - 15, 1e-3);  // the photo's proportions, 15 shorter
    EXPECT_EQ(f.getMidX(), 384);
    EXPECT_NEAR(p.size.width, 614.4f, 1e-3);
    // The photo hangs below the frame's top by half of the width left over after taking off 16:
    // (768 − 16 − 614.4) / 2 = 68.8 points.
    EXPECT_NEAR(p.getMaxY(), f.getMaxY() - (768 - 16 - 614.4f) * 0.5f, 1e-3);

    ZKSprite* close = snapshot->getCloseButton();
    // With its anchor in the top right corner, the button's position is that corner, 5 points in
    // from the frame's right edge.
    EXPECT_EQ(close->getAnchorPoint(), Vec2(1, 1));
    EXPECT_EQ(close->getPosition(), Vec2(f.getMaxX() - 5, f.getMaxY()));

    const float rowY = p.getMinY() - (p.getMinY() - (f.getMinY() + f.size.height / 1024 * 34)) * 0.5f;
    // The three 100-point buttons leave 314.4 points, split into four equal gaps of 78.6. The
    // centres then fall 128.6, 307.2 and 485.8 points from the photo's left edge.
    const float gap = (614.4f - 300) / 4;
    const float centres[] = {gap + 50, 2 * gap + 150, 3 * gap + 250};
    for (size_t i = 0; i < 3; ++i) {
        ZKSprite* button = snapshot->getButtons()[i];
        EXPECT_NEAR(button->getPositionX() - p.getMinX(), centres[i], 1e-3) << i;
        EXPECT_NEAR(button->getPositionY(), rowY, 1e-3) << i;
        EXPECT_TRUE(button->isVisible() && button->isEnabled()) << i;
    }
    EXPECT_FLOAT_EQ(snapshot->getScale(), 1);
}

TEST_F(PVSnapshotLayerTest, OneButtonSitsAtThePhotosRightAndAnOversizedFrameShrinksTheLayer) {
    PVSnapshotLayer* snapshot = layer(1);
    snapshot->setScaleToWidth(1.5f);
    scene->addChild(snapshot);
    ASSERT_TRUE(snapshot->show(photo(), false));
    const Rect f = snapshot->getFrame()->getBoundingBox();
    const Rect p = snapshot->getPhoto()->getBoundingBox();
    EXPECT_FLOAT_EQ(f.size.width, 768 * 1.5f);
    // The frame is 1152 points wide, so the whole layer shrinks to two thirds to fit the 768-point
    // window.
    EXPECT_FLOAT_EQ(snapshot->getScale(), 768 / (768 * 1.5f));
    // A single button is not centred by the gap rule. Its centre is half its width, 50, plus a
    // margin of 20 in from the photo's right edge.
    EXPECT_FLOAT_EQ(snapshot->getButtons()[0]->getPositionX(), p.getMaxX() - 50 - 20);
    // Everything, buttons included, fits the window.
    for (Node* node :
         {static_cast<Node*>(snapshot->getFrame()), static_cast<Node*>(snapshot->getButtons()[0]),
          static_cast<Node*>(snapshot->getCloseButton())}) {
        // Measured in the world because the shrinking is on the layer: in the layer's own
        // coordinates the frame is still too wide.
        Rect world = ZKUtils::calculateAABBInWorld(node);
        EXPECT_GE(world.getMinX(), -0.01f);
        EXPECT_LE(world.getMaxX(), 768.01f);
    }
}

TEST_F(PVSnapshotLayerTest, TheFlashHoldsTheControlsBackForAboutHalfASecond) {
    PVSnapshotLayer* snapshot = layer();
    ZKSprite* behind = box(Vec2(384, 512), Size(768, 1024));
    // Touch, click and move are all recorded, so that neither the tap nor the drag below can get
    // through unnoticed.
    behind->setOnTouchAble(recorder.get(), zkFn(&testing_host::Recorder::onTouchAble));
    behind->setOnClick(recorder.get(), zkFn(&testing_host::Recorder::onClick));
    behind->setOnWillMoveTo(recorder.get(), zkFn(&testing_host::Recorder::onWillMoveTo));
    behind->setTouchPriority(-10);
    scene->addChild(behind);
    scene->addChild(snapshot);
    host.frame();
    ASSERT_TRUE(snapshot->show(photo(), true));
    Sprite* flash = snapshot->getFlash();
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->getZOrder(), PVSnapshotLayer::FLASH_Z_ORDER);
    EXPECT_FLOAT_EQ(flash->getScale(), 5);
    EXPECT_EQ(flash->getPosition(), Vec2(384, 512));
    EXPECT_TRUE(flash->isVisible());
    // The frame waits for the flash to end, although the layer already counts as shown and takes
    // touches.
    EXPECT_FALSE(snapshot->getFrame()->isVisible());

    ZKSprite* first = snapshot->getButtons()[0];
    // The buttons have their places while still hidden, so the same point can be tapped during the
    // flash and after it.
    const Vec2 at = centre(first);
    host.advance(0.1);
    EXPECT_LT(flash->getOpacity(), 255);
    host.tap(at);
    EXPECT_TRUE(clicks->senders.empty());  // nothing reacts during the flash
    // Nor does the scene behind: the preview is up from its first frame.
    host.tap(Vec2(100, 900));
    host.drag(Vec2(200, 300), Vec2(400, 300));
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_TRUE(recorder->moves.empty());
    // About 0.4 s after the show the flash is gone, and the tap that did nothing before now
    // reports the first button's tag.
    host.advance(0.3);
    EXPECT_FALSE(flash->isVisible());
    EXPECT_TRUE(first->isVisible());
    host.tap(at);
    EXPECT_EQ(clicks->tags(), std::vector<int>{200});
}

TEST_F(PVSnapshotLayerTest, AButtonHiddenBeforeEnteringStaysHidden) {
    PVSnapshotLayer* snapshot = layer();
    snapshot->getButtons()[1]->setVisible(false);
    scene->addChild(snapshot);
    host.frame();
    // Hiding and showing again must bring back only the buttons that were visible at the start.
    // The second round would catch a show that simply reveals them all. The hidden one is still
    // enabled, so its owner only has to make it visible.
    for (int round = 0; round < 2; ++round) {
        snapshot->show(photo(), false);
        EXPECT_TRUE(snapshot->getButtons()[0]->isVisible());
        EXPECT_FALSE(snapshot->getButtons()[1]->isVisible());
        EXPECT_TRUE(snapshot->getButtons()[1]->isEnabled());
        snapshot->hide(false);
    }
}

TEST_F(PVSnapshotLayerTest, TheCloseButtonHidesTheLayerAndStillTellsTheOwner) {
    PVSnapshotLayer* snapshot = layer();
    ZKSprite* behind = box(Vec2(384, 512), Size(768, 1024));
    behind->setOnClick(recorder.get(), zkFn(&testing_host::Recorder::onClick));
    behind->setTouchPriority(-10);
    scene->addChild(behind);
    scene->addChild(snapshot);
    host.frame();
    snapshot->show(photo(), false);
    host.tap(Vec2(384, 3));  // outside the frame, inside the window
    EXPECT_EQ(recorder->count("click"), 0u);

    // Taken before the tap, while the button is still in its shown place.
    const Vec2 at = centre(snapshot->getCloseButton());
    host.tap(at);
    EXPECT_FALSE(snapshot->isVisible());
    EXPECT_FALSE(snapshot->getCloseButton()->isEnabled());
    // The layer handles its close button itself, yet the callback gets the tag as well, so the
    // owner can react to the closing.
    EXPECT_EQ(clicks->tags(), std::vector<int>{PVSnapshotLayer::CLOSE_TAG});
    host.tap(Vec2(384, 3));
    EXPECT_EQ(recorder->count("click"), 1u);  // the scene takes touches again

    snapshot->show(photo(), false);
    // Closing from code with a notification looks the same to the owner as a tap on the close
    // button: the log gains a second close tag.
    snapshot->hide(true);
    EXPECT_EQ(clicks->tags(), (std::vector<int>{PVSnapshotLayer::CLOSE_TAG, PVSnapshotLayer::CLOSE_TAG}));
}

// Both ways in refuse a missing photo before anything changes: the layer stays hidden, and no
// flash is made although one was asked for. A later call with a real file still works.
TEST_F(PVSnapshotLayerTest, NoPhotoShowsNothing) {
    PVSnapshotLayer* snapshot = layer();
    scene->addChild(snapshot);
    host.frame();
    EXPECT_FALSE(snapshot->show(nullptr, true));
    EXPECT_FALSE(snapshot->snapShow("missing/photo.png", true));
    EXPECT_FALSE(snapshot->isVisible());
    EXPECT_EQ(snapshot->getFlash(), nullptr);
    EXPECT_TRUE(snapshot->snapShow("photo.png", false));
    EXPECT_TRUE(snapshot->isVisible());
}

namespace {

/// The preview with the game's own frame picture and share buttons, on the game's window shapes,
/// showing a capture of the whole window in device pixels.
class PVSnapshotPictureTest : public testing_host::UiTest, public ::testing::WithParamInterface<Size> {
protected:
    // The parameter is the window size, so the scene is built anew for each shape.
    PVSnapshotPictureTest() : UiTest(GetParam()) {}
};

}  // namespace

// The photo has the window's own proportions here, so a taller window gives a taller photo and the
// margins around it are tested on each shape.
TEST_P(PVSnapshotPictureTest, ThePhotoAndTheShareButtonsLieOnTheFramesMat) {
    const Size device = GetParam();
    picture("capture.png", static_cast<int>(device.width), static_cast<int>(device.height),
            {30, 140, 60, 255});
    // The buttons are scaled by the visible width relative to 768, so they take the same share of
    // the width on each window.
    const float s = Director::getInstance().getVisibleSize().width / 768;
    PVSnapshotLayer* snapshot = PVSnapshotLayer::create();
    snapshot->addButton("button/snapshot/close.png", PVSnapshotLayer::CLOSE_TAG, s, 0, 0, nullptr, nullptr,
                        -128);
    // All three buttons share one tag, which is enough here because the test reaches them through
    // getButtons() and never taps them.
    for (const char* share :
         {"button/snapshot/facebook.png", "button/snapshot/email.png", "button/snapshot/photos.png"})
        snapshot->addButton(share, 104, 0.8f * s, 0, 0, "_", "selected", -128);
    scene->addChild(snapshot);
    host.frame();
    ASSERT_TRUE(snapshot->show(TextureCache::getInstance().addImage("capture.png"), false));

    // Loaded as an image rather than a texture, because the test reads single pixels from it.
    RefPtr<Image> frame =
        Image::load(FileUtils::getInstance().fullPathForFilename(PVSnapshotLayer::FRAME_FILE));
    ASSERT_TRUE(frame);
    const Rect f = snapshot->getFrame()->getBoundingBox();
    // The frame picture's colour under a point of the layer: the mat is cream, the border blue.
    auto onMat = [&](const Vec2& at) {
        // Turns a point into its share of the frame's width and height and then into a pixel. Rows
        // are counted down from the top while the layer's y runs up, hence the distance from
        // getMaxY(). The point must lie inside the frame, since on its right edge x would already
        // equal the width, one past the last column.
        const int x = static_cast<int>((at.x - f.getMinX()) / f.size.width * frame->getWidth());
        const int y = static_cast<int>((f.getMaxY() - at.y) / f.size.height * frame->getHeight());
        const Color4B c = frame->getPixel(x, y);
        // The limit on blue from above keeps out plain white, which would pass the other three
        // tests.
        return c.r > 220 && c.g > 210 && c.b > 180 && c.b < 245;
    };
    // A ring just outside a box: its corners and the middles of its sides.
    auto ring = [](const Rect& box, float out) {
        const float l = box.getMinX() - out, r = box.getMaxX() + out, b = box.getMinY() - out,
                    t = box.getMaxY() + out;
        return std::vector<Vec2>{{l, b},
                                 {l, t},
                                 {r, b},
                                 {r, t},
                                 {box.getMidX(), b},
                                 {box.getMidX(), t},
                                 {l, box.getMidY()},
                                 {r, box.getMidY()}};
    };
    // Eight points lie 5 outside the photo. If it reached over the border on one side, a point
    // there would read a colour that is not the mat's.
    for (const Vec2& at : ring(snapshot->getPhoto()->getBoundingBox(), 5))
        EXPECT_TRUE(onMat(at)) << "around the photo at " << at.x << "," << at.y;
    for (ZKSprite* button : snapshot->getButtons()) {
        const Rect b = button->getBoundingBox();
        // Only the bottom and the two sides are sampled, 3 points out, because above the row lies
        // the photo and not the border.
        for (const Vec2& at : {Vec2(b.getMidX(), b.getMinY() - 3), Vec2(b.getMinX() - 3, b.getMidY()),
                               Vec2(b.getMaxX() + 3, b.getMidY())})
            EXPECT_TRUE(onMat(at)) << "around a button at " << at.x << "," << at.y;
    }
}

// The two shapes differ in proportion, 3 to 4 against 9 to 16, so a layout that suits only one of
// them fails.
INSTANTIATE_TEST_SUITE_P(WindowShapes, PVSnapshotPictureTest,
                         ::testing::Values(Size(768, 1024), Size(1080, 1920)),
                         [](const ::testing::TestParamInfo<Size>& shape) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names. The casts to int drop the decimal point that to_string would
                             // write for a float, giving names such as 768x1024.
                             return std::to_string(static_cast<int>(shape.param.width)) + "x" +
                                    std::to_string(static_cast<int>(shape.param.height));
                         });
