#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

constexpr uint32_t REPLACEMENT_CHARACTER = 0xFFFD;

/// Appends one code point (at most U+10FFFF, no surrogates: callers check) as UTF-8.
inline void appendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

/// The code point at `at` (which must be inside `text`), moving `at` past it. Anything that is
/// not well-formed UTF-8 (a cut-short sequence, an overlong form, a surrogate, a value past
/// U+10FFFF, a stray continuation byte, the bytes C0, C1 and F5 to FF) gives U+FFFD for its
/// longest start that could still have begun a character, and reading goes on after that start.
uint32_t nextUtf8(std::string_view text, size_t& at);

/// The code points of UTF-8 text, malformed sequences replaced as nextUtf8 does.
std::vector<uint32_t> decodeUtf8(std::string_view text);

}  // namespace engine
