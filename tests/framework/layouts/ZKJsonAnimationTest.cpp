#include <string>
#include <vector>

#include "engine/actions/ActionTransform.h"
#include "engine/actions/Tween.h"
#include "tests/framework/layouts/JsonLayoutFixture.h"
#include "tests/support/Printers.h"

using namespace engine;
using layouts_test::JsonLayoutTest;

namespace {

constexpr const char* ANIMATIONS = "test/json/anim.json";

/// A picture "dot" at the root's centre and one animation "go" moving it 100 to the right over
/// ten frames of 0.1 s, eased by the second frame's tween.
std::string tweenLayout(const std::string& tween) {
    return R"({"widgetTree": {"classname": "Panel", "options": {"classname": "Panel", "width": 200, "height": 200},
        "children": [{"classname": "ImageView", "options": {"classname": "ImageView", "name": "dot",
                      "fileNameData": {"path": "test/json/red.png"}}}]},
      "animation": {"actionlist": [{"name": "go", "actionnodelist": [{"name": "dot", "actionframelist": [
        {"frameid": 0}, {"frameid": 10, "positionx": 100, )" +
           tween + "}]}]}]}}";
}

}  // namespace

TEST_F(JsonLayoutTest, AnimationsKeepTheirDurationLoopAndName) {
    ZKLayerJson* layer = load(ANIMATIONS);
    ASSERT_NE(layer, nullptr);
    // Not kept: an action without a name, one without tracks and one whose only track names no widget.
    EXPECT_EQ(layer->getAnimationCount(), 3u);
    struct Case {
        const char* name;
        float duration;
        bool loop;
        size_t nodes;
    };
    for (const Case& c : std::vector<Case>{
             {"walk", 2.5f, false, 1},  // frames 0, 10, 25 at 0.1 s; the track of no widget does not count
             {"spin", 1.0f, true, 1},
             {"twice", 3.0f, false, 1},  // the second action of that name
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(layer->getAnimationDuration(c.name), c.duration);
        EXPECT_EQ(layer->isAnimationLoop(c.name), c.loop);
        ASSERT_NE(layer->getAnimation(c.name), nullptr);
        EXPECT_EQ(layer->getAnimation(c.name)->getNodeCount(), c.nodes);
    }
    for (const char* unknown : {"onlyGhosts", "noTracks", "", "nothing"}) {
        EXPECT_EQ(layer->getAnimation(unknown), nullptr) << unknown;
        EXPECT_EQ(layer->getAnimationDuration(unknown), 0) << unknown;
        EXPECT_FALSE(layer->isAnimationLoop(unknown)) << unknown;
        EXPECT_FALSE(layer->isAnimationPlaying(unknown)) << unknown;
        layer->playAnimation(unknown, true);
        layer->stopAnimation(unknown);
    }
    EXPECT_FALSE(layer->isAnimationLoop(nullptr));
    EXPECT_EQ(problemLines(), 0u);
}

TEST_F(JsonLayoutTest, KeyframeValuesAtKeysAndBetweenThem) {
    ZKLayerJson* layer = load(ANIMATIONS);
    ASSERT_NE(layer, nullptr);
    ZKSprite* star = layer->getSubSpriteByKey("star");
    ASSERT_NE(star, nullptr);
    layer->playAnimation("walk", true);
    EXPECT_TRUE(layer->isAnimationPlaying("walk"));
    EXPECT_NE(star->getActionByTag(11), nullptr);

    // Positions count from the centre of the 200 × 100 stage, (100, 50). Steps: 0 s, 1 s, 1.5 s.
    struct Key {
        int frames;  // after the first frame, which starts the action at progress 0
        float x, y, rotation, scaleX, scaleY, opacity;
    };
    int done = 0;
    host.frame();
    for (const Key& k : std::vector<Key>{
             {0, 100, 50, 0, 1, 1, 255},
             {30, 150, 30, 45, 1.5f, 2, 155},  // half way to the second key
             {60, 200, 10, 90, 2, 3, 55},      // the second key
             {105, 275, 10, 90, 2, 3, 55},     // half way to the third
             {150, 350, 10, 90, 2, 3, 55},     // the last key
         }) {
        host.frames(k.frames - done);
        done = k.frames;
        SCOPED_TRACE(k.frames);
        EXPECT_NEAR(star->getPositionX(), k.x, 0.01);
        EXPECT_NEAR(star->getPositionY(), k.y, 0.01);
        EXPECT_NEAR(star->getRotation(), k.rotation, 0.01);
        EXPECT_NEAR(star->getScaleX(), k.scaleX, 0.001);
        EXPECT_NEAR(star->getScaleY(), k.scaleY, 0.001);
        EXPECT_NEAR(star->getOpacity(), k.opacity, 1);
    }
    host.frame();
    EXPECT_FALSE(layer->isAnimationPlaying("walk"));
}

TEST_F(JsonLayoutTest, TweenTypesEaseTheStepIntoTheirFrame) {
    struct Case {
        const char* tween;
        float progress;  // at half the step
    };
    const std::vector<Case> cases = {
        {R"("tweenType": 0)", 0.5f},
        {R"("tweenType": 28)", 0.5f},  // unknown: linear
        {R"("tweenType": -7)", 0.5f},
        {R"("tweenType": 1)", tween(Tween::SineIn, 0.5f)},
        {R"("tweenType": 5)", tween(Tween::QuadOut, 0.5f)},
        {R"("tweenType": 9)", tween(Tween::CubicInOut, 0.5f)},
        {R"("tweenType": 13)", tween(Tween::QuintIn, 0.5f)},
        {R"("tweenType": 17)", tween(Tween::ExpoOut, 0.5f)},
        {R"("tweenType": 21)", tween(Tween::CircInOut, 0.5f)},
        {R"("tweenType": 22)", tween(Tween::ElasticIn, 0.5f)},
        {R"("tweenType": 23)", tween(Tween::BackOut, 0.5f)},
        {R"("tweenType": 24)", tween(Tween::BackInOut, 0.5f)},
        {R"("tweenType": 25)", tween(Tween::BounceIn, 0.5f)},
        {R"("tweenType": 26)", tween(Tween::BounceOut, 0.5f)},
        {R"("tweenType": 27)", tween(Tween::BounceInOut, 0.5f)},
        // The Bézier's control values are the entries 2 to 5 of exactly eight: 0, 1, 1, 1.
        {R"("tweenType": -1, "tweenParameter": [9, 9, 0, 1, 1, 1, 9, 9])", 0.875f},
        {R"("tweenType": -1, "tweenParameter": [0, 1, 1, 1])", 0.5f},
        {R"("tweenType": -1)", 0.5f},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].tween);
        ZKLayerJson* layer = load(write("tween" + std::to_string(i) + ".json", tweenLayout(cases[i].tween)));
        ASSERT_NE(layer, nullptr);
        ZKSprite* dot = layer->getSubSpriteByKey("dot");
        ASSERT_NE(dot, nullptr);
        layer->playAnimation("go", false);
        host.frame();
        host.frames(30);  // the first step takes no time, the second 1 s
        EXPECT_NEAR(dot->getPositionX() - 100, 100 * cases[i].progress, 0.05);
        layer->removeFromParent(true);
    }
}

TEST_F(JsonLayoutTest, AnimationsArePlayedLoopedAndStoppedByName) {
    ZKLayerJson* layer = load(ANIMATIONS);
    ASSERT_NE(layer, nullptr);
    ZKSprite* moon = layer->getSubSpriteByKey("moon");
    ZKSprite* star = layer->getSubSpriteByKey("star");

    layer->playAnimation("spin", true);
    host.frame();
    host.frames(90);  // one and a half rounds of 1 s
    EXPECT_TRUE(layer->isAnimationPlaying("spin"));
    EXPECT_NEAR(moon->getRotation(), 50, 0.5);
    layer->stopAnimation("spin");
    EXPECT_FALSE(layer->isAnimationPlaying("spin"));
    const float stoppedAt = moon->getRotation();
    host.frames(10);
    EXPECT_EQ(moon->getRotation(), stoppedAt);

    // stopAll takes every other action of the node away; without it they go on.
    star->runAction(MoveBy::create(10, Vec2(0, 1)))->setTag(99);
    layer->playAnimation("walk", false);
    EXPECT_NE(star->getActionByTag(99), nullptr);
    layer->playAnimation("walk", true);
    EXPECT_EQ(star->getActionByTag(99), nullptr);
    EXPECT_TRUE(layer->isAnimationPlaying("walk"));

    // Playing again starts over.
    host.frame();
    host.frames(60);
    EXPECT_NEAR(star->getPositionX(), 200, 0.01);
    layer->playAnimation("walk", false);
    host.frame();
    EXPECT_NEAR(star->getPositionX(), 100, 0.01);

    layer->playAllAnimation(false);
    for (const char* name : {"walk", "spin", "twice"}) EXPECT_TRUE(layer->isAnimationPlaying(name)) << name;
    layer->stopAllAnimation();
    for (const char* name : {"walk", "spin", "twice"}) EXPECT_FALSE(layer->isAnimationPlaying(name)) << name;
}

TEST_F(JsonLayoutTest, AnAnimationOutlivesTheWidgetsTakenFromTheLayer) {
    ZKLayerJson* layer = load(ANIMATIONS);
    ASSERT_NE(layer, nullptr);
    layer->removeSubNode("star", true);
    layer->replaceSubNode("moon", ZKSprite::create("test/json/blue.png"), true);
    AutoreleasePool::getInstance().drain();
    layer->playAllAnimation(true);
    host.advance(0.5);
    EXPECT_TRUE(layer->isAnimationPlaying("walk"));
    layer->stopAllAnimation();
    EXPECT_FALSE(layer->isAnimationPlaying("spin"));
}
