#pragma once

#include <string>

namespace engine {

/// Plays background music and effects. Ids from playEffect are never 0; stopping an id that is not
/// playing (0 included) does nothing. Volumes are 0…1; values outside are clamped. Used on the GL thread.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    /// The engine's current back-end: the one installed with setInstance, else a recording one.
    static AudioEngine* getInstance();
    /// Installs a back-end (null restores the built-in recording one) and returns the previously
    /// installed one (null if it was the built-in one). The caller keeps ownership.
    static AudioEngine* setInstance(AudioEngine* engine);

    // Background music: one track at a time.
    virtual void playBackgroundMusic(const std::string& file,
                                     bool loop) = 0;  // from the start, replacing any track
    virtual void stopBackgroundMusic() = 0;           // keeps the track loadable
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;  // continues where it paused
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;

    // Effects: fire and forget, each play has its own id.
    virtual unsigned playEffect(const std::string& file, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;
    virtual void preloadEffect(const std::string& file) = 0;  // again for a loaded file: harmless
    virtual void unloadEffect(const std::string& file) = 0;   // a file not loaded: harmless

    /// Stops everything and lets go of all loaded sounds.
    virtual void shutdown() = 0;
};

}  // namespace engine
