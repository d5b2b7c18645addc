/*
 * Turns WAV or MP3 bytes held in memory into float samples of the first channel, while `channels`
 * still reports how many the file has. The WAV path walks the chunks until it meets the samples;
 * the MP3 path feeds LAME's decoder piece by piece and trims the result at the end. Either one
 * reports failure through `error` and leaves `samples` empty, though a WAV's format fields may
 * already be filled in.
 */
#include "AudioDecode.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Assembles the value byte by byte, so the host's byte order does not matter. The unsigned char
// casts stop bytes above 0x7F from sign-extending. The caller must make sure that four bytes exist
// at `at`.
uint32_t le32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}
uint16_t le16(const std::string& s, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1])
                                                                         << 8);
}

}  // namespace

DecodedSound decodeWav(const std::string& b) {
    DecodedSound out;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        out.error = "not a RIFF/WAVE file";
        return out;
    }
    size_t pos = 12;
    bool haveFormat = false;
    // A chunk header takes 8 bytes; a shorter tail ends the walk.
    while (pos + 8 <= b.size()) {
        std::string id = b.substr(pos, 4);
        uint32_t size = le32(b, pos + 4);
        size_t body = pos + 8;
        if (body + size > b.size()) {
            out.error = "chunk " + id + " runs past the end";
            return out;
        }
        // The last field read ends at byte 15 of the body, hence the minimum of 16.
        if (id == "fmt " && size >= 16) {
            if (le16(b, body) != 1) {
                out.error = "not PCM";
                return out;
            }
            out.channels = le16(b, body + 2);
            out.rate = static_cast<int>(le32(b, body + 4));
            out.bitsPerSample = le16(b, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat || out.bitsPerSample != 16 || out.channels < 1) {
                out.error = "data before a 16-bit PCM format";
                return out;
            }
            // A frame is 2 bytes per channel, and a partial one is dropped: 1002 bytes of stereo
            // give 250 frames.
            size_t frames = size / (2u * static_cast<unsigned>(out.channels));
            out.samples.resize(frames);
            for (size_t i = 0; i < frames; ++i) {
                // Steps over whole frames and reads the first channel of each. Dividing by 32768
                // maps -32768 to -1 and 32767 to just under 1.
                int16_t v = static_cast<int16_t>(le16(b, body + i * 2 * static_cast<size_t>(out.channels)));
                out.samples[i] = static_cast<float>(v / 32768.0);
            }
            return out;
        }
        // RIFF pads chunks to an even length without counting the pad byte, so a size of 5 moves
        // on by 6.
        pos = body + size + (size & 1);
    }
    out.error = "no data chunk";
    return out;
}

DecodedSound decodeMp3(const std::string& bytes) {
    DecodedSound out;
    hip_t hip = hip_decode_init();
    if (!hip) {
        out.error = "decoder failed to start";
        return out;
    }
    // The decoder is not told how big these buffers are. An MP3 frame has at most 1152 samples per
    // channel, so one call's output fits easily.
    std::vector<short> left(1152 * 64), right(1152 * 64);
    std::vector<float> all;
    int delay = -1, padding = -1;
    mp3data_struct info{};
    const size_t chunk = 2048;
    // The decoder takes a non-const pointer, so it is given a copy.
    std::string copy = bytes;
    for (size_t pos = 0; pos < copy.size(); pos += chunk) {
        size_t len = std::min(chunk, copy.size() - pos);
        auto* data = reinterpret_cast<unsigned char*>(copy.data() + pos);
        // One call decodes at most one frame, and the call that reads the stream's information frame
        // gives no samples; so after each chunk keep draining until three calls in a row give nothing.
        int zeros = 0;
        // The first call hands over the chunk; later ones pass zero bytes to draw out what the
        // decoder has buffered.
        for (size_t feed = len; zeros < 3; feed = 0) {
            int encDelay = -1, encPadding = -1;
            int got = hip_decode1_headersB(hip, data, feed, left.data(), right.data(), &info, &encDelay,
                                           &encPadding);
            // A call that does not report these leaves them at -1, so the last values reported are
            // kept.
            if (encDelay >= 0) delay = encDelay;
            if (encPadding >= 0) padding = encPadding;
            if (got < 0) {
                out.error = "corrupt MP3 data";
                hip_decode_exit(hip);
                return out;
            }
            zeros = got == 0 ? zeros + 1 : 0;
            for (int i = 0; i < got; ++i)
                all.push_back(static_cast<float>(left[static_cast<size_t>(i)] / 32768.0));
        }
    }
    hip_decode_exit(hip);
    if (!info.header_parsed || all.empty()) {
        out.error = "no MP3 frames";
        return out;
    }
    out.rate = info.samplerate;
    out.channels = info.stereo;
    out.bitsPerSample = 16;
    if (delay >= 0 && padding >= 0) {
        // The decoder itself lags by 529 samples on top of what the encoder put in front.
        size_t skip = static_cast<size_t>(delay) + 529;
        // The lag pushes the sound 529 samples into the padding, so that much less is cut from the
        // end: a delay of 576 and padding of 1000 skip 1105 and drop 471.
        size_t drop = static_cast<size_t>(padding) > 529 ? static_cast<size_t>(padding) - 529 : 0;
        // If trimming would leave nothing, the samples stay whole.
        if (skip + drop < all.size()) all = std::vector<float>(all.begin() + skip, all.end() - drop);
    }
    out.samples = std::move(all);
    return out;
}
