#include "uikit/PVSnapshotLayer.h"

#include <gtest/gtest.h>

#include "engine/render/TextureCache.h"
#include "framework/nodes/ZKSprite.h"
#include "tests/uikit/UikitTestSupport.h"

using namespace engine;

namespace {

/// On the 768 × 1024 window the frame picture (768 × 1024) is scaled 1 across, and a 300 × 400 photo
/// shows 0.8 × 768 = 614.4 points wide.
class PVSnapshotLayerTest : public uikit_test::UiTest {
protected:
    PVSnapshotLayerTest() {
        picture("photo.png", 300, 400, {30, 140, 60, 255});
        picture("b100.png", 100, 100, {200, 60, 60, 255});
        picture("b100_selected.png", 100, 100, {60, 60, 200, 255});
    }

    PVSnapshotLayer* layer(int buttons = 3) {
        PVSnapshotLayer* snapshot = PVSnapshotLayer::create();
        snapshot->setOnButtonClick(clicks.get(), objectFn(&uikit_test::ClickLog::onClick));
        snapshot->addButton("button/snapshot/close.png", PVSnapshotLayer::CLOSE_TAG, 1, 0, 0, nullptr,
                            nullptr, -128);
        for (int i = 0; i < buttons; ++i)
            snapshot->addButton("b100.png", 200 + i, 1, 0, 0, "_", "selected", -128);
        return snapshot;
    }
    static Texture2D* photo() { return TextureCache::getInstance().addImage("photo.png"); }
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
    EXPECT_NEAR(f.size.height, 768.0f * 400 / 300 - 15, 1e-3);  // the photo's proportions, 15 shorter
    EXPECT_EQ(f.getMidX(), 384);
    EXPECT_NEAR(p.size.width, 614.4f, 1e-3);
    EXPECT_NEAR(p.getMaxY(), f.getMaxY() - (768 - 16 - 614.4f) * 0.5f, 1e-3);

    ZKSprite* close = snapshot->getCloseButton();
    EXPECT_EQ(close->getAnchorPoint(), Vec2(1, 1));
    EXPECT_EQ(close->getPosition(), Vec2(f.getMaxX() - 5, f.getMaxY()));

    const float rowY = p.getMinY() - (p.getMinY() - (f.getMinY() + f.size.height / 1024 * 34)) * 0.5f;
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
    EXPECT_FLOAT_EQ(snapshot->getScale(), 768 / (768 * 1.5f));
    EXPECT_FLOAT_EQ(snapshot->getButtons()[0]->getPositionX(), p.getMaxX() - 50 - 20);
    // Everything, buttons included, fits the window.
    for (Node* node :
         {static_cast<Node*>(snapshot->getFrame()), static_cast<Node*>(snapshot->getButtons()[0]),
          static_cast<Node*>(snapshot->getCloseButton())}) {
        Rect world = ZKUtils::calculateAABBInWorld(node);
        EXPECT_GE(world.getMinX(), -0.01f);
        EXPECT_LE(world.getMaxX(), 768.01f);
    }
}

TEST_F(PVSnapshotLayerTest, TheFlashHoldsTheControlsBackForAboutHalfASecond) {
    PVSnapshotLayer* snapshot = layer();
    scene->addChild(snapshot);
    host.frame();
    ASSERT_TRUE(snapshot->show(photo(), true));
    Sprite* flash = snapshot->getFlash();
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->getZOrder(), PVSnapshotLayer::FLASH_Z_ORDER);
    EXPECT_FLOAT_EQ(flash->getScale(), 5);
    EXPECT_EQ(flash->getPosition(), Vec2(384, 512));
    EXPECT_TRUE(flash->isVisible());
    EXPECT_FALSE(snapshot->getFrame()->isVisible());

    ZKSprite* first = snapshot->getButtons()[0];
    const Vec2 at = centre(first);
    host.advance(0.1);
    EXPECT_LT(flash->getOpacity(), 255);
    host.tap(at);
    EXPECT_TRUE(clicks->senders.empty());  // nothing reacts during the flash
    host.advance(0.5);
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
    behind->setOnClick(recorder.get(), zkFn(&nodes_test::Recorder::onClick));
    behind->setTouchPriority(-10);
    scene->addChild(behind);
    scene->addChild(snapshot);
    host.frame();
    snapshot->show(photo(), false);
    host.tap(Vec2(384, 3));  // outside the frame, inside the window
    EXPECT_EQ(recorder->count("click"), 0u);

    const Vec2 at = centre(snapshot->getCloseButton());
    host.tap(at);
    EXPECT_FALSE(snapshot->isVisible());
    EXPECT_FALSE(snapshot->getCloseButton()->isEnabled());
    EXPECT_EQ(clicks->tags(), std::vector<int>{PVSnapshotLayer::CLOSE_TAG});
    host.tap(Vec2(384, 3));
    EXPECT_EQ(recorder->count("click"), 1u);  // the scene takes touches again

    snapshot->show(photo(), false);
    snapshot->hide(true);
    EXPECT_EQ(clicks->tags(), (std::vector<int>{PVSnapshotLayer::CLOSE_TAG, PVSnapshotLayer::CLOSE_TAG}));
}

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
