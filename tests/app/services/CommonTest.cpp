/*
 * Checks the services version of Common: effects, music and ad requests through a recording world,
 * the end of an animation track through a fake state, and the sliding tip in a real scene. The tip
 * tests move the host's time and look at where the node stands, since showing and hiding happen
 * through actions. Static state is put back by GameServicesReset, which both fixtures contain.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/services/Common.h"
#include "app/services/Globals.h"
#include "tests/support/BridgeWorld.h"
#include "tests/support/GameServices.h"
#include "tests/support/PictureTest.h"

using namespace engine;
using testing_host::BridgeWorld;

namespace {
class CommonTest : public ::testing::Test {
protected:
    // Counts starts from the recorded calls by their prefix, so a repeated request that Common
    // swallows does not show up here.
    size_t musicStarts() const {
        size_t n = 0;
        for (const std::string& call : m_world.audio.calls())
            if (call.rfind("playBackgroundMusic", 0) == 0) ++n;
        return n;
    }
    // Declared before m_world, so it is constructed first and destroyed last.
    testing_host::GameServicesReset m_reset;
    BridgeWorld m_world;
};
}  // namespace

TEST_F(CommonTest, EffectListHas26EntriesAnd25Keys) {
    // Stands for an entry from before the load; loadEffect must drop it, or the count would be 27.
    ZKUtils::addEffect("sound/leftover.mp3");
    Common::loadEffect();
    EXPECT_EQ(ZKUtils::getEffectCount(), 26u);
    EXPECT_EQ(ZKUtils::getEffectIndexByKey("leftover"), -1);
    std::set<int> distinct;
    for (const char* key :
         {"button",    "camera",      "close",     "garden",   "street",      "houses",      "bar_move",
          "bird_bit",  "button_item", "can_in",    "can_move", "shovel_hold", "shovel_snow", "snow_all",
          "snow_all2", "snow_down",   "snow_rub",  "cheer",    "nice",        "tree_move",   "p006_bird",
          "can_in2",   "santa_move",  "snow_head", "ui_move"}) {
        int index = ZKUtils::getEffectIndexByKey(key);
        EXPECT_GE(index, 0) << key;
        distinct.insert(index);
    }
    // 25 different indexes mean that no two keys share an entry. With 26 entries, one is left that
    // none of these keys reaches.
    EXPECT_EQ(distinct.size(), 25u);
    EXPECT_EQ(ZKUtils::getEffectIndexByKey("snow_all2"), 14);
    EXPECT_EQ(m_world.audio.getEffectFile(ZKUtils::playEffect("camera")), "sound/camera.wav");
}

TEST_F(CommonTest, NumberedMusicStartsOncePerNumber) {
    Common::playBgMusic(1);
    Common::playBgMusic(1);
    EXPECT_EQ(musicStarts(), 1u);
    EXPECT_EQ(m_world.audio.getMusicFile(), "sound/background1.mp3");
    Common::playBgMusic(2);
    EXPECT_EQ(m_world.audio.getMusicFile(), "sound/background2.mp3");
    Common::stopBgMusic();
    // stopBgMusic leaves the remembered number alone, so asking for 2 again neither adds a start
    // nor ends the silence.
    Common::playBgMusic(2);  // the number is still remembered
    EXPECT_EQ(musicStarts(), 2u);
    EXPECT_EQ(m_world.audio.getMusicState(), RecordingAudioEngine::State::Stopped);
}

TEST_F(CommonTest, NamedMusicTakesThePictureNameWithMp3) {
    Common::playBgMusic("show/bg3.png");
    EXPECT_EQ(m_world.audio.getMusicFile(), "show/bg3.mp3");
    Common::playBgMusic("show/bg3.png");
    EXPECT_EQ(musicStarts(), 1u);
    // Number 3 is a second start, but it does not overwrite the remembered picture name, so the
    // last call is swallowed.
    Common::playBgMusic(3);  // the two memories are independent
    Common::playBgMusic("show/bg3.png");
    EXPECT_EQ(musicStarts(), 2u);
}

TEST_F(CommonTest, InterstitialAndBannerRequests) {
    ZKUtils::start();
    Common::showChartBoost(false, false);
    EXPECT_EQ(m_world.shell.count(31), 1u);
    EXPECT_EQ(m_world.shell.lastArgument(31), "");
    EXPECT_EQ(m_world.host.countLog("showChartBoost: show chart boost integration.", "ZKUtils"), 1u);
    Common::showAds();
    EXPECT_EQ(m_world.shell.lastArgument(12), "5,-2,-1,0,0,7d3f0b9e61c28af,0,0");

    m_world.shell.clear();
    // From here request 31 and the banner are both held back. The second argument of
    // showChartBoost only decides whether the attempt is still logged, which brings the total of
    // log lines to 2.
    ZKUtils::setAdsDisabled(true);
    EXPECT_TRUE(Common::isAdsRemoved());
    Common::showChartBoost(true, false);
    Common::showChartBoost(true, true);  // logs, but the bridge still drops action 31
    Common::showAds();
    EXPECT_TRUE(m_world.shell.requests().empty());
    EXPECT_EQ(m_world.host.countLog("show chart boost integration."), 2u);
}

namespace {

class FakeAnimationState : public CommonAnimationState {
public:
    // Only track 0 can have an entry; any other track gives null, as an idle one would. The
    // pointer refers to the member and is valid as long as this object.
    const CommonTrackEntry* getCurrent(int track) const override {
        return track == 0 && hasEntry ? &entry : nullptr;
    }
    bool hasEntry = true;
    CommonTrackEntry entry;
};

}  // namespace

TEST(CommonAnimationState, CompleteWhenTheTrackHasNothingLeftToPlay) {
    const CommonSkeletonAnimation walk{1.5f};
    struct Case {
        bool hasEntry;
        const CommonSkeletonAnimation* animation;
        float time;
        int track;
        bool complete;
    };
    // With a length of 1.5, a time of 0.2 is still playing, while 1.5 is already complete, so the
    // end itself counts. A missing entry or animation is complete too. The last row asks for track
    // 1, which is empty although track 0 is still at 0.2.
    for (const Case& c : std::vector<Case>{{false, nullptr, 0, 0, true},
                                           {true, nullptr, 0, 0, true},
                                           {true, &walk, 0.2f, 0, false},
                                           {true, &walk, 1.5f, 0, true},
                                           {true, &walk, 2.0f, 0, true},
                                           {true, &walk, 0.2f, 1, true}}) {
        FakeAnimationState state;
        state.hasEntry = c.hasEntry;
        state.entry.animation = c.animation;
        state.entry.time = c.time;
        EXPECT_EQ(Common::animationState_isComplete(&state, c.track), c.complete)
            << c.hasEntry << " " << c.time << " track " << c.track;
    }
    // Without a state there is nothing to wait for, so null counts as complete.
    EXPECT_TRUE(Common::animationState_isComplete(nullptr, 0));
}

// The reset is the first base, so it is constructed before the picture test's scene and destroyed
// after it.
class CommonTip : private testing_host::GameServicesReset, public testing_host::PictureTest {
protected:
    // A scale other than 1 makes it visible that the tip takes its scale from this global.
    CommonTip() { TO_SCALE_WIDTH = 1.5f; }
    // Looks the node up by its tag on every call; null until a tip has been shown.
    Node* tip() { return scene->getChildByTag(Common::TIP_TAG); }
};

TEST_F(CommonTip, SlidesInFromTheLeftToTheMiddle) {
    Common::showTip(scene, "x.png", 200);
    ASSERT_NE(tip(), nullptr);
    EXPECT_EQ(tip()->getZOrder(), Common::TIP_Z_ORDER);
    EXPECT_EQ(tip()->getPosition(), Vec2(-300, 200));
    EXPECT_FLOAT_EQ(tip()->getScale(), 1.5f);
    EXPECT_TRUE(Common::isTipShowing(scene));
    EXPECT_TRUE(Common::isTipShowing(scene, "x.png"));
    EXPECT_FALSE(Common::isTipShowing(scene, "z.png"));
    host.advance(0.1);
    EXPECT_GT(tip()->getPositionX(), -300);
    // After 0.4 seconds in all the slide is over and the tip rests at 384, half the width of 768.
    host.advance(0.3);
    EXPECT_EQ(tip()->getPosition(), Vec2(384, 200));
}

TEST_F(CommonTip, ASecondTipReplacesThePictureAndSlidesAgain) {
    Common::showTip(scene, "x.png", 200);
    host.advance(0.5);
    Node* first = tip();
    // The last argument sets where the slide ends: x is 100 here instead of the middle. The
    // existing node is used again with the new picture and starts from -300 once more.
    Common::showTip(scene, "z.png", 300, 100);
    EXPECT_EQ(tip(), first);
    EXPECT_EQ(tip()->getContentSize(), Size(10, 10));
    EXPECT_EQ(tip()->getPosition(), Vec2(-300, 300));
    EXPECT_TRUE(Common::isTipShowing(scene, "z.png"));
    EXPECT_FALSE(Common::isTipShowing(scene, "x.png"));
    host.advance(0.5);
    EXPECT_EQ(tip()->getPosition(), Vec2(100, 300));
    size_t tips = 0;
    // Adds 1 for each child with the tip's tag, to show that no second node was put in the scene.
    for (Node* child : scene->getChildren()) tips += child->getTag() == Common::TIP_TAG;
    EXPECT_EQ(tips, 1u);
}

TEST_F(CommonTip, HidingSlidesOutToTheRightOrHidesAtOnce) {
    EXPECT_FALSE(Common::isTipShowing(scene));
    // Must do nothing, since no tip exists yet.
    Common::hideTip(scene, true);  // nothing to hide
    Common::showTip(scene, "x.png", 200);
    host.advance(0.5);
    Common::hideTip(scene, true);
    EXPECT_TRUE(Common::isTipShowing(scene, "x.png"));  // still sliding out
    host.advance(0.5);
    // Hiding keeps the node in the scene and makes it invisible at the end of the slide; until
    // then isTipShowing stays true.
    EXPECT_FALSE(tip()->isVisible());
    EXPECT_EQ(tip()->getPosition(), Vec2(768 + 300, 200));
    EXPECT_FALSE(Common::isTipShowing(scene, "x.png"));

    Common::showTip(scene, "x.png", 200);
    host.frame();  // the slide's first step shows it again
    EXPECT_TRUE(Common::isTipShowing(scene));
    // Without the slide the tip is hidden within the call, so no frame is needed before the check.
    Common::hideTip(scene, false);
    EXPECT_FALSE(Common::isTipShowing(scene));
}
