#pragma once

#include <string>
#include <vector>

/// A decoded sound: mono samples in [-1, 1] and the rate they play at.
struct DecodedSound {
    std::vector<float> samples;
    int rate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    std::string error;  // empty when the file decoded
};

/// Reads a RIFF/WAVE file of PCM samples.
DecodedSound decodeWav(const std::string& bytes);
/// Decodes an MP3 stream and trims the encoder's delay and padding when the stream says how much.
DecodedSound decodeMp3(const std::string& bytes);
