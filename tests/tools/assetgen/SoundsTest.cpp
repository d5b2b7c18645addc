/*
 * Decodes the generated effects and music and measures the samples. load picks a decoder by file
 * name and reports a missing file through the same error field as a failed decode, so callers
 * check one thing. expectPlayable holds the rules common to both lists: format, length, peak and
 * loudness. Further tests look at the edges, where effects have to be quiet and music has to run
 * on from its last sample to its first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AudioDecode.h"
#include "ResourceTree.h"

namespace {

// The path is relative to the resource root, and both limits are inclusive.
struct Expected {
    const char* path;
    double minSeconds, maxSeconds;
};

// The effect list (each file once) and the music, with how long each is meant to last.
const std::vector<Expected> EFFECTS = {
    {"sound/button.mp3", 0.05, 0.2},
    {"sound/camera.wav", 0.25, 0.6},
    {"sound/close.mp3", 0.1, 0.35},
    {"sound/garden.mp3", 2.0, 4.0},
    {"sound/street.mp3", 2.0, 4.0},
    {"sound/houses.mp3", 2.0, 4.0},
    {"sound/effect/bar_move.mp3", 0.25, 0.6},
    {"sound/effect/bird_bit.mp3", 0.25, 0.6},
    {"sound/effect/button_item.mp3", 0.1, 0.35},
    {"sound/effect/can_in.mp3", 0.2, 0.45},
    {"sound/effect/can_move.mp3", 0.35, 0.7},
    {"sound/effect/shovel_hold.mp3", 0.2, 0.45},
    {"sound/effect/shovel_snow.mp3", 0.4, 0.8},
    {"sound/effect/snow_all.mp3", 0.35, 0.7},
    {"sound/effect/snow_all2.mp3", 0.7, 1.4},
    {"sound/effect/snow_down.mp3", 0.4, 0.8},
    {"sound/effect/snow_rub.mp3", 0.5, 1.0},
    {"sound/effect/cheer.mp3", 1.0, 2.0},
    {"sound/effect/nice.mp3", 0.4, 0.8},
    {"sound/effect/tree_move.mp3", 0.25, 0.6},
    {"sound/effect/p006_bird.mp3", 0.3, 0.7},
    {"sound/effect/can_in2.mp3", 0.25, 0.6},
    {"sound/effect/santa_move.mp3", 1.5, 2.5},
    {"sound/effect/snow_head.mp3", 0.2, 0.45},
    {"sound/effect/ui_move.wav", 0.15, 0.4},
};
const std::vector<Expected> MUSIC = {
    {"sound/background1.mp3", 20, 40}, {"sound/background2.mp3", 20, 40}, {"sound/background3.mp3", 20, 40},
    {"sound/background4.mp3", 20, 40}, {"sound/background5.mp3", 20, 40},
};

// About 0.891 of full scale, as decibels of amplitude are 20 * log10(value).
const double CEILING = std::pow(10.0, -1.0 / 20);  // -1 dBFS

DecodedSound load(const std::string& path) {
    std::string bytes;
    if (!readBytes(resourcePath(path), bytes)) {
        DecodedSound missing;
        missing.error = "missing";
        return missing;
    }
    // The size test comes first because size() - 4 would wrap around for a shorter path.
    bool wav = path.size() > 4 && path.compare(path.size() - 4, 4, ".wav") == 0;
    return wav ? decodeWav(bytes) : decodeMp3(bytes);
}

double peak(const std::vector<float>& s) {
    double p = 0;
    for (float v : s) p = std::max(p, static_cast<double>(std::fabs(v)));
    return p;
}

// Root mean square, the average loudness, where peak sees only the single largest sample. Summed
// in double so that long tracks keep their precision.
double rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// The ASSERT lines return from this helper only, not from the calling test, so a caller that goes
// on to use the samples has to check them again.
void expectPlayable(const Expected& e, const DecodedSound& d) {
    ASSERT_TRUE(d.error.empty()) << e.path << ": " << d.error;
    EXPECT_EQ(d.rate, 44100) << e.path;
    EXPECT_EQ(d.channels, 1) << e.path;
    ASSERT_FALSE(d.samples.empty()) << e.path;
    // One sample is one frame only because the sound is expected to be mono: 8820 samples at 44100
    // last 0.2 seconds.
    double seconds = static_cast<double>(d.samples.size()) / d.rate;
    EXPECT_GE(seconds, e.minSeconds) << e.path;
    EXPECT_LE(seconds, e.maxSeconds) << e.path;
    EXPECT_LE(peak(d.samples), CEILING) << e.path << " peaks above -1 dBFS";
    // -36 dB is an RMS of about 0.016. The tiny addend keeps log10 finite for pure silence, which
    // then comes out at -240 dB.
    EXPECT_GT(20 * std::log10(rms(d.samples) + 1e-12), -36.0) << e.path << " is (nearly) silent";
}

}  // namespace

TEST(GeneratedSounds, EffectsDecodeLastAsIntendedAndStayBelowTheCeiling) {
    for (const auto& e : EFFECTS) expectPlayable(e, load(e.path));
}

TEST(GeneratedSounds, WavNamesAreRealPcmFiles) {
    for (const char* path : {"sound/camera.wav", "sound/effect/ui_move.wav"}) {
        DecodedSound d = load(path);
        ASSERT_TRUE(d.error.empty()) << path << ": " << d.error;
        // load chose the WAV decoder by the file's name, so this also catches other data stored
        // under a .wav name.
        EXPECT_EQ(d.bitsPerSample, 16) << path;
    }
}

TEST(GeneratedSounds, EffectsStartAndEndInSilence) {
    // A sound that begins or stops at a high level clicks on every play.
    for (const auto& e : EFFECTS) {
        DecodedSound d = load(e.path);
        ASSERT_TRUE(d.error.empty()) << e.path;
        // Guards front() and back(), which are undefined on an empty vector.
        ASSERT_GT(d.samples.size(), 100u) << e.path;
        EXPECT_LT(std::fabs(d.samples.front()), 0.02) << e.path;
        EXPECT_LT(std::fabs(d.samples.back()), 0.02) << e.path;
    }
}

TEST(GeneratedSounds, MusicLoopsJoinWithoutAClick) {
    for (const auto& e : MUSIC) {
        DecodedSound d = load(e.path);
        expectPlayable(e, d);
        // Skips a track that failed to decode or is too short for the indexing below, and still
        // goes on to the others.
        if (!d.error.empty() || d.samples.size() < 4000) continue;
        const auto& s = d.samples;
        // The step from the last sample back to the first must look like any step near it.
        double local = 0;
        // Finds the largest step between neighbouring samples within about 2000 samples of either
        // end.
        for (size_t i = 1; i < 2000; ++i) {
            local = std::max(local, static_cast<double>(std::fabs(s[i] - s[i - 1])));
            local = std::max(local, static_cast<double>(std::fabs(s[s.size() - i] - s[s.size() - i - 1])));
        }
        double join = std::fabs(s.front() - s.back());
        // Measured against the track's own steps, since loud or bright music moves further per
        // sample. With a largest step of 0.02 the join may be up to 0.031; the constant leaves
        // room for very quiet ends.
        EXPECT_LE(join, local * 1.5 + 1e-3) << e.path << " jumps by " << join << " at the loop point";
        // And the loop keeps playing up to its end: no trailing silence that would leave a gap.
        EXPECT_GT(rms(std::vector<float>(s.end() - 4410, s.end())), 0.005)
            << e.path << " fades out at the end";
        // 4410 samples are a tenth of a second at 44100.
        EXPECT_GT(rms(std::vector<float>(s.begin(), s.begin() + 4410)), 0.005) << e.path << " starts silent";
    }
}
