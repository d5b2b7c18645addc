#include <climits>
#include <cstdlib>
#include <cstring>

#include "framework/utils/ZKUtils.h"

namespace {

const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

int pvbase64Encode(const unsigned char* data, int length, char** out) {
    if (!out) return 0;
    *out = nullptr;
    if (length < 0 || length > (INT_MAX - 8) / 4 * 3 || (!data && length > 0)) return 0;
    int n = length * 4 / 3 + (length % 3 != 0 ? 4 : 0);
    auto* text = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
    if (!text) return 0;
    char* w = text;
    int i = 0;
    for (; i + 2 < length; i += 3) {
        unsigned v = (unsigned(data[i]) << 16) | (unsigned(data[i + 1]) << 8) | data[i + 2];
        *w++ = ALPHABET[(v >> 18) & 63];
        *w++ = ALPHABET[(v >> 12) & 63];
        *w++ = ALPHABET[(v >> 6) & 63];
        *w++ = ALPHABET[v & 63];
    }
    if (i < length) {
        unsigned v = unsigned(data[i]) << 16;
        if (i + 1 < length) v |= unsigned(data[i + 1]) << 8;
        *w++ = ALPHABET[(v >> 18) & 63];
        *w++ = ALPHABET[(v >> 12) & 63];
        *w++ = i + 1 < length ? ALPHABET[(v >> 6) & 63] : '=';
        *w++ = '=';
    }
    *w = '\0';
    *out = text;
    return n;
}

int pvbase64Decode(const char* text, int length, unsigned char** out) {
    if (!out) return 0;
    *out = nullptr;
    if (!text || length < 0) return 0;
    auto* bytes = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length) * 3 / 4 + 1));
    if (!bytes) return 0;
    int written = 0;
    unsigned buffer = 0;
    int held = 0;  // characters of the current group of four
    for (int i = 0; i < length && text[i] != '='; ++i) {
        int v = valueOf(static_cast<unsigned char>(text[i]));
        if (v < 0) continue;
        buffer = (buffer << 6) | unsigned(v);
        if (++held == 4) {
            bytes[written++] = static_cast<unsigned char>(buffer >> 16);
            bytes[written++] = static_cast<unsigned char>(buffer >> 8);
            bytes[written++] = static_cast<unsigned char>(buffer);
            buffer = 0;
            held = 0;
        }
    }
    if (held == 1) {  // six bits cannot make a byte
        std::free(bytes);
        return 0;
    }
    if (held == 2) {
        bytes[written++] = static_cast<unsigned char>(buffer >> 4);
    } else if (held == 3) {
        bytes[written++] = static_cast<unsigned char>(buffer >> 10);
        bytes[written++] = static_cast<unsigned char>(buffer >> 2);
    }
    *out = bytes;
    return written;
}
