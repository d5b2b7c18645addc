/*
 * Drives the ZKUtils sound functions against a recording audio engine and checks the engine's
 * state, the calls it received and the settings that were stored. Muting works in one of two
 * modes, chosen with setVolume0ToMute: at volume 0 sounds go on silently, while in pause mode they
 * are paused and new ones refused. Many tests clear the call log just before the step of interest,
 * so that the counts cover that step alone.
 */
#include <gtest/gtest.h>

#include "tests/support/BridgeWorld.h"

using namespace engine;
using State = RecordingAudioEngine::State;
using testing_host::BridgeWorld;

namespace {

// The id the play functions return when no effect was started.
constexpr unsigned NOTHING = ~0u;

class ZKUtilsSoundTest : public ::testing::Test {
protected:
    RecordingAudioEngine& audio() { return m_world.audio; }
    // Logged calls begin with the function name, followed by arguments such as the file, so a
    // prefix can match by name alone or by name and file. The count runs from the last
    // clearCalls().
    size_t callsStartingWith(const std::string& prefix) const {
        size_t n = 0;
        for (const std::string& call : m_world.audio.calls())
            if (call.compare(0, prefix.size(), prefix) == 0) ++n;
        return n;
    }

    BridgeWorld m_world;
};

}  // namespace

TEST_F(ZKUtilsSoundTest, EffectKeysAreFileNamesWithoutFolderAndExtension) {
    struct Case {
        const char* file;
        const char* key;
    };
    // Only the last dot after the last slash starts the extension: "sound.d/nice" keeps "nice" and
    // "a/b.c.mp3" gives "b.c".
    for (const auto& c : std::vector<Case>{{"sound/effect/bar_move.mp3", "bar_move"},
                                           {"button", "button"},
                                           {"camera.wav", "camera"},
                                           {"sound/close", "close"},
                                           {"sound.d/nice", "nice"},
                                           {"a/b.c.mp3", "b.c"}}) {
        // Emptying the table each round puts the new entry at index 0.
        ZKUtils::clearEffect();
        ZKUtils::addEffect(c.file);
        EXPECT_EQ(ZKUtils::getEffectIndexByKey(c.key), 0) << c.file;
        EXPECT_TRUE(audio().isEffectPreloaded(c.file)) << c.file;
    }
}

TEST_F(ZKUtilsSoundTest, DuplicateKeysPlayTheFirstEntry) {
    ZKUtils::addEffect("sound/effect/snow_all2.mp3");
    // This form takes the key separately. addEffect accepts a key that is already taken, so the
    // table now has two entries for "snow_all2", and a lookup finds the earlier one.
    ZKUtils::addEffect("snow_all2", "sound/other/snow_all2.mp3");
    ZKUtils::addEffectOnce("sound/third/snow_all2.mp3");  // the key is taken: not registered
    EXPECT_EQ(ZKUtils::getEffectCount(), 2u);
    unsigned id = ZKUtils::playEffect("snow_all2");
    EXPECT_EQ(audio().getEffectFile(id), "sound/effect/snow_all2.mp3");
    EXPECT_EQ(ZKUtils::getEffectIndexByKey("never"), -1);

    ZKUtils::releaseEffect("sound/effect/snow_all2.mp3");  // unloaded, the entry stays
    EXPECT_FALSE(audio().isEffectPreloaded("sound/effect/snow_all2.mp3"));
    EXPECT_EQ(ZKUtils::getEffectCount(), 2u);
    // Clearing drops the entries and also unloads their files, including the second one, which was
    // not released above.
    ZKUtils::clearEffect();
    EXPECT_EQ(ZKUtils::getEffectCount(), 0u);
    EXPECT_EQ(audio().getPreloadedEffectCount(), 0u);
}

TEST_F(ZKUtilsSoundTest, UnknownKeysAndIndicesPlayNothing) {
    ZKUtils::addEffect("sound/button.mp3");
    // All four combinations of mute and mode are tried, because the forced variants bypass the
    // mute but not the lookup. With a single entry, index 1 is just past the end and -1 is what a
    // failed key lookup returns.
    for (bool effectsMuted : {false, true}) {
        for (bool volume0 : {false, true}) {
            ZKUtils::setVolume0ToMute(volume0);
            ZKUtils::setIsEffectMute(effectsMuted);
            EXPECT_EQ(ZKUtils::playEffect("nope"), NOTHING);
            EXPECT_EQ(ZKUtils::playEffectForce("nope"), NOTHING);
            EXPECT_EQ(ZKUtils::playEffectByIndex(1), NOTHING);
            EXPECT_EQ(ZKUtils::playEffectForceByIndex(-1), NOTHING);
        }
    }
    EXPECT_EQ(callsStartingWith("playEffect"), 0u);
}

