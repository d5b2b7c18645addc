/*
 * Plays one background music track and short effects through SDL_mixer, doing nothing while the
 * device is closed. open() must succeed before anything sounds; volumes set earlier are stored and
 * applied then. Files are loaded on first use and kept by name in two maps that own them: effects
 * until unloadEffect() or shutdown(), music until shutdown(). playEffect() notes the id and the
 * chunk for the channel it got, and stopEffect() and unloadEffect() search those two tables to
 * find what to halt.
 */
#include "shell/desktop/SdlMixerAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace shell {
namespace {

const char* TAG = "SdlMixerAudio";

// Scales 0..1 to SDL_mixer's integer range of 0 to 128, rounding to nearest: 0.7 gives 89.6 and so
// 90, where a plain cast would give 89.
int mixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// NaN passes through std::clamp unchanged because its comparisons are all false, so it is caught
// first and the old volume stays.
float clampVolume(float volume, float previous) {
    if (std::isnan(volume)) return previous;
    return std::clamp(volume, 0.0f, 1.0f);
}

// Success holds one reference to SDL's audio subsystem, which shutdown() gives back. Failure gives
// it back here, because SDL picks its driver when the subsystem starts: open() can only switch to
// the dummy driver if the second call starts it afresh.
bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

}  // namespace

SdlMixerAudioEngine::SdlMixerAudioEngine() = default;

SdlMixerAudioEngine::~SdlMixerAudioEngine() { shutdown(); }

bool SdlMixerAudioEngine::open() {
    if (m_open) return true;
    Mix_Init(MIX_INIT_MP3);
    if (!openDevice()) {
        engine::log::warn(TAG, "no audio device (%s); playing to the dummy driver", Mix_GetError());
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy",
                                SDL_HINT_OVERRIDE);  // over SDL_AUDIODRIVER too
        if (!openDevice()) {
            engine::log::error(TAG, "cannot open audio: %s", Mix_GetError());
            return false;
        }
    }
    Mix_AllocateChannels(CHANNELS);
    // Both tables have one entry per channel and are indexed by channel number; id 0 means that no
    // effect is remembered there.
    m_channelIds.assign(CHANNELS, 0);
    m_channelChunks.assign(CHANNELS, nullptr);
    m_open = true;
    // Setters called before the device was open could only store their value, so both volumes are
    // applied now. Channel -1 addresses all channels.
    Mix_VolumeMusic(mixVolume(m_musicVolume));
    Mix_Volume(-1, mixVolume(m_effectsVolume));
    return true;
}

std::string SdlMixerAudioEngine::driverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

// Returns the cached track or loads it. A failed load is not cached, so the next request tries the
// file again.
Mix_Music* SdlMixerAudioEngine::musicFor(const std::string& file) {
    auto it = m_music.find(file);
    if (it != m_music.end()) return it->second;
    std::string path = engine::FileUtils::getInstance().fullPathForFilename(file);
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
        engine::log::warn(TAG, "cannot load music %s: %s", file.c_str(), Mix_GetError());
        return nullptr;
    }
    m_music.emplace(file, music);
    return music;
}

Mix_Chunk* SdlMixerAudioEngine::chunkFor(const std::string& file) {
    auto it = m_chunks.find(file);
    if (it != m_chunks.end()) return it->second;
    std::string path = engine::FileUtils::getInstance().fullPathForFilename(file);
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        engine::log::warn(TAG, "cannot load effect %s: %s", file.c_str(), Mix_GetError());
        return nullptr;
    }
    m_chunks.emplace(file, chunk);
    return chunk;
}

void SdlMixerAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (!m_open) return;
    Mix_Music* music = musicFor(file);
    if (!music) return;
    // The music count is the number of plays, so 1 plays once and -1 repeats without end.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0)
        engine::log::warn(TAG, "cannot play %s: %s", file.c_str(), Mix_GetError());
}

void SdlMixerAudioEngine::stopBackgroundMusic() {
    if (m_open) Mix_HaltMusic();
}

