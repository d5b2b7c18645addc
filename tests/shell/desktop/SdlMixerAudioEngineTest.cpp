/*
 * Plays a sound through the mixer engine without audio hardware and checks the samples that reach
 * the output, then checks the fallback when no driver can be opened. SDL picks its driver from
 * environment variables, so these are set before open() and removed after the engine is gone.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "shell/desktop/SdlMixerAudioEngine.h"

using shell::SdlMixerAudioEngine;

namespace {

std::vector<int16_t> readSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Halving the byte count drops an odd last byte, so the copy stays within both buffers.
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

}  // namespace

// SDL's disk driver writes what the mixer plays as raw 16-bit samples, in real time.
TEST(SdlMixerAudioEngine, PlaysAnEffectIntoTheDiskDriver) {
    std::string out = std::string(FROSTBUD_BINARY_DIR) + "/mixer-disk.raw";
    // An output file from an earlier run could otherwise satisfy the checks below.
    std::remove(out.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    engine::FileUtils::getInstance().setSearchPaths({std::string(FROSTBUD_BINARY_DIR) + "/resources"});
    {
        SdlMixerAudioEngine audio;
        ASSERT_TRUE(audio.open());
        EXPECT_EQ(audio.driverName(), "disk");
        unsigned id = audio.playEffect("sound/camera.wav", false);
        EXPECT_NE(id, 0u);
        EXPECT_EQ(audio.playEffect("sound/no-such-file.wav", false), 0u) << "a missing file plays nothing";
        // The disk driver runs in real time, so the test has to wait for samples to be written.
        SDL_Delay(600);
        audio.stopEffect(id);
        audio.stopEffect(12345);  // unknown ids are ignored
        audio.shutdown();
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::vector<int16_t> samples = readSamples(out);
    ASSERT_GT(samples.size(), 44100u / 4) << "a quarter second or more was written";
    int peak = 0;
    // As an int, the magnitude of -32768 fits.
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 1000) << "the camera sound is audible in the output";
}

TEST(SdlMixerAudioEngine, FallsBackToTheDummyDriverWhenNoDeviceOpens) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        SdlMixerAudioEngine audio;
        ASSERT_TRUE(audio.open());
        EXPECT_EQ(audio.driverName(), "dummy");
        // Volumes are clamped to 0 through 1: 2.0 reads back as 1.0, and -1.0 as 0.0.
        audio.setEffectsVolume(2.0f);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);
        audio.setBackgroundMusicVolume(-1.0f);
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
    }
    unsetenv("SDL_AUDIODRIVER");
    SDL_ResetHints();
}
