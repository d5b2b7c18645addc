#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

/// An audio back-end that plays nothing and remembers everything: each call in order as a readable
/// line ("playEffect sound/effect/button.mp3 → id 3"), and the state the calls leave behind.
/// Effects never end on their own here; they play until stopped.
class RecordingAudioEngine : public AudioEngine {
public:
    enum class State { None, Playing, Paused, Stopped };

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return m_musicVolume; }

    unsigned playEffect(const std::string& file, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return m_effectsVolume; }
    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;

    void shutdown() override;

    // What happened.
    const std::vector<std::string>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

    // What it left behind.
    State getMusicState() const { return m_musicState; }
    const std::string& getMusicFile() const { return m_musicFile; }  // kept after a stop
    bool isMusicLooping() const { return m_musicLoop; }
    State getEffectState(unsigned id) const;  // None for ids never handed out
    std::string getEffectFile(unsigned id) const;
    bool isEffectLooping(unsigned id) const;
    size_t getPlayingEffectCount() const;
    bool isEffectPreloaded(const std::string& file) const { return m_preloaded.count(file) != 0; }
    size_t getPreloadedEffectCount() const { return m_preloaded.size(); }
    bool isShutDown() const { return m_shutDown; }

private:
    struct Effect {
        std::string file;
        bool loop;
        State state;
    };

    void record(std::string line) { m_calls.push_back(std::move(line)); }

    std::vector<std::string> m_calls;
    State m_musicState = State::None;
    std::string m_musicFile;
    bool m_musicLoop = false;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    unsigned m_lastId = 0;
    std::map<unsigned, Effect> m_effects;
    std::set<std::string> m_preloaded;
    bool m_shutDown = false;
};

}  // namespace engine
