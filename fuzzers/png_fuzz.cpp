// PNG files, whatever their chunks claim, through the game's picture decoder (see ImageFuzz.h).
// Each input goes in twice: as it is, and with every whole chunk's checksum made right, so that
// mutations of sizes, colour types and chunk contents get past the checksum to the decoder.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzzers/ImageFuzz.h"

namespace {

uint32_t bigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

/// The input with each chunk that lies wholly inside it given its right CRC.
std::vector<uint8_t> withChecksums(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    size_t at = 8;  // after the signature
    while (at + 12 <= bytes.size()) {
        const size_t length = bigEndian(&bytes[at]);
        if (length > bytes.size() - at - 12) break;
        const uint32_t crc = uint32_t(crc32(0, &bytes[at + 4], uInt(length + 4)));
        for (int i = 0; i < 4; ++i) bytes[at + 8 + length + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
        at += 12 + length;
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzImage(data, size);
    const std::vector<uint8_t> fixed = withChecksums(data, size);
    if (fixed.size() > 8) fuzz::fuzzImage(fixed.data(), fixed.size());
    return 0;
}
