/*
 * Checks the effect list, the background music and the ad requests of Common by what they make the
 * recording audio engine and shell note down. Common remembers the playing music in static
 * members, so the fixture clears them before each test.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/Common.h"
#include "tests/framework/utils/ZKUtilsTestSupport.h"

using namespace engine;
using zkutils_test::BridgeWorld;

namespace {
class CommonTest : public ::testing::Test {
protected:
    // Without this reset, music remembered from an earlier test would count as already playing,
    // and playBgMusic(1) might start nothing.
    CommonTest() {
        Common::s_bgMusicIndex = -1;
        Common::s_playingBgMusic.clear();
    }
    // Counts the recorded calls whose text begins with "playBackgroundMusic"; rfind with position
    // 0 only looks at the start.
    size_t musicStarts() const {
        size_t n = 0;
        for (const std::string& call : m_world.audio.calls())
            if (call.rfind("playBackgroundMusic", 0) == 0) ++n;
        return n;
    }
    BridgeWorld m_world;
};
}  // namespace

TEST_F(CommonTest, EffectListHas26EntriesAnd25Keys) {
    // An entry added beforehand shows that loadEffect replaces the list: the count is 26, not 27,
    // and the key is gone.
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
    EXPECT_EQ(distinct.size(), 25u);
    // Indexes count from zero, so the fifteenth key of the list above has 14.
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
    // Stopping does not forget the number, so this call starts nothing: the count stays at 2 and
    // the music stays stopped.
    Common::playBgMusic(2);  // the number is still remembered
    EXPECT_EQ(musicStarts(), 2u);
    EXPECT_EQ(m_world.audio.getMusicState(), RecordingAudioEngine::State::Stopped);
}

TEST_F(CommonTest, NamedMusicTakesThePictureNameWithMp3) {
    Common::playBgMusic("show/bg3.png");
    EXPECT_EQ(m_world.audio.getMusicFile(), "show/bg3.mp3");
    Common::playBgMusic("show/bg3.png");
    EXPECT_EQ(musicStarts(), 1u);
    // This makes the second start. The picture name is still remembered next to the number, so the
    // call after it adds no third.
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
    ZKUtils::setAdsDisabled(true);
    EXPECT_TRUE(Common::isAdsRemoved());
    Common::showChartBoost(true, false);
    Common::showChartBoost(true, true);  // logs, but the bridge still drops action 31
    Common::showAds();
    EXPECT_TRUE(m_world.shell.requests().empty());
    // One line is from the first call and one from (true, true); with ads removed, (true, false)
    // does not even log.
    EXPECT_EQ(m_world.host.countLog("show chart boost integration."), 2u);
}
