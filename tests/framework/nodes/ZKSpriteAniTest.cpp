// ZKSpriteAni on the generated frames: the names built from prefix, first number and digits, frame
// times, loops, reversing, restoring the resting picture, and frames that cannot be loaded.
#include <gtest/gtest.h>

#include "engine/actions/DelayTime.h"
#include "engine/render/TextureCache.h"
#include "framework/nodes/ZKSpriteAni.h"
#include "tests/support/PictureTest.h"
#include "tests/support/Printers.h"

using namespace engine;

namespace {

class ZKSpriteAniTest : public testing_host::PictureTest {
protected:
    ZKSpriteAniTest() {
        FileUtils::getInstance().setSearchPaths({folder(), std::string(FROSTBUD_BINARY_DIR) + "/resources"});
        lamp = ZKSpriteAni::create("widgets/dot.png");
        lamp->setPosition(300, 300);
        scene->addChild(lamp);
    }

    static Texture2D* texture(const std::string& file) { return TextureCache::getInstance().addImage(file); }

    /// The file of the frame the sprite shows: "rest" for its resting picture.
    std::string shown(const std::vector<std::string>& frames) const {
        if (lamp->getTexture() == texture("widgets/dot.png")) return "rest";
        for (const std::string& f : frames)
            if (lamp->getTexture() == texture(f)) return f.substr(f.rfind('/') + 1);
        return "?";
    }

