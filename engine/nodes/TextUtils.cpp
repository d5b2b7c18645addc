/*
 * Turns UTF-8 bytes into code points in one forward pass, sizing each sequence from its lead byte
 * and putting U+FFFD where one is refused.
 */
#include "engine/nodes/TextUtils.h"

namespace engine {

std::vector<uint32_t> decodeUtf8(const std::string& text) {
    constexpr uint32_t REPLACEMENT = 0xFFFD;
    std::vector<uint32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char lead = s[i];
        size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
        // Zero covers stray continuation bytes and leads from 0xF8 up. The second test keeps the
        // reads below inside the text when its end cuts a sequence.
        if (length == 0 || i + length > n) {
            out.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        // The mask keeps the lead's payload bits: E2 82 AC has length 3 and mask 0x0F, so cp goes
        // 0x2, 0x82, 0x20AC.
        uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        bool ok = true;
        for (size_t k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are refused like broken bytes.
        static const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(REPLACEMENT);
            // Just the lead is skipped, so a good character after it survives: E2 41 gives U+FFFD,
            // then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += length;
    }
    return out;
}

}  // namespace engine
