// The snowman layer and its worn eyes on the game's eye pictures: the five-of-a-kind limit and the
// counts, the eyes blinking together every six seconds on the manual clock, the blink animation
// beside the hidden eye, and the eye's touch area under real touches.
#include "scenes/LayerExpand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/TextureCache.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "scenes/EyeSprite.h"
#include "tests/support/PictureTest.h"

using namespace engine;

namespace {

// The loops below add this to their own time after each host.frame(), so t tells the seconds on
// the manual clock.
constexpr double FRAME = 1.0 / 60;

// Pads the number to three digits: 4 gives "snow/P006/eye/eye/004.png". The blink frames of that
// eye lie in a folder of the same name without ".png", which shown() relies on.
std::string eyePicture(int n) {
    char name[64];
    std::snprintf(name, sizeof name, "snow/P006/eye/eye/%03d.png", n);
    return name;
}

// A test calls build() first, then wear() for each eye, then steps the host. Neither wear() nor
// shown() runs a frame, so the clock moves just where a test moves it.
class LayerExpandTest : public testing_host::PictureTest {
protected:
    LayerExpandTest() {
        FileUtils::getInstance().setSearchPaths({folder(), std::string(FROSTBUD_BINARY_DIR) + "/resources"});
    }

    /// A model layer at `scale` holding the snowman layer, as the decoration scene builds them.
    void build(float scale = 1) {
        // Kept for wear(), which must give a loose copy in the scene the size that the model layer
        // gives its own children.
        m_scale = scale;
        ZKLayer* model = ZKLayer::create();
        model->setScale(scale);
        // The offset makes the layer's coordinates differ from the world's, so a position used in
        // the wrong space shows up in the checks.
        model->setPosition(100, 50);
        scene->addChild(model);
        snowman = LayerExpand::create();
        snowman->setContentSize(Size(400, 600));
        model->addChild(snowman);
        host.frame();
    }

    /// The loose copy of an eye as it was dragged out of the list, and the eye worn in its place.
    EyeSprite* wear(int n, const Vec2& at, bool mirrored = false) {
        // `at` is in the snowman layer's coordinates. The loose copy hangs on the scene, so it
        // needs the world position and the model's scale; the eye itself sits below the model and
        // takes `at` unchanged with scale 1.
        ZKSprite* dragged = ZKSprite::create(eyePicture(n).c_str());
        dragged->setScale(m_scale);
        // Must follow setScale, which sets both axes: at 0.75 the copy ends with x -0.75 and y
        // 0.75.
        if (mirrored) dragged->setScaleX(-m_scale);
        dragged->setPosition(snowman->convertToWorldSpace(at));
        scene->addChild(dragged, 20);
        // The reference keeps the copy alive after it has left the scene, so that a test can still
        // ask for its parent.
        m_dragged.push_back(dragged);
        EyeSprite* eye = EyeSprite::create(eyePicture(n).c_str());
        eye->setUserTag(LayerExpand::EYE_TAG);
        eye->setMoveAble(true);
        eye->setInvisibleTouchAble(true);
        eye->setSwallowTouches(true);
        eye->setTouchPriority(-12);
        eye->setScale(1);
        // The new eye is not mirrored here; the layer has to take that from the dragged copy. The
        // fourth argument is true on the right half of the 400-wide layer (x = 200 gives false),
        // and 12 is the z-order at which the blink is later expected.
        snowman->addEyeSpriteIntoLayer(eye, dragged, at, at.x > 200, 12);
        return eye;
    }

    // shown() compares textures by pointer, which works because the cache hands out one texture
    // for one file.
    static Texture2D* texture(const std::string& file) { return TextureCache::getInstance().addImage(file); }
    /// The blink frame an eye shows, "001" to "003", or "?".
    static std::string shown(EyeSprite* eye, int n) {
        // "none" means that no animation was built, while "?" means an animation showing some
        // other texture.
        if (!eye->getEyeAni()) return "none";
        for (const char* frame : {"001", "002", "003"}) {
            // Cuts the four characters of ".png": "snow/P006/eye/eye/004.png" becomes the folder
            // "snow/P006/eye/eye/004", and frame "002" is then its "002.png".
            const std::string folder = eyePicture(n).substr(0, eyePicture(n).size() - 4);
            if (eye->getEyeAni()->getTexture() == texture(folder + "/" + frame + ".png")) return frame;
        }
        return "?";
    }