TEST_F(ZKUtilsSoundTest, MutedEffects) {
    ZKUtils::addEffect("sound/button.mp3");
    ZKUtils::setIsEffectMute(true);
    EXPECT_TRUE(ZKUtils::getIsEffectMute());
    // The default of -1 tells a missing setting apart from a stored 0 or 1.
    EXPECT_EQ(m_world.store().getIntegerForKey("isEffectMute", -1), 1);

    // Volume-0 mode (the default): still played, silently.
    unsigned silent = ZKUtils::playEffect("button", true);
    ASSERT_NE(silent, NOTHING);
    EXPECT_TRUE(audio().isEffectLooping(silent));
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0);

    // Pause mode: refused, unless forced.
    ZKUtils::setVolume0ToMute(false);
    EXPECT_EQ(ZKUtils::playEffect("button"), NOTHING);
    unsigned forced = ZKUtils::playEffectForce("button");
    EXPECT_EQ(audio().getEffectState(forced), State::Playing);
    ZKUtils::stopEffect(forced);
    EXPECT_EQ(audio().getEffectState(forced), State::Stopped);

    ZKUtils::setIsEffectMute(false);  // pause mode: resume
    EXPECT_EQ(callsStartingWith("resumeAllEffects"), 1u);
    // The mode is switched while effects are unmuted, so the next mute and unmute both run in
    // volume-0 mode.
    ZKUtils::setVolume0ToMute(true);
    ZKUtils::setIsEffectMute(true);
    ZKUtils::setIsEffectMute(false);  // volume-0 mode: full volume
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 1.0f);
    ZKUtils::stopAllEffect();
    EXPECT_EQ(audio().getPlayingEffectCount(), 0u);
}

TEST_F(ZKUtilsSoundTest, MutedMusicInVolume0ModePlaysSilentlyAndUnmuteRaisesIt) {
    // The volume is set before muting, so ZKUtils has to remember 0.6 while the engine is at 0.
    ZKUtils::setBackgroundMusicVolume(0.6f);
    ZKUtils::setIsBGMusicMute(true);
    ZKUtils::playBackgroundMusic("sound/background1.mp3");
    EXPECT_EQ(audio().getMusicState(), State::Playing);
    EXPECT_TRUE(audio().isMusicLooping());
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0);
    audio().clearCalls();
    ZKUtils::setIsBGMusicMute(false);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.6f);
    EXPECT_EQ(callsStartingWith("playBackgroundMusic"), 0u);  // not restarted
    EXPECT_EQ(m_world.store().getIntegerForKey("isBGMusicMute", -1), 0);
}

TEST_F(ZKUtilsSoundTest, MutedMusicInPauseModeWaitsForTheUnmute) {
    ZKUtils::setVolume0ToMute(false);
    ZKUtils::playBackgroundMusic("sound/background1.mp3");
    ZKUtils::setIsBGMusicMute(true);
    EXPECT_EQ(audio().getMusicState(), State::Paused);
    // The engine keeps the paused first file, but the request is remembered: the unmute below
    // plays background2 instead of resuming background1.
    ZKUtils::playBackgroundMusic("sound/background2.mp3");  // refused while muted
    EXPECT_EQ(audio().getMusicFile(), "sound/background1.mp3");
    audio().clearCalls();
    ZKUtils::setIsBGMusicMute(false);  // starts the new file from the beginning
    EXPECT_EQ(audio().getMusicFile(), "sound/background2.mp3");
    EXPECT_EQ(audio().getMusicState(), State::Playing);
    EXPECT_EQ(callsStartingWith("playBackgroundMusic"), 1u);
}

TEST_F(ZKUtilsSoundTest, MuteAndUnmuteInPauseModeResumesWherePaused) {
    ZKUtils::setVolume0ToMute(false);
    ZKUtils::playBackgroundMusic("sound/background1.mp3");
    ZKUtils::setIsBGMusicMute(true);
    audio().clearCalls();
    ZKUtils::setIsBGMusicMute(false);
    // No other file was requested during the mute, so the paused track is resumed and not started
    // again.
    EXPECT_EQ(callsStartingWith("resumeBackgroundMusic"), 1u);
    EXPECT_EQ(callsStartingWith("playBackgroundMusic"), 0u);
    EXPECT_EQ(audio().getMusicState(), State::Playing);
}

