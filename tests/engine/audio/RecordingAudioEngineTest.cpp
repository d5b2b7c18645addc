/*
 * Drives the recording audio engine and checks the two things it keeps: a text log of the calls,
 * and the state of music, effects, volumes and preloads. The tests build an engine of their own,
 * so logs and ids start afresh. The last test also goes through the shared AudioEngine instance
 * and has to put the built-in one back before its own engine goes out of scope.
 */
#include "engine/audio/RecordingAudioEngine.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using State = RecordingAudioEngine::State;

TEST(RecordingAudioEngine, RecordsCallsInOrderWithIds) {
    RecordingAudioEngine audio;
    audio.preloadEffect("sound/effect/button.mp3");
    audio.playBackgroundMusic("sound/music/bg1.mp3", true);
    unsigned first = audio.playEffect("sound/effect/button.mp3", false);
    unsigned second = audio.playEffect("sound/effect/shovel.wav", true);
    audio.stopEffect(first);
    audio.setEffectsVolume(0.5f);
    audio.stopBackgroundMusic();
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    // The log keeps call order across music and effects. " loop" appears only for looping sounds,
    // and a played effect's line ends with the id that was handed out.
    EXPECT_EQ(audio.calls(), (std::vector<std::string>{
                                 "preloadEffect sound/effect/button.mp3",
                                 "playBackgroundMusic sound/music/bg1.mp3 loop",
                                 "playEffect sound/effect/button.mp3 → id 1",
                                 "playEffect sound/effect/shovel.wav loop → id 2",
                                 "stopEffect 1",
                                 "setEffectsVolume 0.5",
                                 "stopBackgroundMusic",
                             }));
    audio.clearCalls();
    // Clearing the log does not restart the ids: the third effect still gets 3, so an id held from
    // before cannot come to mean another sound.
    EXPECT_EQ(audio.playEffect("sound/effect/button.mp3", false), 3u);
    EXPECT_EQ(audio.calls(), (std::vector<std::string>{"playEffect sound/effect/button.mp3 → id 3"}));
}

TEST(RecordingAudioEngine, EffectsKeepTheirOwnStateAndUnknownIdsAreIgnored) {
    RecordingAudioEngine audio;
    unsigned a = audio.playEffect("a.mp3", false);
    unsigned b = audio.playEffect("b.mp3", true);
    EXPECT_EQ(audio.getEffectFile(b), "b.mp3");
    EXPECT_TRUE(audio.isEffectLooping(b));
    EXPECT_FALSE(audio.isEffectLooping(a));

    // None of these ids was handed out, as a and b are 1 and 2. Stopping them is logged with
    // "(unknown)" but leaves both effects playing.
    for (unsigned unknown : {0u, 0xffffffffu, 99u}) audio.stopEffect(unknown);
    EXPECT_EQ(audio.getEffectState(0), State::None);
    EXPECT_EQ(audio.getPlayingEffectCount(), 2u);
    EXPECT_EQ(audio.calls().back(), "stopEffect 99 (unknown)");

    // Stopped before the pause on purpose: pausing all must pass over it, or resuming all would
    // bring a finished effect back to life.
    audio.stopEffect(a);
    audio.pauseAllEffects();
    EXPECT_EQ(audio.getEffectState(a), State::Stopped);  // a stopped effect stays stopped
    EXPECT_EQ(audio.getEffectState(b), State::Paused);
    audio.resumeAllEffects();
    EXPECT_EQ(audio.getEffectState(a), State::Stopped);
    EXPECT_EQ(audio.getEffectState(b), State::Playing);
    audio.stopAllEffects();
    EXPECT_EQ(audio.getPlayingEffectCount(), 0u);
    EXPECT_EQ(audio.getEffectState(b), State::Stopped);
}

