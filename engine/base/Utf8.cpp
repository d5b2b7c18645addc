#include "engine/base/Utf8.h"

namespace engine {

uint32_t nextUtf8(std::string_view text, size_t& at) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at++);
    if (lead < 0x80) return lead;
    // The lead byte bounds the second byte, which shuts out overlong forms, surrogates and values
    // past U+10FFFF before any further byte is read.
    int more = 0;
    uint32_t c = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return REPLACEMENT_CHARACTER;
    }
    for (int k = 0; k < more; ++k) {
        if (at >= text.size()) return REPLACEMENT_CHARACTER;
        const unsigned char b = byte(at);
        if (b < low || b > high) return REPLACEMENT_CHARACTER;  // read again as a start of its own
        c = (c << 6) | (b & 0x3F);
        ++at;
        low = 0x80;
        high = 0xBF;
    }
    return c;
}

std::vector<uint32_t> decodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) out.push_back(nextUtf8(text, at));
    return out;
}

}  // namespace engine
