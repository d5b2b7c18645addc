#pragma once

#include <string>
#include <vector>

namespace assetgen {

/// 16-bit PCM, mono, 44.1 kHz.
std::string wavBytes(const std::vector<float>& samples);
/// Constant-bit-rate mono MP3 with the encoder's gapless information frame in front. Checks the
/// decoded peak and lowers the level until it is at or below -1 dBFS; empty on failure.
std::string mp3Bytes(const std::vector<float>& samples, int kbps);

}  // namespace assetgen
