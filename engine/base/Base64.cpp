/*
 * Converts between base64 text and bytes by gathering bits in an integer and cutting it at the
 * other side's boundaries. The string_view decoder sizes its vector and delegates to the pointer
 * version in strict mode. The pointer versions do not check the room in the output, which the
 * caller must provide.
 */
#include "engine/base/Base64.h"

namespace engine {
namespace {

const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char ch) {
    if (ch >= 'A' && ch <= 'Z') return ch - 'A';
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
    if (ch >= '0' && ch <= '9') return ch - '0' + 52;
    if (ch == '+') return 62;
    if (ch == '/') return 63;
    return -1;
}

bool isBlank(char ch) { return ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t'; }

}  // namespace

long decodeBase64(const char* text, size_t size, uint8_t* out, Base64Input input) {
    const bool strict = input == Base64Input::Strict;
    uint8_t* w = out;
    uint32_t bits = 0;
    int count = 0;
    bool padding = false;
    for (size_t i = 0; i < size; ++i) {
        const char ch = text[i];
        if (ch == '=') {
            if (!strict) break;
            // Further "=" and blanks still pass, but an alphabet character after this fails. The
            // "=" signs are not counted: "QQ", "QQ=" and "QQ==" each decode to the byte 65.
            padding = true;
            continue;
        }
        int v = valueOf(ch);
        if (v < 0) {
            if (!strict || isBlank(ch)) continue;
            return -1;
        }
        if (padding) return -1;
        // Four characters make 24 bits: "TWFu" gathers 19, 22, 5 and 46, which leave as the bytes
        // 77, 97 and 110.
        bits = (bits << 6) | static_cast<uint32_t>(v);
        if (++count == 4) {
            *w++ = static_cast<uint8_t>(bits >> 16);
            *w++ = static_cast<uint8_t>(bits >> 8);
            *w++ = static_cast<uint8_t>(bits);
            bits = 0;
            count = 0;
        }
    }
    if (count == 1) return -1;  // six bits cannot make a byte
    // Two characters carry 12 bits; the low four are dropped, as are the low two of the 18 bits
    // from three characters.
    if (count == 2) *w++ = static_cast<uint8_t>(bits >> 4);
    if (count == 3) {
        *w++ = static_cast<uint8_t>(bits >> 10);
        *w++ = static_cast<uint8_t>(bits >> 2);
    }
    return static_cast<long>(w - out);
}

bool decodeBase64(std::string_view text, std::vector<uint8_t>& out) {
    // An upper bound, trimmed below once blanks and padding have been skipped. Rounding down is
    // enough: 2 characters give 1 byte and 3 give 2.
    out.resize(text.size() * 3 / 4);
    long n = decodeBase64(text.data(), text.size(), out.data(), Base64Input::Strict);
    if (n < 0) return false;
    out.resize(static_cast<size_t>(n));
    return true;
}

size_t encodeBase64(const uint8_t* data, size_t size, char* out) {
    char* w = out;
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap for sizes below 2.
    for (; i + 2 < size; i += 3) {
        uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        *w++ = ALPHABET[(v >> 18) & 63];
        *w++ = ALPHABET[(v >> 12) & 63];
        *w++ = ALPHABET[(v >> 6) & 63];
        *w++ = ALPHABET[v & 63];
    }
    // One or two bytes remain, with the absent ones taken as zero: the single byte 65 becomes
    // "QQ==".
    if (i < size) {
        uint32_t v = uint32_t(data[i]) << 16;
        if (i + 1 < size) v |= uint32_t(data[i + 1]) << 8;
        *w++ = ALPHABET[(v >> 18) & 63];
        *w++ = ALPHABET[(v >> 12) & 63];
        *w++ = i + 1 < size ? ALPHABET[(v >> 6) & 63] : '=';
        *w++ = '=';
    }
    return static_cast<size_t>(w - out);
}

}  // namespace engine
