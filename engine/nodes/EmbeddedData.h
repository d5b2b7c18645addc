#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

/// Data a text file carries inside itself is small; anything inflating past this is refused.
constexpr size_t MAX_EMBEDDED_BYTES = 32u << 20;

/// Unpacks data written into a text file as base64 of gzip'd (or zlib) bytes, the way particle
/// files carry their picture. False when the text is not base64, holds nothing, or the data is
/// damaged, cut short or larger than MAX_EMBEDDED_BYTES.
bool decodeEmbeddedData(std::string_view text, std::vector<uint8_t>& out);

}  // namespace engine
