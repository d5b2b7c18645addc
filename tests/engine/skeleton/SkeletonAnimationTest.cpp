/*
 * Puts a three-square skeleton node on stage and checks what reaches the headless frame. The
 * fixture has already run one frame when a test body starts, so pixels and bounds can be read at
 * once. Each test then changes the node, steps the host, and reads the drawn frame or the
 * skeleton's pose and clock.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <gtest/gtest.h>

#include "SkeletonFixture.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Three 100-point squares in a row, red and blue from one page and green from another; "swap" puts
// blue last in the draw order, "walk" moves the root 80 points right in a second.
const char* const ROW = R"({
  "bones": [{"name": "root"}, {"name": "left", "parent": "root", "x": -150}, {"name": "right", "parent": "root", "x": 150}],
  "slots": [{"name": "red", "bone": "left", "attachment": "red"},
            {"name": "blue", "bone": "root", "attachment": "blue"},
            {"name": "green", "bone": "right", "attachment": "green"}],
  "skins": {"default": {"red": {"red": {"width": 100, "height": 100}},
                        "blue": {"blue": {"width": 100, "height": 100}},
                        "green": {"green": {"width": 100, "height": 100}}}},
  "animations": {
    "swap": {"drawOrder": [{"time": 0, "offsets": [{"slot": "blue", "offset": 1}]}]},
    "walk": {"bones": {"root": {"translate": [{"time": 0, "x": 0}, {"time": 1, "x": 80}]}}}
  }
})";

class SkeletonAnimationTest : public SkeletonTest {
protected:
    // The node stands at the middle of the 768 × 1024 design, so the squares' centres fall at x
    // 234, 384 and 534.
    SkeletonAnimationTest() {
        scene = Scene::create();
        node = SkeletonAnimation::createWithData(read(ROW));
        node->setPosition(384, 512);
        scene->addChild(node);
        host.director().runWithScene(scene);
        host.frame();
    }
    /// The frame's pixel under a design point (the frame shows the design at one eighth).
    Color4B pixelAt(float x, float y) {
        // Design y counts up while image rows count down, hence the subtraction: (234, 512) reads
        // column 29, row 64.
        RefPtr<Image> shot = screen.capture();
        return shot->getPixel(static_cast<int>(x / 8), static_cast<int>((1024 - y) / 8));
    }

    Scene* scene = nullptr;
    SkeletonAnimation* node = nullptr;
};

}  // namespace

TEST_F(SkeletonAnimationTest, DrawsEveryRegionWithOneCallPerPageRun) {
    struct Case {
        const char* animation;
        unsigned drawCalls;
    };
    // In setup order red and blue share a page and go out in one call, green in a second. "swap"
    // gives red, green, blue: the page changes twice, so three calls. The unanimated case has to
    // come first, since the swapped order stays on the node.
    for (const Case& c : std::vector<Case>{{"", 2}, {"swap", 3}}) {
        if (*c.animation) node->setAnimation(0, c.animation, false);
        host.frame();
        EXPECT_EQ(screen.drawer().getLastDrawCalls(), c.drawCalls) << c.animation;
        EXPECT_EQ(pixelAt(384 - 150, 512), Color4B(255, 0, 0, 255)) << c.animation;
        EXPECT_EQ(pixelAt(384, 512), Color4B(0, 0, 255, 255)) << c.animation;
        EXPECT_EQ(pixelAt(384 + 150, 512), Color4B(0, 255, 0, 255)) << c.animation;
        EXPECT_EQ(pixelAt(384, 512 + 100), Color4B(0, 0, 0, 255)) << c.animation;
    }
    EXPECT_EQ(node->getSkeleton().getDrawOrder().back()->data->name, "blue");

    node->setColor(Color3B(255, 0, 0));  // tints: blue times red is black
    host.frame();
    EXPECT_EQ(pixelAt(384, 512), Color4B(0, 0, 0, 255));
    EXPECT_EQ(pixelAt(384 - 150, 512), Color4B(255, 0, 0, 255));
    node->setOpacity(0);
    host.frame();
    EXPECT_EQ(screen.drawer().getLastDrawCalls(), 0u);
}

TEST_F(SkeletonAnimationTest, RunsItsAnimationEveryFrameWhileOnStage) {
    // The left square's centre is 150 left of the node and its half width is 50, which makes 200.
    EXPECT_NEAR(node->getSkeletonBoundingBox().origin.x, 384 - 200, 1e-3);
    node->setAnimation(0, "walk", false);
    host.advance(0.5);
    EXPECT_NEAR(node->findBone("root")->x, 40, 2);
    // 1.1 seconds in all is past the last key; without looping the bone holds that key's 80.
    host.advance(0.6);
    EXPECT_FLOAT_EQ(node->findBone("root")->x, 80);
    EXPECT_NEAR(node->getSkeletonBoundingBox().origin.x, 384 - 200 + 80, 1e-3);
    // Bone world positions leave out the node's own place on stage: 150 + 80, without the 384.
    EXPECT_NEAR(node->findBone("right")->worldX, 230, 1e-3);

    // Removal drops the parent's reference, so this one keeps the node alive for the checks below.
    RefPtr<SkeletonAnimation> held(node);
    node->removeFromParent();  // off stage: the clock no longer moves it
    const float time = node->getCurrent(0)->time;
    host.advance(0.5);
    EXPECT_FLOAT_EQ(node->getCurrent(0)->time, time);
}