void SdlMixerAudioEngine::pauseBackgroundMusic() {
    if (m_open) Mix_PauseMusic();
}

void SdlMixerAudioEngine::resumeBackgroundMusic() {
    if (m_open) Mix_ResumeMusic();
}

void SdlMixerAudioEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = clampVolume(volume, m_musicVolume);
    if (m_open) Mix_VolumeMusic(mixVolume(m_musicVolume));
}

// Returns an id for stopEffect(), or 0 when no sound was started.
unsigned SdlMixerAudioEngine::playEffect(const std::string& file, bool loop) {
    if (!m_open) return 0;
    Mix_Chunk* chunk = chunkFor(file);
    if (!chunk) return 0;
    // The first -1 asks for any free channel. The last argument counts repeats after the first
    // play, so 0 plays once, unlike the count for music.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= CHANNELS) return 0;  // every channel busy: the sound is dropped
    Mix_Volume(channel, mixVolume(m_effectsVolume));
    unsigned id = m_nextId++;
    // After the largest unsigned value the counter wraps to 0, which is reserved for "no effect",
    // so it moves on to 1.
    if (m_nextId == 0) m_nextId = 1;
    m_channelIds[static_cast<size_t>(channel)] = id;
    m_channelChunks[static_cast<size_t>(channel)] = chunk;
    return id;
}

// Ids rather than channel numbers protect newer sounds: once a channel is reused it carries a new
// id, and a late stop with the old one matches nothing.
void SdlMixerAudioEngine::stopEffect(unsigned id) {
    if (!m_open || id == 0) return;
    for (int channel = 0; channel < CHANNELS; ++channel)
        if (m_channelIds[static_cast<size_t>(channel)] == id) {
            if (Mix_Playing(channel)) Mix_HaltChannel(channel);
            m_channelIds[static_cast<size_t>(channel)] = 0;
        }
}

void SdlMixerAudioEngine::stopAllEffects() {
    if (!m_open) return;
    Mix_HaltChannel(-1);
    std::fill(m_channelIds.begin(), m_channelIds.end(), 0);
}

void SdlMixerAudioEngine::pauseAllEffects() {
    if (m_open) Mix_Pause(-1);
}

void SdlMixerAudioEngine::resumeAllEffects() {
    if (m_open) Mix_Resume(-1);
}

void SdlMixerAudioEngine::setEffectsVolume(float volume) {
    m_effectsVolume = clampVolume(volume, m_effectsVolume);
    if (m_open) Mix_Volume(-1, mixVolume(m_effectsVolume));
}

// Fills the cache so that the first playEffect() need not wait for the file to load.
void SdlMixerAudioEngine::preloadEffect(const std::string& file) {
    if (m_open) chunkFor(file);
}

void SdlMixerAudioEngine::unloadEffect(const std::string& file) {
    auto it = m_chunks.find(file);
    if (it == m_chunks.end()) return;
    // A chunk must not be freed while a channel still plays it.
    for (int channel = 0; channel < CHANNELS; ++channel)
        if (m_channelChunks[static_cast<size_t>(channel)] == it->second) {
            // The table may still name a sound that has already ended; halting an idle channel has
            // no effect.
            Mix_HaltChannel(channel);
            m_channelChunks[static_cast<size_t>(channel)] = nullptr;
            m_channelIds[static_cast<size_t>(channel)] = 0;
        }
    Mix_FreeChunk(it->second);
    m_chunks.erase(it);
}

// Playback stops before the music and chunks are freed, and they are freed before the mixer
// closes. Volumes and m_nextId survive, so a later open() restores the levels and continues the
// numbering. A second call returns at once.
void SdlMixerAudioEngine::shutdown() {
    if (!m_open) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [file, music] : m_music) Mix_FreeMusic(music);
    for (auto& [file, chunk] : m_chunks) Mix_FreeChunk(chunk);
    m_music.clear();
    m_chunks.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_open = false;
}

}  // namespace shell
