#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

/// What a base64 decoder makes of text outside the standard alphabet (with + and /).
enum class Base64Input {
    Strict,   // blanks (space, tab, CR, LF) skipped, "=" padding may end the text; anything else,
              // text after the padding or a lone sixth of a byte at the end is invalid
    Lenient,  // any other character skipped, the first "=" ends the text; only a lone sixth of a
              // byte at the end is invalid
};

/// Decodes base64 into `out`, which has room for size * 3 / 4 bytes. The number of bytes written,
/// or -1 for invalid text.
long decodeBase64(const char* text, size_t size, uint8_t* out, Base64Input input);

/// Decodes strict base64 into `out`; false for invalid text, with `out` unspecified.
bool decodeBase64(std::string_view text, std::vector<uint8_t>& out);

/// Base64 of the bytes with "=" padding into `out`, which has room for (size + 2) / 3 * 4
/// characters; returns how many it wrote. No terminating NUL.
size_t encodeBase64(const uint8_t* data, size_t size, char* out);

}  // namespace engine
