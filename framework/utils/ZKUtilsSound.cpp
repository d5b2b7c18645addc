// The sound manager: stored mute settings honoured by every play request, the volume-0 mute mode,
// and effects played by key.
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/UserDefaults.h"
#include "framework/utils/ZKUtils.h"

using namespace engine;

namespace {

// Returned in place of an engine sound id when a mute or a bad index keeps an effect from being
// played.
constexpr unsigned NOTHING_PLAYED = ~0u;
const char* const KEY_MUSIC_MUTE = "isBGMusicMute";
const char* const KEY_EFFECT_MUTE = "isEffectMute";

int s_bgMusicMute = -1;  // -1 not read yet, 0 off, 1 on
int s_effectMute = -1;
// Chooses how a mute works: true lets sounds run on at volume 0, false pauses them or does not
// start them at all.
bool s_volume0Mute = true;
// The volume last asked for, kept during a mute so that the unmute can restore it.
float s_bgMusicVolume = 1.0f;
std::string s_currentBGMusic;
// Means that music was requested and not stopped since. It is also true while a mute keeps that
// music silent.
bool s_bgMusicIsPlaying = false;
bool s_bgMusicChanged = true;  // what the audio engine holds paused is not the requested music
// Runs parallel to s_effectVector: entry i of both belongs to the same effect, so they must grow
// and be cleared together.
std::vector<std::string> s_effectKeyVector;
std::vector<std::string> s_effectVector;

AudioEngine& audio() { return *AudioEngine::getInstance(); }

bool readMute(int& cache, const char* key) {
    // The store is read on the first question only; later answers come from the cache.
    if (cache == -1) cache = UserDefaults::getInstance().getIntegerForKey(key, 0);
    return cache == 1;
}

// Returns false when the setting is already what is asked.
bool storeMute(int& cache, const char* key, bool mute) {
    int value = mute ? 1 : 0;
    // An unread cache of -1 matches neither value, so the first call writes and reports a change
    // even if the store already holds the same setting.
    if (cache == value) return false;
    cache = value;
    UserDefaults& store = UserDefaults::getInstance();
    store.setIntegerForKey(key, value);
    store.flush();
    return true;
}

std::string effectKey(const std::string& file) {
    size_t slash = file.rfind('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = file.rfind('.');
    // A dot in a folder name is not an extension: "v1.2/hit" has its last dot before the name
    // starts and gives "hit", just as "v1.2/hit.wav" does.
    if (dot == std::string::npos || dot < start) return file.substr(start);
    return file.substr(start, dot - start);
}

}  // namespace

// ---- music

bool ZKUtils::getIsBGMusicMute() { return readMute(s_bgMusicMute, KEY_MUSIC_MUTE); }

void ZKUtils::setIsBGMusicMute(bool mute) {
    if (!storeMute(s_bgMusicMute, KEY_MUSIC_MUTE, mute)) return;
    if (!s_bgMusicIsPlaying) return;
    if (mute) {
        if (s_volume0Mute) {
            audio().setBackgroundMusicVolume(0);
        } else {
            audio().pauseBackgroundMusic();
        }
        // The engine now holds the requested track, so an unmute may resume it. A
        // playBackgroundMusic call during the mute sets the flag again, and the unmute then starts
        // the new track.
        s_bgMusicChanged = false;
    } else if (s_volume0Mute) {
        audio().setBackgroundMusicVolume(s_bgMusicVolume);
    } else if (s_bgMusicChanged) {
        // Resuming here would bring back the track that was paused before the request changed.
        audio().playBackgroundMusic(s_currentBGMusic, true);
    } else {
        audio().resumeBackgroundMusic();
    }
}

void ZKUtils::playBackgroundMusic(const char* file) {
    s_currentBGMusic = file ? file : "";
    s_bgMusicChanged = true;
    // Set before the mute check, because setIsBGMusicMute starts the track at the unmute only if
    // this flag says that music is wanted.
    s_bgMusicIsPlaying = true;
    if (getIsBGMusicMute()) {
        if (!s_volume0Mute) return;  // the unmute starts it
        // The track runs on silently, so the unmute only has to raise the volume.
        audio().setBackgroundMusicVolume(0);
    }
    audio().playBackgroundMusic(s_currentBGMusic, true);
}

void ZKUtils::stopBackgroundMusic() {
    if (s_bgMusicIsPlaying) audio().stopBackgroundMusic();
    s_bgMusicIsPlaying = false;
}

void ZKUtils::pauseMusic() {
    // The engine is stopped below, which leaves nothing to resume. The flag is set even when
    // muted, so that a later unmute in pause mode plays the track anew.
    s_bgMusicChanged = true;
    if (getIsBGMusicMute()) return;
    if (s_bgMusicIsPlaying) audio().stopBackgroundMusic();
    audio().stopAllEffects();
}

void ZKUtils::resumeMusic() {
    if (getIsBGMusicMute() || !s_bgMusicIsPlaying) return;
    // pauseMusic stopped the track instead of pausing it, so it is played from its start.
    audio().playBackgroundMusic(s_currentBGMusic, true);
}

// These two go straight to the engine and change neither the mute setting nor the flags above.
void ZKUtils::pauseBackgroundMusic() { audio().pauseBackgroundMusic(); }
void ZKUtils::resumeBackgroundMusic() { audio().resumeBackgroundMusic(); }

void ZKUtils::setBackgroundMusicVolume(float volume) {
    s_bgMusicVolume = volume;
    if (s_volume0Mute && getIsBGMusicMute()) return;  // stays silent until the unmute
    audio().setBackgroundMusicVolume(volume);
}

float ZKUtils::getBackgroundMusicVolume() { return s_bgMusicVolume; }

void ZKUtils::setVolume0ToMute(bool volume0) { s_volume0Mute = volume0; }
bool ZKUtils::isVolume0ToMute() { return s_volume0Mute; }

// ---- effects

void ZKUtils::addEffect(const char* file) {
    if (!file) return;
    addEffect(effectKey(file).c_str(), file);
}

// Equal keys are not merged. getEffectIndexByKey finds the first entry, so a later one with the
// same key can be reached by its index only.
void ZKUtils::addEffect(const char* key, const char* file) {
    if (!key || !file) return;
    s_effectKeyVector.emplace_back(key);
    s_effectVector.emplace_back(file);
    audio().preloadEffect(file);
}

// Compares keys, not paths: after "a/hit.wav" the file "b/hit.wav" is not added, since both have
// the key "hit".
void ZKUtils::addEffectOnce(const char* file) {
    if (!file) return;
    std::string key = effectKey(file);
    if (getEffectIndexByKey(key.c_str()) == -1) addEffect(key.c_str(), file);
}

void ZKUtils::clearEffect() {
    // The file names are needed for unloading, so the lists are emptied afterwards.
    for (const std::string& file : s_effectVector) audio().unloadEffect(file);
    s_effectKeyVector.clear();
    s_effectVector.clear();
}

// The entry stays in the lists, which keeps the indices of the other effects unchanged.
void ZKUtils::releaseEffect(const char* file) {
    if (file) audio().unloadEffect(file);
}

// The -1 for an unknown key can be passed on as an index: playEffectForceByIndex turns it into
// NOTHING_PLAYED.
int ZKUtils::getEffectIndexByKey(const char* key) {
    if (!key) return -1;
    for (size_t i = 0; i < s_effectKeyVector.size(); ++i)
        if (s_effectKeyVector[i] == key) return static_cast<int>(i);
    return -1;
}

size_t ZKUtils::getEffectCount() { return s_effectVector.size(); }

unsigned ZKUtils::playEffectForceByIndex(int index, bool loop) {
    if (index < 0 || static_cast<size_t>(index) >= s_effectVector.size()) return NOTHING_PLAYED;
    return audio().playEffect(s_effectVector[static_cast<size_t>(index)], loop);
}

unsigned ZKUtils::playEffectByIndex(int index, bool loop) {
    if (getIsEffectMute()) {
        if (!s_volume0Mute) return NOTHING_PLAYED;
        // Repeated for each play because a mute read from the store may not have been applied to
        // the engine yet. The effect still runs and returns its id.
        audio().setEffectsVolume(0);
    }
    return playEffectForceByIndex(index, loop);
}

unsigned ZKUtils::playEffect(const char* key, bool loop) {
    return playEffectByIndex(getEffectIndexByKey(key), loop);
}

unsigned ZKUtils::playEffectForce(const char* key, bool loop) {
    return playEffectForceByIndex(getEffectIndexByKey(key), loop);
}

void ZKUtils::stopEffect(unsigned id) { audio().stopEffect(id); }
void ZKUtils::stopAllEffect() { audio().stopAllEffects(); }

bool ZKUtils::getIsEffectMute() { return readMute(s_effectMute, KEY_EFFECT_MUTE); }

void ZKUtils::setIsEffectMute(bool mute) {
    if (!storeMute(s_effectMute, KEY_EFFECT_MUTE, mute)) return;
    if (mute) {
        if (s_volume0Mute) {
            audio().setEffectsVolume(0);
        } else {
            audio().pauseAllEffects();
        }
    } else if (s_volume0Mute) {
        // Effects have no remembered volume as music has, so the unmute goes back to full volume.
        audio().setEffectsVolume(1.0f);
    } else {
        audio().resumeAllEffects();
    }
}

// Resets the state kept here without stopping or unloading anything in the engine. The stored mute
// settings remain and are read again on the next question.
void ZKUtils::resetSound() {
    s_bgMusicMute = -1;
    s_effectMute = -1;
    s_volume0Mute = true;
    s_bgMusicVolume = 1.0f;
    s_currentBGMusic.clear();
    s_bgMusicIsPlaying = false;
    s_bgMusicChanged = true;
    s_effectKeyVector.clear();
    s_effectVector.clear();
}