    LayerExpand* snowman = nullptr;
    // The loose copies in the order of the wear() calls, so index 5 belongs to the sixth eye.
    std::vector<RefPtr<ZKSprite>> m_dragged;

private:
    float m_scale = 1;
};

TEST_F(LayerExpandTest, ASixthEyeFallsOffAndTheCountStaysFive) {
    build();
    std::vector<EyeSprite*> eyes;
    for (int i = 0; i < 6; ++i) eyes.push_back(wear(i + 1, Vec2(60 + 50 * i, 400)));
    EXPECT_EQ(snowman->getEyeNum(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(eyes[i]->getParent(), snowman) << i;
        // The worn eye is hidden because its blink animation is drawn in its place.
        EXPECT_FALSE(eyes[i]->isVisible()) << i;
        EXPECT_EQ(eyes[i]->getPosition(), Vec2(60 + 50 * i, 400)) << i;
    }
    EXPECT_EQ(eyes[5]->getParent(), nullptr);
    EXPECT_EQ(snowman->getChildrenCount(), 10u);  // five eyes and their blinks

    // The five copies fade away in 0.3 s; the sixth falls towards y = -100 while fading, for 0.4 s.
    ZKSprite* sixth = m_dragged[5].get();
    const float startY = sixth->getPositionY();
    host.advance(0.2);
    EXPECT_LT(sixth->getPositionY(), startY - 50);
    // Halfway through a 0.4 s fade an even one would stand near 128 of 255, so 200 leaves room for
    // other curves.
    EXPECT_LT(sixth->getOpacity(), 200);
    // Now at 0.35 s: past the 0.3 s of the five copies but short of the sixth's 0.4 s, which the
    // next step to 0.45 s passes.
    host.advance(0.15);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m_dragged[i]->getParent(), nullptr) << i;
    EXPECT_EQ(sixth->getParent(), scene);
    host.advance(0.1);
    EXPECT_EQ(sixth->getParent(), nullptr);
    EXPECT_EQ(snowman->getEyeNum(), 5);

    // An eye taken off makes room for one more, and only one.
    snowman->removeEyeSpriteFromLayerVector(eyes[0]);
    // The count goes from 5 to 4 with the removal and back to 5 with picture 7, so picture 8 meets
    // the limit again and is left without a parent.
    EXPECT_NE(wear(7, Vec2(100, 300))->getParent(), nullptr);
    EXPECT_EQ(wear(8, Vec2(150, 300))->getParent(), nullptr);
    EXPECT_EQ(snowman->getEyeNum(), 5);
}

TEST_F(LayerExpandTest, CountsNeverGoBelowZeroAndResetTogether) {
    build();
    // One row per kind, so that the same checks run on each. The lambdas capture nothing and
    // therefore convert to plain function pointers. The eye has no adder, as eyes are counted
    // through wear(), so its null `add` must not be called.
    struct Kind {
        const char* name;
        void (*add)(LayerExpand*);
        void (*remove)(LayerExpand*);
        int (*get)(LayerExpand*);
    };
    const std::vector<Kind> kinds{
        {"nose", [](LayerExpand* l) { l->addNoseNum(); }, [](LayerExpand* l) { l->removeNose(); },
         [](LayerExpand* l) { return l->getNoseNum(); }},
        {"mouth", [](LayerExpand* l) { l->addMouseNum(); }, [](LayerExpand* l) { l->removeMouse(); },
         [](LayerExpand* l) { return l->getMouseNum(); }},
        {"eye", nullptr, [](LayerExpand* l) { l->removeEyeSpriteFromLayerVector(nullptr); },
         [](LayerExpand* l) { return l->getEyeNum(); }},
    };
    for (const Kind& k : kinds) {
        // Removing from an empty layer must leave the count at 0 and not at -1.
        k.remove(snowman);
        EXPECT_EQ(k.get(snowman), 0) << k.name;
    }
    for (int i = 0; i < 5; ++i) {
        snowman->addNoseNum();
        snowman->addMouseNum();
        wear(i + 1, Vec2(50 + 40 * i, 300));
    }
    for (const Kind& k : kinds) {
        EXPECT_EQ(k.get(snowman), LayerExpand::MAX_PER_KIND) << k.name;
        // For the eye this passes a null pointer, and the count still drops from 5 to 4: it falls
        // with the call, whether or not an eye was found.
        k.remove(snowman);
        EXPECT_EQ(k.get(snowman), 4) << k.name;
    }
    // The adders count without a limit of their own: the scene checks before it adds.
    kinds[0].add(snowman);
    // From 4, two additions give 6, one above the limit.
    kinds[0].add(snowman);
    EXPECT_EQ(snowman->getNoseNum(), 6);
    snowman->resetSpriteNum();
    for (const Kind& k : kinds) EXPECT_EQ(k.get(snowman), 0) << k.name;
}

TEST_F(LayerExpandTest, EveryEyeBlinksAtOnceEverySixSecondsAndALeavingOneDoesNot) {
    build();
    const std::vector<int> pictures{1, 4, 13};
    std::vector<EyeSprite*> eyes;
    for (size_t i = 0; i < pictures.size(); ++i)
        eyes.push_back(wear(pictures[i], Vec2(100 + 100 * float(i), 400), i == 1));
    EyeSprite* leaving = wear(7, Vec2(200, 200));
    // The tag changes after the eye was worn, so the layer has to look at it when the blink comes,
    // not when the eye is added.
    leaving->setUserTag(LayerExpand::EYE_LEAVING_TAG);

    // Every frame of 12.5 s: the frame the eyes show, with the times the blinks begin.
    std::vector<std::string> sequence{shown(eyes[0], 1)};
    std::vector<double> blinkStarts;
    double closedFor = 0;
    // Starting at one frame makes t the time after the step below. 12.5 s takes in two whole
    // blinks, begun near 6.1 s and 12.1 s.
    for (double t = FRAME; t < 12.5; t += FRAME) {
        host.frame();
        const std::string now = shown(eyes[0], 1);
        // Compared in each frame with the first eye, so an eye that blinks even one frame late
        // fails.
        for (size_t i = 1; i < eyes.size(); ++i) ASSERT_EQ(shown(eyes[i], pictures[i]), now) << t << " " << i;
        ASSERT_EQ(shown(leaving, 7), "001") << t;
        if (now == "002") closedFor += FRAME;
        // Only changes are recorded, so a blink adds "002", "003", "001" however many frames each
        // one lasts.
        if (now == sequence.back()) continue;
        sequence.push_back(now);
        if (now == "002") blinkStarts.push_back(t);
    }
    EXPECT_EQ(sequence, (std::vector<std::string>{"001", "002", "003", "001", "002", "003", "001"}));
    ASSERT_EQ(blinkStarts.size(), 2u);
    // Six seconds of waiting and 0.1 s on "001" before "002" appears. Between two blinks that 0.1
    // s cancels out, so the distance is 6 s and its tolerance is tighter.
    EXPECT_NEAR(blinkStarts[0], 6.1, 2.5 * FRAME);
    EXPECT_NEAR(blinkStarts[1] - blinkStarts[0], 6, 1.5 * FRAME);
    EXPECT_NEAR(closedFor, 0.2, 2.5 * FRAME);  // two blinks, 0.1 s on each frame
}

TEST_F(LayerExpandTest, StartingAgainBeginsTheSixSecondsAfreshAndStoppingEndsThem) {
    struct Case {
        const char* what;
        void (LayerExpand::*call)();
        double firstBlink;  // seconds from the start; 0 for none within 13 s
    };
    // The call comes at 4 s. Starting again then gives 4 + 6 + 0.1 = 10.1 s, where a timer that
    // ran on would blink at 6.1 s.
    for (const Case& c : std::vector<Case>{{"start", &LayerExpand::startPlayEyeAni, 10.1},
                                           {"stop", &LayerExpand::stopPlayEyeAni, 0}}) {
        build();
        EyeSprite* eye = wear(2, Vec2(150, 400));
        double firstBlink = 0;
        for (double t = FRAME; t < 13 && firstBlink == 0; t += FRAME) {
            host.frame();
            // t is a sum of rounded steps and may miss 4 exactly; half a frame either way picks a
            // single frame, so the call is made once.
            if (std::abs(t - 4) < FRAME / 2) (snowman->*c.call)();
            if (shown(eye, 2) == "002") firstBlink = t;
        }
        if (c.firstBlink == 0)
            EXPECT_EQ(firstBlink, 0) << c.what;
        else
            EXPECT_NEAR(firstBlink, c.firstBlink, 4 * FRAME) << c.what;
        // Takes the model away with its snowman, so the next round builds on a scene without the
        // old layer.
        snowman->getParent()->removeFromParent(true);
    }
}

TEST_F(LayerExpandTest, TheBlinkStandsBesideTheHiddenEyeMirroredWithIt) {
    build(0.75f);
    for (bool mirrored : {false, true}) {
        EyeSprite* eye = wear(4, Vec2(mirrored ? 300 : 100, 420), mirrored);
        ZKSpriteAni* blink = eye->getEyeAni();
        ASSERT_NE(blink, nullptr) << mirrored;
        EXPECT_EQ(blink->getParent(), snowman) << mirrored;
        EXPECT_EQ(blink->getZOrder(), 12) << mirrored;
        EXPECT_EQ(blink->getPosition(), eye->getPosition()) << mirrored;
        EXPECT_TRUE(blink->isVisible()) << mirrored;
        EXPECT_FALSE(blink->isMoveAble() || blink->isClickAble()) << mirrored;
        // The copy's scale in the scene is 0.75, but the blink must have 1 or -1: the model layer
        // already shrinks it, and copying 0.75 would shrink it twice.
        EXPECT_FLOAT_EQ(blink->getScaleX(), mirrored ? -1 : 1) << mirrored;
        EXPECT_FLOAT_EQ(blink->getScaleY(), 1) << mirrored;
        EXPECT_EQ(eye->getScaleX() < 0, mirrored);
        EXPECT_EQ(shown(eye, 4), "001") << mirrored;
    }
}

TEST_F(LayerExpandTest, TheHiddenEyeIsTouchedWhereItsBlinkIsDrawn) {
    // 0.75: the model layer's scale on a 9:16 frame, where the loose copies are shown at 0.75 too.
    for (bool mirrored : {false, true}) {
        build(0.75f);
        EyeSprite* eye = wear(4, Vec2(200, 400), mirrored);
        eye->setOnTouchAble(recorder.get(), zkFn(&testing_host::Recorder::onTouchAble));
        host.frame();
        // The box is in the snowman layer's coordinates. Nothing here is rotated, so converting
        // two opposite corners gives the whole area in the world.
        const Rect drawn = eye->getEyeAni()->getBoundingBox();
        const Vec2 low = snowman->convertToWorldSpace(Vec2(drawn.getMinX(), drawn.getMinY()));
        const Vec2 high = snowman->convertToWorldSpace(Vec2(drawn.getMaxX(), drawn.getMaxY()));
        struct Touch {
            Vec2 at;
            bool caught;
        };
        for (const Touch& t : std::vector<Touch>{{low + Vec2(2, 2), true},
                                                 {high - Vec2(2, 2), true},
                                                 {Vec2(low.x + 2, high.y - 2), true},
                                                 {low - Vec2(2, 0), false},
                                                 {high + Vec2(0, 2), false}}) {
            // Drops the events of the tap before, so the count belongs to this point alone.
            recorder->events.clear();
            host.tap(t.at);
            host.frame();
            EXPECT_EQ(recorder->count("touchAble"), t.caught ? 1u : 0u)
                << mirrored << " at " << t.at.x << "," << t.at.y;
        }
        // The hidden eye follows a finger like any movable sprite.
        host.drag((low + high) * 0.5f, (low + high) * 0.5f + Vec2(30, -15), 6);
        host.frame();
        // The finger moves in world points and the eye in the scaled layer's: 30 / 0.75 = 40 gives
        // x = 240, and -15 / 0.75 = -20 gives y = 380.
        EXPECT_NEAR(eye->getPositionX(), 200 + 30 / 0.75f, 0.5f) << mirrored;
        EXPECT_NEAR(eye->getPositionY(), 400 - 15 / 0.75f, 0.5f) << mirrored;
        snowman->getParent()->removeFromParent(true);
    }
}

TEST_F(LayerExpandTest, AnEyeWithoutBlinkFramesBlinksNot) {
    build();
    struct Case {
        const char* picture;
        bool blinks;
    };
    for (const Case& c : std::vector<Case>{{"x.png", false},            // no folder in the name
                                           {"widgets/dot.png", false},  // no frames for "dot"
                                           {"snow/P006/eye/eye/009.png", true}}) {
        EyeSprite* eye = EyeSprite::create(c.picture);
        ASSERT_NE(eye, nullptr) << c.picture;
        eye->playEyeAni();  // no animation yet
        // The eye needs its parent before the animation is built, because the blink becomes a
        // child of the same layer, as the count of two below shows.
        snowman->addChild(eye);
        eye->creatEyeAni();
        eye->creatEyeAni();  // built again, it replaces the first
        EXPECT_EQ(eye->getEyeAni() != nullptr, c.blinks) << c.picture;
        // The eye and one blink; a third child would mean that the second build left the first
        // animation behind.
        EXPECT_EQ(snowman->getChildrenCount(), c.blinks ? 2u : 1u) << c.picture;
        eye->playEyeAni();
        // Longer than one blink of three 0.1 s frames, so the animation, where there is one, runs
        // to its end.
        host.advance(0.5);
        snowman->removeAllChildren(true);
    }
}

}  // namespace