    ZKSpriteAni* lamp = nullptr;
    const std::vector<std::string> stars{"widgets/star/1.png", "widgets/star/2.png", "widgets/star/3.png",
                                         "widgets/star/4.png"};
};

TEST_F(ZKSpriteAniTest, FramesAreNamedByFirstNumberAndDigits) {
    struct Case {
        const char* prefix;
        int count, first, digits;
        std::vector<std::string> frames;
        size_t missing;
    };
    for (const Case& c : std::vector<Case>{
             {"widgets/star/",
              4,
              1,
              1,
              {"widgets/star/1.png", "widgets/star/2.png", "widgets/star/3.png", "widgets/star/4.png"},
              0},
             {"widgets/eye/",
              3,
              1,
              3,
              {"widgets/eye/001.png", "widgets/eye/002.png", "widgets/eye/003.png"},
              0},
             {"widgets/eye/", 2, 2, 3, {"widgets/eye/002.png", "widgets/eye/003.png"}, 0},
             // Frames that cannot be loaded are left out; the others play.
             {"widgets/star/", 3, 3, 1, {"widgets/star/3.png", "widgets/star/4.png"}, 1},
             {"widgets/eye/", 2, 1, 1, {}, 2},
             {"widgets/star/", 0, 1, 1, {}, 0},
             {"widgets/star/", -3, 1, 1, {}, 0}}) {
        host.clearLog();
        lamp->initAni(c.prefix, c.count, 0.1f, 1, false, c.first, c.digits);
        EXPECT_EQ(host.countLog("initAni: cannot load"), c.missing) << c.prefix << c.first;
        if (c.frames.empty()) {
            EXPECT_EQ(lamp->getAnimation(), nullptr) << c.prefix << c.count;
            lamp->playAni(true, false, false);  // nothing to play
            EXPECT_EQ(lamp->getActionByTag(ZKSpriteAni::ANIMATION_TAG), nullptr);
            continue;
        }
        ASSERT_NE(lamp->getAnimation(), nullptr) << c.prefix << c.first;
        const auto& frames = lamp->getAnimation()->getFrames();
        ASSERT_EQ(frames.size(), c.frames.size()) << c.prefix << c.first;
        for (size_t k = 0; k < frames.size(); ++k) {
            Texture2D* t = texture(c.frames[k]);
            EXPECT_EQ(frames[k]->getTexture(), t) << c.frames[k];
            EXPECT_EQ(frames[k]->getRect(), Rect(0, 0, float(t->getPixelsWide()), float(t->getPixelsHigh())));
        }
    }
}

TEST_F(ZKSpriteAniTest, FrameTimesLoopsDirectionAndRestore) {
    struct Case {
        unsigned loops;
        bool restoreFrame, reverse;
        // What shows at 0.05 s, 0.3, 0.55, 0.8, 1.05, 1.3, 1.55, 1.8 and 2.2 s with 0.25 s a frame.
        std::vector<std::string> seen;
    };
    for (const Case& c : std::vector<Case>{
             {1,
              false,
              false,
              {"1.png", "2.png", "3.png", "4.png", "4.png", "4.png", "4.png", "4.png", "4.png"}},
             {1, true, false, {"1.png", "2.png", "3.png", "4.png", "rest", "rest", "rest", "rest", "rest"}},
             {2,
              true,
              false,
              {"1.png", "2.png", "3.png", "4.png", "1.png", "2.png", "3.png", "4.png", "rest"}},
             {1,
              false,
              true,
              {"4.png", "3.png", "2.png", "1.png", "1.png", "1.png", "1.png", "1.png", "1.png"}}}) {
        lamp->stopAni(true);
        lamp->initAni("widgets/star/", 4, 0.25f, c.loops, c.restoreFrame, 1, 1);
        lamp->playAni(false, false, c.reverse);
        std::vector<std::string> seen;
        double at = 0;
        for (double t : {0.05, 0.3, 0.55, 0.8, 1.05, 1.3, 1.55, 1.8, 2.2}) {
            host.advance(t - at);
            at = t;
            seen.push_back(shown(stars));
        }
        EXPECT_EQ(seen, c.seen) << c.loops << c.restoreFrame << c.reverse;
    }
}

TEST_F(ZKSpriteAniTest, ForeverRunsUntilStoppedAndStoppingMayRestore) {
    lamp->setAnchorPoint(Vec2(0.5f, 0));  // standing on its foot: restoring must not move it
    lamp->initAni("widgets/star/", 4, 0.25f, 1, false, 1, 1);
    lamp->playAni(true, true, false);
    host.advance(10.3);
    EXPECT_EQ(shown(stars), "2.png");
    EXPECT_NE(lamp->getActionByTag(ZKSpriteAni::ANIMATION_TAG), nullptr);

    lamp->stopAni(false);  // stays on the frame it was showing
    host.advance(0.5);
    EXPECT_EQ(shown(stars), "2.png");
    EXPECT_EQ(lamp->getActionByTag(ZKSpriteAni::ANIMATION_TAG), nullptr);

    lamp->playAni(true, false, false);
    host.advance(0.3);
    lamp->stopAni(true);
    EXPECT_EQ(shown(stars), "rest");
    EXPECT_EQ(lamp->getContentSize(), Size(24, 24));
    EXPECT_EQ(lamp->getAnchorPoint(), Vec2(0.5f, 0));

    // Starting again while playing starts from the first frame.
    lamp->playAni(true, false, false);
    host.advance(0.6);
    lamp->playAni(true, false, false);
    host.advance(0.05);
    EXPECT_EQ(shown(stars), "1.png");
}

TEST_F(ZKSpriteAniTest, InitAniAgainStopsTheRunningAnimationAndReplacesIt) {
    lamp->initAni("widgets/star/", 4, 0.25f, 1, false, 1, 1);
    // Held, so that the new animation cannot be made at the freed one's address.
    RefPtr<Animation> stars4 = lamp->getAnimation();
    lamp->playAni(true, false, false);
    lamp->runAction(DelayTime::create(5));  // any other action goes too
    host.advance(0.3);

    lamp->initAni("widgets/eye/", 3, 0.1f, 1, false, 1, 3);
    EXPECT_EQ(lamp->getNumberOfRunningActions(), 0u);
    ASSERT_NE(lamp->getAnimation(), nullptr);
    EXPECT_NE(lamp->getAnimation(), stars4.get());
    EXPECT_EQ(lamp->getAnimation()->getFrames().size(), 3u);
    EXPECT_FLOAT_EQ(lamp->getAnimation()->getDuration(), 0.3f);
    host.advance(1);
    EXPECT_EQ(shown(stars), "2.png");  // left where the stopped animation was

    // A given action runs as the animation: tagged, so stopAni ends it.
    lamp->playAni(DelayTime::create(3), false);
    Action* given = lamp->getActionByTag(ZKSpriteAni::ANIMATION_TAG);
    ASSERT_NE(given, nullptr);
    lamp->stopAni(true);
    EXPECT_EQ(lamp->getActionByTag(ZKSpriteAni::ANIMATION_TAG), nullptr);
    EXPECT_EQ(shown(stars), "rest");
}

}  // namespace
