// JPEG files, whatever their markers claim, through the game's picture decoder (see ImageFuzz.h).
#include <cstddef>
#include <cstdint>

#include "fuzzers/ImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzImage(data, size);
    return 0;
}
