/*
 * Wraps the engine's Base64 codec for callers that want malloc'ed buffers; once `out` itself is
 * given, a failure leaves it null and returns 0.
 */
#include <climits>
#include <cstdlib>

#include "engine/base/Base64.h"
#include "framework/utils/ZKUtils.h"

int pvbase64Encode(const unsigned char* data, int length, char** out) {
    if (!out) return 0;
    *out = nullptr;
    if (length < 0 || length > (INT_MAX - 8) / 4 * 3 || (!data && length > 0)) return 0;
    int n = length * 4 / 3 + (length % 3 != 0 ? 4 : 0);
    auto* text = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
    if (!text) return 0;
    size_t written = length > 0 ? engine::encodeBase64(data, static_cast<size_t>(length), text) : 0;
    // Ends the text at `written`, not at n: 4 bytes give n = 16 / 3 + 4 = 9, but the padded text
    // has 8 characters.
    text[written] = '\0';
    *out = text;
    return n;
}

int pvbase64Decode(const char* text, int length, unsigned char** out) {
    if (!out) return 0;
    *out = nullptr;
    if (!text || length < 0) return 0;
    // Four characters make three bytes; the extra one keeps the request above zero for an empty
    // text.
    auto* bytes = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length) * 3 / 4 + 1));
    if (!bytes) return 0;
    long written =
        engine::decodeBase64(text, static_cast<size_t>(length), bytes, engine::Base64Input::Lenient);
    if (written < 0) {
        std::free(bytes);
        return 0;
    }
    *out = bytes;
    return static_cast<int>(written);
}
