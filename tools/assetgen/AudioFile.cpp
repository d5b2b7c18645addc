#include "AudioFile.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "Synth.h"

namespace assetgen {

namespace {

// The encoder fills shared tables the first time it starts, and the decoder rewrites its shared tables
// every time it starts: neither may run those parts on two threads at once.
std::mutex s_codecLock;

void put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& s, uint32_t v) {
    put16(s, static_cast<uint16_t>(v & 0xFFFF));
    put16(s, static_cast<uint16_t>(v >> 16));
}

int16_t toPcm(float v) {
    double x = std::clamp(static_cast<double>(v), -1.0, 1.0);
    return static_cast<int16_t>(std::lround(x * 32767.0));
}

std::string encode(const std::vector<float>& samples, int kbps, float gain) {
    std::unique_lock<std::mutex> starting(s_codecLock);
    lame_t lame = lame_init();
    if (!lame) return {};
    lame_set_in_samplerate(lame, synth::RATE);
    lame_set_out_samplerate(lame, synth::RATE);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, kbps);
    lame_set_quality(lame, 2);
    lame_set_bWriteVbrTag(lame, 1);
    int ready = lame_init_params(lame);
    starting.unlock();
    if (ready < 0) {
        lame_close(lame);
        return {};
    }
    std::vector<float> scaled(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) scaled[i] = samples[i] * gain;
    std::vector<unsigned char> out(scaled.size() * 5 / 4 + 7200 + 16384);
    int n = lame_encode_buffer_ieee_float(lame, scaled.data(), scaled.data(), static_cast<int>(scaled.size()),
                                          out.data(), static_cast<int>(out.size()));
    int m = n < 0 ? -1 : lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
    std::string bytes;
    if (n >= 0 && m >= 0) {
        size_t total = static_cast<size_t>(n + m);
        // The first frame was kept free for the information frame that only the whole stream can fill.
        unsigned char tag[8192];
        size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
        if (tagSize > 0 && tagSize <= total) std::memcpy(out.data(), tag, tagSize);
        bytes.assign(reinterpret_cast<const char*>(out.data()), total);
    }
    lame_close(lame);
    return bytes;
}

double decodedPeak(const std::string& mp3) {
    std::lock_guard<std::mutex> decoding(s_codecLock);
    hip_t hip = hip_decode_init();
    if (!hip) return 2.0;
    std::vector<short> left(1152 * 4), right(1152 * 4);
    std::string copy = mp3;
    double peak = 0;
    const size_t chunk = 2048;
    for (size_t pos = 0; pos < copy.size(); pos += chunk) {
        size_t len = std::min(chunk, copy.size() - pos);
        auto* data = reinterpret_cast<unsigned char*>(copy.data() + pos);
        // A call decodes at most one frame, and reading the information frame gives nothing at all.
        int zeros = 0;
        for (size_t feed = len; zeros < 3; feed = 0) {
            int got = hip_decode1(hip, data, feed, left.data(), right.data());
            if (got < 0) {
                hip_decode_exit(hip);
                return 2.0;
            }
            zeros = got == 0 ? zeros + 1 : 0;
            for (int i = 0; i < got; ++i)
                peak = std::max(peak, std::abs(left[static_cast<size_t>(i)]) / 32768.0);
        }
    }
    hip_decode_exit(hip);
    return peak;
}

}  // namespace

std::string wavBytes(const std::vector<float>& samples) {
    std::string s;
    uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    s += "RIFF";
    put32(s, 36 + data);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);  // PCM
    put16(s, 1);  // mono
    put32(s, synth::RATE);
    put32(s, synth::RATE * 2);
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, data);
    for (float v : samples) put16(s, static_cast<uint16_t>(toPcm(v)));
    return s;
}

std::string mp3Bytes(const std::vector<float>& samples, int kbps) {
    const double limit = std::pow(10.0, -1.1 / 20);
    float gain = 1.0f;
    for (int attempt = 0; attempt < 6; ++attempt) {
        std::string bytes = encode(samples, kbps, gain);
        if (bytes.empty()) return {};
        double peak = decodedPeak(bytes);
        if (peak <= limit) return bytes;
        // Encoding can overshoot sharp peaks a little; take the overshoot back off the input level.
        gain *= static_cast<float>(limit / peak * 0.99);
    }
    return {};
}

}  // namespace assetgen
