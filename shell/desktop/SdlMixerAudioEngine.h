#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace shell {

/// Real sound on the desktop through SDL2_mixer: one music channel and 16 effect channels. When
/// no audio device opens it falls back to SDL's dummy driver, so the game runs silently rather
/// than not at all. File names resolve through the engine's file utilities.
class SdlMixerAudioEngine : public engine::AudioEngine {
public:
    SdlMixerAudioEngine();
    ~SdlMixerAudioEngine() override;
    SdlMixerAudioEngine(const SdlMixerAudioEngine&) = delete;
    SdlMixerAudioEngine& operator=(const SdlMixerAudioEngine&) = delete;

    /// Opens the device; false when not even the dummy driver opened.
    bool open();
    bool isOpen() const { return m_open; }
    /// The SDL audio driver in use ("pulseaudio", "alsa", "disk", "dummy", ...).
    std::string driverName() const;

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

private:
    static constexpr int CHANNELS = 16;

    Mix_Chunk* chunkFor(const std::string& file);
    Mix_Music* musicFor(const std::string& file);

    bool m_open = false;
    std::map<std::string, Mix_Chunk*> m_chunks;
    std::map<std::string, Mix_Music*> m_music;
    std::vector<unsigned> m_channelIds;  // the effect id each channel was last given
    std::vector<Mix_Chunk*> m_channelChunks;
    unsigned m_nextId = 1;
    float m_musicVolume = 1;
    float m_effectsVolume = 1;
};

}  // namespace shell
