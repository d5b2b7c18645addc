/*
 * Turns audio commands into log lines and changes of in-memory state, without making a sound.
 * Music is a single state machine, while effects sit in a map keyed by id whose entries are never
 * erased, so a stopped effect can still be queried. Pause and resume move things only between
 * Playing and Paused, which means that whatever was stopped stays stopped until it is played anew.
 */
#include "engine/audio/RecordingAudioEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {

// %g drops trailing zeros, so 0.5 is logged as "0.5" and 1.0 as "1".
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// NaN keeps the current volume; anything else is brought into 0…1.
float clampVolume(float volume, float current) {
    // Without this test NaN would become 0, because std::max(0.0f, NaN) compares false and keeps
    // its first argument.
    if (std::isnan(volume)) return current;
    return std::min(1.0f, std::max(0.0f, volume));
}

}  // namespace

void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    record("playBackgroundMusic " + file + (loop ? " loop" : " once"));
    m_musicFile = file;
    m_musicLoop = loop;
    m_musicState = State::Playing;
}

void RecordingAudioEngine::stopBackgroundMusic() {
    record("stopBackgroundMusic");
    // None stays None when no track was ever played. The file name and loop flag are left as they
    // were.
    if (m_musicState == State::Playing || m_musicState == State::Paused) m_musicState = State::Stopped;
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    if (m_musicState == State::Playing) m_musicState = State::Paused;
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    if (m_musicState == State::Paused) m_musicState = State::Playing;
}

void RecordingAudioEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = clampVolume(volume, m_musicVolume);
    // Recorded after clamping, so the line shows the volume in force: a request for 1.5 is logged
    // as 1.
    record("setBackgroundMusicVolume " + number(m_musicVolume));
}

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop) {
    if (++m_lastId == 0) ++m_lastId;  // 0 means "no effect" to callers
    // Assignment rather than insertion: should the counter wrap round to an id already in the map,
    // the new effect replaces the old entry.
    m_effects[m_lastId] = Effect{file, loop, State::Playing};
    record("playEffect " + file + (loop ? " loop" : "") + " → id " + std::to_string(m_lastId));
    return m_lastId;
}

// An id that was never handed out changes nothing and is marked in the log. One that has already
// stopped is logged like a playing one.
void RecordingAudioEngine::stopEffect(unsigned id) {
    auto it = m_effects.find(id);
    if (it == m_effects.end()) {
        record("stopEffect " + std::to_string(id) + " (unknown)");
        return;
    }
    record("stopEffect " + std::to_string(id));
    it->second.state = State::Stopped;
}

void RecordingAudioEngine::stopAllEffects() {
    record("stopAllEffects");
    for (auto& entry : m_effects) entry.second.state = State::Stopped;
}

void RecordingAudioEngine::pauseAllEffects() {
    record("pauseAllEffects");
    for (auto& entry : m_effects)
        if (entry.second.state == State::Playing) entry.second.state = State::Paused;
}

void RecordingAudioEngine::resumeAllEffects() {
    record("resumeAllEffects");
    for (auto& entry : m_effects)
        if (entry.second.state == State::Paused) entry.second.state = State::Playing;
}

void RecordingAudioEngine::setEffectsVolume(float volume) {
    m_effectsVolume = clampVolume(volume, m_effectsVolume);
    record("setEffectsVolume " + number(m_effectsVolume));
}

void RecordingAudioEngine::preloadEffect(const std::string& file) {
    record("preloadEffect " + file);
    // A set, so preloading a file twice still counts once and a single unload removes it.
    m_preloaded.insert(file);
}

void RecordingAudioEngine::unloadEffect(const std::string& file) {
    record("unloadEffect " + file);
    m_preloaded.erase(file);
}

void RecordingAudioEngine::shutdown() {
    record("shutdown");
    // Entries are marked, not erased, so ids handed out earlier still report Stopped instead of
    // None.
    for (auto& entry : m_effects) entry.second.state = State::Stopped;
    m_preloaded.clear();
    if (m_musicState != State::None) m_musicState = State::Stopped;
    // Unlike a plain stop, which keeps the name of the last track.
    m_musicFile.clear();
    m_shutDown = true;
}

RecordingAudioEngine::State RecordingAudioEngine::getEffectState(unsigned id) const {
    auto it = m_effects.find(id);
    return it == m_effects.end() ? State::None : it->second.state;
}

std::string RecordingAudioEngine::getEffectFile(unsigned id) const {
    auto it = m_effects.find(id);
    return it == m_effects.end() ? std::string() : it->second.file;
}

bool RecordingAudioEngine::isEffectLooping(unsigned id) const {
    auto it = m_effects.find(id);
    return it != m_effects.end() && it->second.loop;
}

// Walks every effect ever started, as stopped entries remain in the map. Paused effects are not
// counted.
size_t RecordingAudioEngine::getPlayingEffectCount() const {
    return static_cast<size_t>(std::count_if(m_effects.begin(), m_effects.end(), [](const auto& entry) {
        return entry.second.state == State::Playing;
    }));
}

}  // namespace engine