TEST(RecordingAudioEngine, MusicStopsPausesAndResumes) {
    RecordingAudioEngine audio;
    EXPECT_EQ(audio.getMusicState(), State::None);
    // None means that no music was ever played; it differs from Stopped, which still has a file.
    audio.resumeBackgroundMusic();  // nothing to resume
    EXPECT_EQ(audio.getMusicState(), State::None);

    audio.playBackgroundMusic("sound/music/bg1.mp3", true);
    audio.pauseBackgroundMusic();
    EXPECT_EQ(audio.getMusicState(), State::Paused);
    audio.resumeBackgroundMusic();
    EXPECT_EQ(audio.getMusicState(), State::Playing);
    audio.stopBackgroundMusic();
    EXPECT_EQ(audio.getMusicState(), State::Stopped);
    EXPECT_EQ(audio.getMusicFile(), "sound/music/bg1.mp3");  // still there to play again
    audio.resumeBackgroundMusic();                           // resume continues a pause only
    EXPECT_EQ(audio.getMusicState(), State::Stopped);

    // A second play replaces file, state and loop flag together; the flag was true for the first
    // piece.
    audio.playBackgroundMusic("sound/music/bg2.mp3", false);
    EXPECT_EQ(audio.getMusicState(), State::Playing);
    EXPECT_EQ(audio.getMusicFile(), "sound/music/bg2.mp3");
    EXPECT_FALSE(audio.isMusicLooping());
}

TEST(RecordingAudioEngine, VolumesStayWithinZeroAndOne) {
    RecordingAudioEngine audio;
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(audio.getEffectsVolume(), 1.0f);
    struct Case {
        float given, kept;
    };
    // Values outside the range go to the nearer end. NAN needs care, because comparisons with it
    // are false and a plain std::clamp would hand it back; here it must become 0.
    for (const auto& c :
         std::vector<Case>{{0.25f, 0.25f}, {0, 0}, {1.5f, 1}, {-2, 0}, {NAN, 0}, {0.7f, 0.7f}}) {
        audio.setBackgroundMusicVolume(c.given);
        audio.setEffectsVolume(c.given);
        EXPECT_EQ(audio.getBackgroundMusicVolume(), c.kept) << c.given;
        EXPECT_EQ(audio.getEffectsVolume(), c.kept) << c.given;
    }
    // The effects volume is set after the music volume in each round, so its line is the last, and
    // 0.7f is written in short form rather than with its float error.
    EXPECT_EQ(audio.calls().back(), "setEffectsVolume 0.7");
}

TEST(RecordingAudioEngine, PreloadTwiceAndUnloadUnknownAreHarmless) {
    RecordingAudioEngine audio;
    audio.unloadEffect("never.mp3");
    audio.preloadEffect("sound/effect/tap.mp3");
    audio.preloadEffect("sound/effect/tap.mp3");
    // Preloads are not counted per file: two preloads make one entry, a single unload removes it,
    // and a further unload does nothing.
    EXPECT_EQ(audio.getPreloadedEffectCount(), 1u);
    audio.unloadEffect("sound/effect/tap.mp3");
    audio.unloadEffect("sound/effect/tap.mp3");
    EXPECT_FALSE(audio.isEffectPreloaded("sound/effect/tap.mp3"));

    // Gives shutdown something of each kind to clear: a preloaded file, playing music and a
    // looping effect. The id can still be queried afterwards, and "shutdown" is the last line
    // logged, so no stop calls follow it.
    audio.preloadEffect("sound/effect/tap.mp3");
    audio.playBackgroundMusic("bg.mp3", true);
    unsigned id = audio.playEffect("sound/effect/tap.mp3", true);
    audio.shutdown();
    EXPECT_TRUE(audio.isShutDown());
    EXPECT_EQ(audio.getPreloadedEffectCount(), 0u);
    EXPECT_EQ(audio.getEffectState(id), State::Stopped);
    EXPECT_EQ(audio.getMusicState(), State::Stopped);
    EXPECT_EQ(audio.calls().back(), "shutdown");
}

TEST(AudioEngine, CurrentBackEndDefaultsToRecordingAndCanBeReplaced) {
    AudioEngine* builtIn = AudioEngine::getInstance();
    ASSERT_NE(builtIn, nullptr);
    ASSERT_NE(dynamic_cast<RecordingAudioEngine*>(builtIn), nullptr);

    RecordingAudioEngine mine;
    // setInstance returns the engine set before, or null if the built-in one was in use. Passing
    // null goes back to the built-in engine. The caller keeps ownership, as `mine` lives on the
    // stack.
    EXPECT_EQ(AudioEngine::setInstance(&mine), nullptr);
    EXPECT_EQ(AudioEngine::getInstance(), &mine);
    AudioEngine::getInstance()->playEffect("x.mp3", false);
    EXPECT_EQ(mine.calls().size(), 1u);
    EXPECT_EQ(AudioEngine::setInstance(nullptr), &mine);
    EXPECT_EQ(AudioEngine::getInstance(), builtIn);
}