TEST_F(ZKUtilsSoundTest, MuteSettingsAreReadLazilyAndWrittenOnlyOnChange) {
    m_world.store().setIntegerForKey("isBGMusicMute", 1);
    EXPECT_TRUE(ZKUtils::getIsBGMusicMute());
    // Changing the store behind ZKUtils shows that the first read was cached.
    m_world.store().setIntegerForKey("isBGMusicMute", 0);
    EXPECT_TRUE(ZKUtils::getIsBGMusicMute());  // cached for the process

    // On a fresh install the first unmute still writes the setting.
    ZKUtils::resetState();
    UserDefaults::destroyInstance();
    ZKUtils::setIsBGMusicMute(false);
    EXPECT_TRUE(m_world.store().hasKey("isBGMusicMute"));
    // Destroying the instance forces a fresh load, so the 0 read next comes from saved data and
    // not from memory.
    UserDefaults::destroyInstance();
    EXPECT_EQ(m_world.store().getIntegerForKey("isBGMusicMute", -1), 0);  // flushed

    // Once known, setting the same value again does nothing at all.
    ZKUtils::playBackgroundMusic("sound/background1.mp3");
    ZKUtils::setBackgroundMusicVolume(0.5f);
    // The engine's volume is moved away from the remembered 0.5 directly, so the two differ when
    // the same mute value is set again; an empty log shows that 0.5 was not reapplied.
    audio().setBackgroundMusicVolume(0.2f);
    audio().clearCalls();
    ZKUtils::setIsBGMusicMute(false);
    EXPECT_TRUE(audio().calls().empty());
}

TEST_F(ZKUtilsSoundTest, VolumeIsKeptWhileMutedInVolume0Mode) {
    ZKUtils::playBackgroundMusic("sound/background1.mp3");
    ZKUtils::setIsBGMusicMute(true);
    ZKUtils::setBackgroundMusicVolume(0.7f);
    // The getter reports the remembered volume, not the engine's, which stays at 0 until the
    // unmute.
    EXPECT_FLOAT_EQ(ZKUtils::getBackgroundMusicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0);
    ZKUtils::setIsBGMusicMute(false);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.7f);
}

TEST_F(ZKUtilsSoundTest, BackgroundPhases) {
    ZKUtils::addEffect("sound/button.mp3");
    ZKUtils::playBackgroundMusic("sound/background2.mp3");
    // A looping effect is still playing when the pause comes, so its Stopped state is due to
    // pauseMusic().
    unsigned id = ZKUtils::playEffect("button", true);
    // Despite its name this stops music and effects alike, which is why resumeMusic() has to play
    // the file anew.
    ZKUtils::pauseMusic();
    EXPECT_EQ(audio().getMusicState(), State::Stopped);
    EXPECT_EQ(audio().getEffectState(id), State::Stopped);
    audio().clearCalls();
    ZKUtils::resumeMusic();  // from the beginning
    EXPECT_EQ(callsStartingWith("playBackgroundMusic sound/background2.mp3"), 1u);
    EXPECT_EQ(audio().getMusicState(), State::Playing);

    // An explicit stop also forgets the track, so a later resumeMusic() or second stop sends
    // nothing to the engine.
    ZKUtils::stopBackgroundMusic();
    EXPECT_EQ(audio().getMusicState(), State::Stopped);
    audio().clearCalls();
    ZKUtils::resumeMusic();  // nothing was playing
    ZKUtils::stopBackgroundMusic();
    EXPECT_TRUE(audio().calls().empty());
}

TEST_F(ZKUtilsSoundTest, PausingWhileMutedLeavesEffectsRunning) {
    ZKUtils::addEffect("sound/button.mp3");
    ZKUtils::playBackgroundMusic("sound/background2.mp3");
    // Only the music is muted, in the default volume-0 mode. That alone turns pauseMusic() and
    // resumeMusic() into no-ops, for effects too.
    ZKUtils::setIsBGMusicMute(true);
    unsigned id = ZKUtils::playEffect("button", true);
    audio().clearCalls();
    ZKUtils::pauseMusic();
    EXPECT_TRUE(audio().calls().empty());
    EXPECT_EQ(audio().getEffectState(id), State::Playing);
    ZKUtils::resumeMusic();
    EXPECT_TRUE(audio().calls().empty());
}

TEST_F(ZKUtilsSoundTest, PlainPassThroughs) {
    ZKUtils::playBackgroundMusic("sound/background1.mp3");
    // Unlike pauseMusic(), this leaves the music Paused and not Stopped, so it can be resumed in
    // place.
    ZKUtils::pauseBackgroundMusic();
    EXPECT_EQ(audio().getMusicState(), State::Paused);
    ZKUtils::resumeBackgroundMusic();
    EXPECT_EQ(audio().getMusicState(), State::Playing);
}
